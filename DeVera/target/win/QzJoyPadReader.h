// The joystick reader: joysticks 0 and 1 read every frame into 121-entry rings of stick
// position and PadButtons word.
#pragma once

#include "IQzPadReader.h"
#include "mox/Joystick.h"

#include <cstdint>

namespace QZW {
namespace Win {

class CQzJoyPadReader : public IQzPadReader {
public:
    static constexpr int kJoysticks = 2;
    static constexpr int kRingLength = 121;
    static constexpr float kDeadZone = 0.3f;

    struct Entry {
        std::int8_t x = 0;
        std::int8_t y = 0;
        std::uint16_t buttons = 0;
    };

    // The one joystick reader, made on the input manager's first update.
    static CQzJoyPadReader* GetInstance();

    CQzJoyPadReader();

    std::uint16_t GetButtonState(int pad, int framesAgo) override;
    std::uint16_t GetButtonJustPress(int pad, int framesAgo) override;
    // The AND of the held words of frames framesAgo .. framesAgo + frames - 1 (0xFFFF for none).
    std::uint16_t GetButtonHold(int pad, int framesAgo, int frames) override;
    float GetAxisX(int pad, int framesAgo) override { return GetRawAxisX(pad, framesAgo) / 127.0f; }
    float GetAxisY(int pad, int framesAgo) override { return GetRawAxisY(pad, framesAgo) / 127.0f; }
    std::int8_t GetRawAxisX(int pad, int framesAgo) override;
    std::int8_t GetRawAxisY(int pad, int framesAgo) override;
    void Update() override;
    bool IsAnalog(int, int) override { return true; }
    bool IsConnected(int pad) override;
    int GetPlayerCount() override { return 0; }
    bool IsKeyboard(int) override { return false; }

    // One reading of a joystick with the given ranges as a ring entry.
    static Entry ReadEntry(const mox::JoystickCaps& caps, const mox::JoystickPosition& position);

private:
    struct Joystick {
        explicit Joystick(int index);
        mox::JoystickPort port;
        bool present = false;
        mox::JoystickCaps caps;
        int ringIndex = 0;
        Entry ring[kRingLength];
    };

    // The entry framesAgo frames back; an all-zero entry for a joystick number other than 0 and 1.
    const Entry& At(int pad, int framesAgo) const;

    Joystick m_joysticks[kJoysticks];
};

}  // namespace Win
}  // namespace QZW

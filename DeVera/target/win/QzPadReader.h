// The pad reader: four pads mapped onto the input devices (pads first, then the keyboard as one
// or two players), with 121 frames of just-pressed, held and hold words per pad.
#pragma once

#include "IQzPadReader.h"

#include <cstdint>
#include <memory>

namespace mox {
class InputDevice;
class InputDeviceManager;
}  // namespace mox

namespace QZW {
namespace Win {

class CQzPadReader : public IQzPadReader {
public:
    static constexpr int kPadCount = 4;
    static constexpr int kHistoryLength = 121;
    // Reads wrap at this many frames, so the last entry of a history is never read.
    static constexpr int kHistoryWrap = 120;

    // The one pad reader the input manager hands out, made on first use.
    static CQzPadReader* GetInstance();

    CQzPadReader();
    ~CQzPadReader() override;
    CQzPadReader(const CQzPadReader&) = delete;
    CQzPadReader& operator=(const CQzPadReader&) = delete;

    // Makes the device manager on the game window (once), then maps the pads to the devices.
    void Init() override;
    std::uint16_t GetButtonState(int pad, int framesAgo) override;
    std::uint16_t GetButtonJustPress(int pad, int framesAgo) override;
    std::uint16_t GetButtonHold(int pad, int framesAgo, int frames) override;
    float GetAxisX(int, int) override { return 0.0f; }
    float GetAxisY(int, int) override { return 0.0f; }
    std::int8_t GetRawAxisX(int, int) override { return 0; }
    std::int8_t GetRawAxisY(int, int) override { return 0; }
    // Polls the devices (mapping the pads again when the device list changed), moves every
    // history one frame back and writes this frame's words.
    void Update() override;
    bool IsAnalog(int, int) override { return false; }
    bool IsConnected(int pad) override;
    int GetPlayerCount() override;
    bool IsKeyboard(int pad) override;

    // The device index of a pad, -1 when it has none; the number of pads mapped.
    int GetDeviceIndex(int pad) const;
    int GetMappedPadCount() const { return m_padCount; }
    mox::InputDeviceManager* GetDeviceManager() const { return m_deviceManager.get(); }

    // The pad word of a device for this frame's went-down (trigger) or down-now test; keyboard
    // player 0 or 1 chooses the keyboard's key table.
    static std::uint16_t DeviceWord(const mox::InputDevice& device, bool trigger, int keyboardPlayer);

private:
    enum History { kJustPressed = 0, kHeld = 1, kHold = 2, kHistoryKinds = 3 };

    void MapPads();
    int DeviceCount() const;
    // The device of a pad within the mapped pads, null otherwise.
    mox::InputDevice* PadDevice(int pad) const;
    std::uint16_t Read(History kind, int pad, int framesAgo) const;

    std::unique_ptr<mox::InputDeviceManager> m_deviceManager;
    int m_deviceIndex[kPadCount] = {-1, -1, -1, -1};
    int m_padCount = 0;
    std::uint16_t m_history[kPadCount][kHistoryKinds][kHistoryLength] = {};
    unsigned m_listVersion = 0;
};

}  // namespace Win
}  // namespace QZW

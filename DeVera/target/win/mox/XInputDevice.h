// An XInput-style pad (user 0..3) read through an SDL game controller.
#pragma once

#include "mox/InputDevice.h"

#include <cstdint>

struct _SDL_GameController;

namespace mox {

// One reading of a pad in XInput's terms: the 16 button bits (d-pad up, down, left, right, START,
// BACK, thumbs, shoulders, two unused, A, B, X, Y), triggers 0..255, sticks with Y growing upward.
struct PadSample {
    std::uint16_t buttons = 0;
    std::uint8_t leftTrigger = 0;
    std::uint8_t rightTrigger = 0;
    std::int16_t thumbLX = 0, thumbLY = 0;
    std::int16_t thumbRX = 0, thumbRY = 0;
};

class XInputDevice : public InputDevice {
public:
    // Bits of the device's button word above the 16 pad buttons.
    static constexpr std::uint32_t kLeftTriggerBit = 1u << 10;
    static constexpr std::uint32_t kRightTriggerBit = 1u << 11;
    static constexpr int kTriggerThreshold = 30;
    static constexpr int kStickThreshold = 20000;

    // Takes ownership of the opened controller.
    XInputDevice(InputDeviceManager* manager, int userIndex, _SDL_GameController* controller);
    ~XInputDevice() override;

    void Term() override;
    int GetType() const override { return kInputDeviceXInput; }
    void Update() override;
    bool IsTrigger(int button) const override { return HasBit(m_wentDown, button); }
    bool IsPress(int button) const override { return HasBit(m_down, button); }
    bool IsRelease(int button) const override { return HasBit(m_wentUp, button); }

    int GetUserIndex() const { return m_userIndex; }
    // The SDL instance id of the controller, -1 once closed.
    int GetInstanceId() const;
    // Whether the controller still answers.
    bool IsAttached() const;

    // The 32-bit button word of a reading: the pad buttons in bits 0..15 with the triggers over
    // their threshold in bits 10 and 11, the left stick in bits 16..19 (up, down, left, right) and
    // the right stick in bits 20..23.
    static std::uint32_t ButtonWord(const PadSample& sample);
    // A reading of an SDL game controller in XInput's terms.
    static PadSample ReadSample(_SDL_GameController* controller);

private:
    static bool HasBit(std::uint32_t word, int button) {
        return (word >> (static_cast<unsigned>(button) % 32u) & 1u) != 0;
    }

    int m_userIndex;
    _SDL_GameController* m_controller;
    std::uint32_t m_wentDown = 0;
    std::uint32_t m_wentUp = 0;
    std::uint32_t m_down = 0;
};

}  // namespace mox

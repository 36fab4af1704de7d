// One input device, polled once per frame: per numbered button, whether it went down this frame,
// is down now, or went up this frame.
#pragma once

#include "mox/Singleton.h"

#include <cstdint>
#include <string>
#include <utility>

namespace mox {

class InputDeviceManager;

// GetType answers.
enum InputDeviceType : int {
    kInputDeviceKeyboard = 0,
    kInputDeviceDirectInput = 1,
    kInputDeviceXInput = 2,
};

class InputDevice : public NonCopyable {
public:
    InputDevice(InputDeviceManager* manager, std::string name)
        : m_manager(manager), m_name(std::move(name)) {}
    virtual ~InputDevice() = default;

    virtual void Term() {}
    virtual int GetType() const = 0;
    virtual const std::string& GetName() const { return m_name; }
    virtual void Update() {}
    virtual void Acquire() {}
    virtual bool IsTrigger(int) const { return false; }
    virtual bool IsPress(int) const { return false; }
    virtual bool IsRelease(int) const { return false; }

    InputDeviceManager* GetManager() const { return m_manager; }

protected:
    // Three-bit button state of the keyboard and the game controller: bit 0 went down this frame,
    // bit 1 went up this frame, bit 2 down now.
    static constexpr std::uint8_t kStateWentDown = 0x01;
    static constexpr std::uint8_t kStateWentUp = 0x02;
    static constexpr std::uint8_t kStateDown = 0x04;
    // The state byte after a poll that found the button down (now) or up.
    static std::uint8_t NextState(std::uint8_t state, bool now);

private:
    InputDeviceManager* m_manager;
    std::string m_name;
};

// A device whose buttons are 256 three-bit state bytes (button number taken modulo 256).
class StateTableDevice : public InputDevice {
public:
    using InputDevice::InputDevice;
    bool IsTrigger(int button) const override { return (Byte(button) & kStateWentDown) != 0; }
    bool IsPress(int button) const override { return (Byte(button) & kStateDown) != 0; }
    bool IsRelease(int button) const override { return (Byte(button) & kStateWentUp) != 0; }

protected:
    static constexpr int kStateCount = 256;
    // One poll: down[i] says whether button i is down now.
    void ApplyPoll(const bool (&down)[kStateCount]);
    void Clear();

private:
    std::uint8_t Byte(int button) const { return m_state[static_cast<unsigned>(button) % kStateCount]; }

    std::uint8_t m_state[kStateCount] = {};
};

}  // namespace mox

// A game controller that is not an XInput-style pad, read through an SDL joystick: 256 three-bit
// states, 0..127 the buttons, 128..131 the hat (up, down, left, right), 132/133 Y below -100 /
// above 100, 134/135 X, 136/137 the Z rotation, 138/139 Z, with every axis scaled to -1000..1000
// (SDL's axes 0, 1, 2 and 3 taken as X, Y, Z and the Z rotation).
#pragma once

#include "mox/InputDevice.h"

struct _SDL_Joystick;

namespace mox {

class DInputDevice : public StateTableDevice {
public:
    static constexpr int kHatUp = 128;
    static constexpr int kStickUp = 132;
    static constexpr int kAxisDeadZone = 100;

    explicit DInputDevice(InputDeviceManager* manager);
    ~DInputDevice() override;

    // Opens the joystick of an SDL device index and takes its product name; false when it cannot.
    virtual bool Create(int deviceIndex);
    void Term() override;
    int GetType() const override { return kInputDeviceDirectInput; }
    const std::string& GetName() const override { return m_productName; }
    void Update() override;

    // An SDL axis value on the -1000..1000 range.
    static int ScaleAxis(int value);

private:
    _SDL_Joystick* m_joystick = nullptr;
    std::string m_productName;
};

}  // namespace mox

// A joystick in the terms of the classic joystick functions: ranges from the driver's
// capabilities, positions 0..65535, 32 button bits and the point-of-view hat in hundredths of a
// degree (0xFFFF centred). Joystick n is SDL's joystick device n, opened when the port is made.
#pragma once

#include "mox/Singleton.h"

#include <cstdint>

struct _SDL_Joystick;

namespace mox {

struct JoystickCaps {
    std::uint16_t manufacturerId = 0;  // 0: no joystick
    std::uint32_t xMin = 0, xMax = 0;
    std::uint32_t yMin = 0, yMax = 0;
};

struct JoystickPosition {
    std::uint32_t buttons = 0;
    std::uint32_t x = 0, y = 0;
    std::uint32_t pov = 0xFFFF;
};

class JoystickPort : public NonCopyable {
public:
    static constexpr std::uint32_t kPovCentred = 0xFFFF;

    explicit JoystickPort(int joystick);
    ~JoystickPort();

    // The capabilities; false (and a zero manufacturer) when the joystick is not there.
    bool GetCaps(JoystickCaps& caps) const;
    // The current position; false when the joystick does not answer.
    bool GetPosition(JoystickPosition& position) const;

    // The hat angle of an SDL hat value.
    static std::uint32_t PovFromHat(std::uint8_t hat);

private:
    bool m_started = false;
    _SDL_Joystick* m_joystick = nullptr;
};

}  // namespace mox

#include "mox/Joystick.h"

#include <SDL.h>

namespace mox {
namespace {

std::uint32_t Position(Sint16 value) { return static_cast<std::uint32_t>(value + 32768); }

}  // namespace

JoystickPort::JoystickPort(int joystick) {
    m_started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (m_started && joystick >= 0 && joystick < SDL_NumJoysticks()) m_joystick = SDL_JoystickOpen(joystick);
}

JoystickPort::~JoystickPort() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return;  // SDL_Quit closed everything already
    if (m_joystick != nullptr) SDL_JoystickClose(m_joystick);
    if (m_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool JoystickPort::GetCaps(JoystickCaps& caps) const {
    caps = JoystickCaps{};
    if (m_joystick == nullptr) return false;
    const Uint16 vendor = SDL_JoystickGetVendor(m_joystick);
    caps.manufacturerId = vendor != 0 ? vendor : 1;
    caps.xMax = caps.yMax = 65535;
    return true;
}

bool JoystickPort::GetPosition(JoystickPosition& position) const {
    position = JoystickPosition{};
    if (m_joystick == nullptr || SDL_JoystickGetAttached(m_joystick) != SDL_TRUE) return false;
    SDL_JoystickUpdate();
    const int buttons = SDL_JoystickNumButtons(m_joystick);
    for (int i = 0; i < buttons && i < 32; ++i)
        if (SDL_JoystickGetButton(m_joystick, i) != 0) position.buttons |= 1u << i;
    position.x = SDL_JoystickNumAxes(m_joystick) > 0 ? Position(SDL_JoystickGetAxis(m_joystick, 0)) : 32768;
    position.y = SDL_JoystickNumAxes(m_joystick) > 1 ? Position(SDL_JoystickGetAxis(m_joystick, 1)) : 32768;
    position.pov =
        SDL_JoystickNumHats(m_joystick) > 0 ? PovFromHat(SDL_JoystickGetHat(m_joystick, 0)) : kPovCentred;
    return true;
}

std::uint32_t JoystickPort::PovFromHat(std::uint8_t hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return kPovCentred;
    }
}

}  // namespace mox

#include "mox/DInputDevice.h"

#include <SDL.h>

namespace mox {
namespace {

// Sets the pair of states at first for an axis below -dead zone / above it.
void AxisPair(bool (&down)[256], int first, int value) {
    down[first] = value < -DInputDevice::kAxisDeadZone;
    down[first + 1] = value > DInputDevice::kAxisDeadZone;
}

}  // namespace

DInputDevice::DInputDevice(InputDeviceManager* manager) : StateTableDevice(manager, std::string()) {}

DInputDevice::~DInputDevice() { Term(); }

bool DInputDevice::Create(int deviceIndex) {
    m_joystick = SDL_JoystickOpen(deviceIndex);
    if (m_joystick == nullptr) return false;
    const char* name = SDL_JoystickName(m_joystick);
    m_productName = name != nullptr ? name : "";
    Update();
    return true;
}

void DInputDevice::Term() {
    if (m_joystick != nullptr && SDL_WasInit(SDL_INIT_JOYSTICK) != 0) SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
}

int DInputDevice::ScaleAxis(int value) {
    const int scaled = value * 1000 / 32767;
    return scaled < -1000 ? -1000 : scaled;
}

void DInputDevice::Update() {
    bool down[kStateCount] = {};
    if (m_joystick != nullptr && SDL_JoystickGetAttached(m_joystick) == SDL_TRUE) {
        const int buttons = SDL_JoystickNumButtons(m_joystick);
        for (int i = 0; i < buttons && i < 128; ++i) down[i] = SDL_JoystickGetButton(m_joystick, i) != 0;
        if (SDL_JoystickNumHats(m_joystick) > 0) {
            const Uint8 hat = SDL_JoystickGetHat(m_joystick, 0);
            down[kHatUp] = (hat & SDL_HAT_UP) != 0;
            down[kHatUp + 1] = (hat & SDL_HAT_DOWN) != 0;
            down[kHatUp + 2] = (hat & SDL_HAT_LEFT) != 0;
            down[kHatUp + 3] = (hat & SDL_HAT_RIGHT) != 0;
        }
        const int axes = SDL_JoystickNumAxes(m_joystick);
        auto axis = [&](int index) {
            return index < axes ? ScaleAxis(SDL_JoystickGetAxis(m_joystick, index)) : 0;
        };
        AxisPair(down, kStickUp, axis(1));
        AxisPair(down, kStickUp + 2, axis(0));
        AxisPair(down, kStickUp + 4, axis(3));
        AxisPair(down, kStickUp + 6, axis(2));
    }
    // A controller that stops answering reads as released.
    ApplyPoll(down);
}

}  // namespace mox

/*
 * Feeds SDL fake hardware so tests can drive code that reads pads and keys. An SdlInput has to be
 * up before a VirtualPad is built, since attaching needs the joystick subsystem. A pad's setters
 * change its virtual state, which SDL passes on at its next joystick update, while keys go through
 * SDL's event calls and touch no pad.
 */
#include "InputTestSupport.h"

#include <cstdio>

namespace inputtest {

// The hint is set before the subsystems start, so controllers already plugged into the machine are
// filtered when SDL first lists them.
SdlInput::SdlInput() {
    char only[32];
    std::snprintf(only, sizeof only, "0x%04x/0x%04x", kTestVendor, kTestProduct);
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, only);
    m_up = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInput::~SdlInput() {
    if (m_up) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

VirtualPad::VirtualPad(bool gameController) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.vendor_id = kTestVendor;
    desc.product_id = kTestProduct;
    if (gameController) {
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
    } else {
        desc.type = SDL_JOYSTICK_TYPE_ARCADE_STICK;
        desc.naxes = 2;
        desc.nbuttons = 12;
        desc.nhats = 1;
        desc.name = "Test stick";
    }
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // A failed attach leaves m_joystick null: IsAttached answers false and the setters and Unplug
    // do nothing.
    if (index < 0) return;
    m_joystick = SDL_JoystickOpen(index);
    // Device indices shift as joysticks come and go; the instance id stays the same, and Unplug
    // finds the device by it.
    m_id = SDL_JoystickInstanceID(m_joystick);
    // A virtual axis starts at 0: for a trigger that is half pressed.
    if (gameController) {
        m_controller = SDL_GameControllerOpen(index);
        Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    }
}

VirtualPad::~VirtualPad() { Unplug(); }

void VirtualPad::Button(int button, bool down) {
    if (m_joystick != nullptr) SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0);
}

void VirtualPad::Axis(int axis, int value) {
    if (m_joystick != nullptr) SDL_JoystickSetVirtualAxis(m_joystick, axis, static_cast<Sint16>(value));
}

void VirtualPad::Hat(Uint8 value) {
    if (m_joystick != nullptr) SDL_JoystickSetVirtualHat(m_joystick, 0, value);
}

// For value 0 the search starts at -32772, skips what Sint16 cannot hold and settles on -32768.
// The update inside the loop is needed for the controller to read the new raw value.
void VirtualPad::Trigger(SDL_GameControllerAxis axis, int value) {
    // SDL spreads the joystick's -32768..32767 over the trigger's 0..32767: find the raw value.
    for (int raw = 2 * value - 32768 - 4; raw <= 2 * value - 32768 + 4; ++raw) {
        if (raw < -32768 || raw > 32767) continue;
        Axis(axis, raw);
        SDL_JoystickUpdate();
        if (m_controller == nullptr || SDL_GameControllerGetAxis(m_controller, axis) == value) return;
    }
}

void VirtualPad::Unplug() {
    if (m_joystick == nullptr) return;
    if (m_controller != nullptr) SDL_GameControllerClose(m_controller);
    m_controller = nullptr;
    SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == m_id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
}

void PushKey(SDL_Keycode key, SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
    // Event watchers run inside SDL_PushEvent, so they have seen the key before the flush drops
    // it; code polling the queue would not find it.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
}

void PushKey(char key, bool down) {
    if (key >= 'A' && key <= 'Z') {
        PushKey(SDLK_a + (key - 'A'), static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - 'A')), down);
    } else if (key >= '1' && key <= '9') {
        // Zero has its own branch because its scancode follows 9 while its keycode precedes 1.
        PushKey(SDLK_1 + (key - '1'), static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - '1')), down);
    } else if (key == '0') {
        PushKey(SDLK_0, SDL_SCANCODE_0, down);
    }
}

}  // namespace inputtest

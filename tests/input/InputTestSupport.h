// SDL's input without a display for the input tests: virtual game controllers that the test
// presses, and keyboard events pushed into SDL's queue.
#pragma once

#include <SDL.h>

namespace inputtest {

// The vendor and product of the test's controllers; other controllers of the machine are ignored.
inline constexpr Uint16 kTestVendor = 0x1234;
inline constexpr Uint16 kTestProduct = 0x5678;

// Starts SDL's events and game controllers for the test's life, seeing only the test's controllers.
class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    bool IsUp() const { return m_up; }

private:
    bool m_up = false;
};

// A virtual joystick, attached on construction and detached on destruction or Unplug.
class VirtualPad {
public:
    // A game controller with every SDL button and axis, or a plain joystick of two axes, a hat and
    // twelve buttons when gameController is false.
    explicit VirtualPad(bool gameController = true);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool IsAttached() const { return m_joystick != nullptr; }
    void Button(int button, bool down);
    void Axis(int axis, int value);
    void Hat(Uint8 value);
    // Sets a controller trigger so that SDL's game controller reads value (0..32767).
    void Trigger(SDL_GameControllerAxis axis, int value);
    void Unplug();

private:
    SDL_Joystick* m_joystick = nullptr;
    SDL_GameController* m_controller = nullptr;
    SDL_JoystickID m_id = -1;
};

// Pushes a key event as the window's event pump would queue it.
void PushKey(SDL_Keycode key, SDL_Scancode scancode, bool down);
// Letters and digits: their keycode and scancode.
void PushKey(char key, bool down);

}  // namespace inputtest

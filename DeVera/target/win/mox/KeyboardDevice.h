// The keyboard as one device whose buttons are Windows virtual-key codes. The key state is kept
// from the SDL key events as they are queued (real ones and those a program pushes), and sampled
// by each poll; SDL sees keys only while one of its windows has the focus.
#pragma once

#include "mox/InputDevice.h"

#include <cstdint>

union SDL_Event;

namespace mox {

class KeyboardDevice : public StateTableDevice {
public:
    explicit KeyboardDevice(InputDeviceManager* manager);
    ~KeyboardDevice() override;

    void Term() override;
    int GetType() const override { return kInputDeviceKeyboard; }
    void Update() override;

    // The virtual-key code of an SDL key (keycode for the layout's letters and digits, position for
    // the numeric keypad); 0 when the key has none.
    static int VirtualKeyFromSDL(int keycode, int scancode);

private:
    static int WatchEvents(void* user, SDL_Event* event);

    bool m_watching = false;
    bool m_keyDown[kStateCount] = {};
};

}  // namespace mox

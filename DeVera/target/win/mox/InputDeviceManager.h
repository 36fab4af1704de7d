// The input devices: XInput-style pads as users 0..3 (SDL game controllers) first, in user order,
// then the keyboard, always last. A pad keeps its user while it is attached; a pad attached later
// takes the lowest free user, and one beyond four users is not taken.
#pragma once

#include "mox/InputDevice.h"

#include <vector>

struct SDL_Window;

namespace mox {

class XInputDevice;

class InputDeviceManager : public NonCopyable {
public:
    static constexpr int kXInputUsers = 4;

    InputDeviceManager() = default;
    virtual ~InputDeviceManager();

    // Starts SDL's game-controller input, lists the pads that are attached and the keyboard.
    virtual bool Init(SDL_Window* window);
    // Terminates and deletes every device.
    virtual void Term();
    // Takes pads attached or detached since the last poll into the list, then polls every device.
    virtual void Update();
    virtual void Acquire();
    virtual InputDevice* FindDevice(const char* name) const;
    // The device at index, null for an index outside the list.
    virtual InputDevice* GetDevice(int index) const;
    virtual int GetDeviceCount() const { return static_cast<int>(m_devices.size()); }
    virtual bool IsInitialized() const { return m_initialized; }
    // Adds a device for every attached game controller not yet listed, on the lowest free user.
    virtual bool CreateXInputDevices();
    // Adds a device for every attached joystick that is not a game controller (not part of Init).
    virtual bool CreateDirectInputDevices();
    virtual bool CreateKeyboardDevice();

    SDL_Window* GetWindow() const { return m_window; }
    // Counts changes of the device list, so that readers can map their pads again.
    unsigned GetListVersion() const { return m_listVersion; }

private:
    // Removes the pads whose controller is gone; true when one was removed.
    bool RemoveDetachedPads();
    bool IsListed(int instanceId) const;
    int FreeUser() const;
    // Inserts in list order: pads by user, then other controllers, then the keyboard.
    void Insert(InputDevice* device);
    static int Rank(const InputDevice* device);

    bool m_initialized = true;
    bool m_controllersStarted = false;
    SDL_Window* m_window = nullptr;
    std::vector<InputDevice*> m_devices;
    unsigned m_listVersion = 0;
};

}  // namespace mox

#include "mox/InputDeviceManager.h"

#include "mox/DInputDevice.h"
#include "mox/KeyboardDevice.h"
#include "mox/XInputDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace mox {

InputDeviceManager::~InputDeviceManager() { Term(); }

bool InputDeviceManager::Init(SDL_Window* window) {
    m_window = window;
    if (!m_controllersStarted) {
        m_controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!m_controllersStarted) DebugTrace("SDL game controllers could not start: %s\n", SDL_GetError());
    }
    CreateXInputDevices();
    CreateKeyboardDevice();
    m_initialized = true;
    return true;
}

void InputDeviceManager::Term() {
    for (InputDevice* device : m_devices) {
        device->Term();
        delete device;
    }
    m_devices.clear();
    ++m_listVersion;
    if (m_controllersStarted && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_controllersStarted = false;
}

void InputDeviceManager::Update() {
    if (m_controllersStarted) {
        SDL_GameControllerUpdate();
        RemoveDetachedPads();
        CreateXInputDevices();
    }
    for (InputDevice* device : m_devices) device->Update();
}

void InputDeviceManager::Acquire() {
    for (InputDevice* device : m_devices) device->Acquire();
}

InputDevice* InputDeviceManager::FindDevice(const char* name) const {
    if (name == nullptr) return nullptr;
    const std::size_t length = std::strlen(name);
    for (InputDevice* device : m_devices) {
        const std::string& own = device->GetName();
        if (own.size() == length && std::memcmp(own.data(), name, length) == 0) return device;
    }
    return nullptr;
}

InputDevice* InputDeviceManager::GetDevice(int index) const {
    if (index < 0 || index >= GetDeviceCount()) return nullptr;
    return m_devices[static_cast<std::size_t>(index)];
}

bool InputDeviceManager::CreateXInputDevices() {
    if (!m_controllersStarted) return true;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_IsGameController(i) != SDL_TRUE || IsListed(SDL_JoystickGetDeviceInstanceID(i))) continue;
        const int user = FreeUser();
        if (user < 0) break;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (controller == nullptr) {
            DebugTrace("Game controller %d could not be opened: %s\n", i, SDL_GetError());
            continue;
        }
        Insert(new XInputDevice(this, user, controller));
    }
    return true;
}

bool InputDeviceManager::CreateDirectInputDevices() {
    if (!m_controllersStarted) return false;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_IsGameController(i) == SDL_TRUE || IsListed(SDL_JoystickGetDeviceInstanceID(i))) continue;
        auto* device = new DInputDevice(this);
        if (device->Create(i)) {
            Insert(device);
        } else {
            delete device;
        }
    }
    return true;
}

bool InputDeviceManager::CreateKeyboardDevice() {
    Insert(new KeyboardDevice(this));
    return true;
}

bool InputDeviceManager::RemoveDetachedPads() {
    const auto gone = [](InputDevice* device) {
        if (device->GetType() != kInputDeviceXInput || static_cast<XInputDevice*>(device)->IsAttached())
            return false;
        device->Term();
        delete device;
        return true;
    };
    const auto end = std::remove_if(m_devices.begin(), m_devices.end(), gone);
    if (end == m_devices.end()) return false;
    m_devices.erase(end, m_devices.end());
    ++m_listVersion;
    return true;
}

bool InputDeviceManager::IsListed(int instanceId) const {
    for (const InputDevice* device : m_devices) {
        if (device->GetType() == kInputDeviceXInput &&
            static_cast<const XInputDevice*>(device)->GetInstanceId() == instanceId)
            return true;
    }
    return false;
}

int InputDeviceManager::FreeUser() const {
    bool used[kXInputUsers] = {};
    for (const InputDevice* device : m_devices) {
        if (device->GetType() == kInputDeviceXInput)
            used[static_cast<const XInputDevice*>(device)->GetUserIndex()] = true;
    }
    for (int user = 0; user < kXInputUsers; ++user)
        if (!used[user]) return user;
    return -1;
}

int InputDeviceManager::Rank(const InputDevice* device) {
    switch (device->GetType()) {
        case kInputDeviceXInput: return static_cast<const XInputDevice*>(device)->GetUserIndex();
        case kInputDeviceDirectInput: return kXInputUsers;
        default: return kXInputUsers + 1;
    }
}

void InputDeviceManager::Insert(InputDevice* device) {
    const int rank = Rank(device);
    const auto at = std::find_if(m_devices.begin(), m_devices.end(),
                                 [&](const InputDevice* other) { return Rank(other) > rank; });
    m_devices.insert(at, device);
    ++m_listVersion;
}

}  // namespace mox

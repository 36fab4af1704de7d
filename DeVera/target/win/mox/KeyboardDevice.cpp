#include "mox/KeyboardDevice.h"

#include <SDL.h>

namespace mox {
namespace {

struct KeyCode {
    int sdl;
    int vk;
};

// Keys that keep their place whatever the layout says (keypad, cursor and editing keys).
constexpr KeyCode kScancodeKeys[] = {
    {SDL_SCANCODE_KP_0, 0x60},     {SDL_SCANCODE_KP_1, 0x61},        {SDL_SCANCODE_KP_2, 0x62},
    {SDL_SCANCODE_KP_3, 0x63},     {SDL_SCANCODE_KP_4, 0x64},        {SDL_SCANCODE_KP_5, 0x65},
    {SDL_SCANCODE_KP_6, 0x66},     {SDL_SCANCODE_KP_7, 0x67},        {SDL_SCANCODE_KP_8, 0x68},
    {SDL_SCANCODE_KP_9, 0x69},     {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_MINUS, 0x6D}, {SDL_SCANCODE_KP_PERIOD, 0x6E},   {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_KP_ENTER, 0x0D}, {SDL_SCANCODE_LEFT, 0x25},        {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},    {SDL_SCANCODE_DOWN, 0x28},        {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22}, {SDL_SCANCODE_END, 0x23},         {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_INSERT, 0x2D},   {SDL_SCANCODE_DELETE, 0x2E},      {SDL_SCANCODE_LSHIFT, 0xA0},
    {SDL_SCANCODE_RSHIFT, 0xA1},   {SDL_SCANCODE_LCTRL, 0xA2},       {SDL_SCANCODE_RCTRL, 0xA3},
    {SDL_SCANCODE_LALT, 0xA4},     {SDL_SCANCODE_RALT, 0xA5},
};

// Keys named by what they produce.
constexpr KeyCode kKeycodeKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},    {SDLK_RETURN, 0x0D}, {SDLK_PAUSE, 0x13},
    {SDLK_CAPSLOCK, 0x14},  {SDLK_ESCAPE, 0x1B}, {SDLK_SPACE, 0x20},
};

// The shared Shift, Ctrl and Alt codes follow either key of the pair.
struct SharedKey {
    int vk, left, right;
};
constexpr SharedKey kSharedKeys[] = {{0x10, 0xA0, 0xA1}, {0x11, 0xA2, 0xA3}, {0x12, 0xA4, 0xA5}};

}  // namespace

int KeyboardDevice::VirtualKeyFromSDL(int keycode, int scancode) {
    for (const KeyCode& key : kScancodeKeys)
        if (key.sdl == scancode) return key.vk;
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (keycode - SDLK_0);
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return 0x70 + (keycode - SDLK_F1);
    for (const KeyCode& key : kKeycodeKeys)
        if (key.sdl == keycode) return key.vk;
    return 0;
}

KeyboardDevice::KeyboardDevice(InputDeviceManager* manager) : StateTableDevice(manager, "Keyboard") {
    SDL_AddEventWatch(&KeyboardDevice::WatchEvents, this);
    m_watching = true;
}

KeyboardDevice::~KeyboardDevice() { Term(); }

void KeyboardDevice::Term() {
    if (m_watching && SDL_WasInit(SDL_INIT_EVENTS) != 0)
        SDL_DelEventWatch(&KeyboardDevice::WatchEvents, this);
    m_watching = false;
}

int KeyboardDevice::WatchEvents(void* user, SDL_Event* event) {
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP) return 0;
    auto* self = static_cast<KeyboardDevice*>(user);
    const int vk = VirtualKeyFromSDL(event->key.keysym.sym, event->key.keysym.scancode);
    if (vk > 0 && vk < kStateCount) self->m_keyDown[vk] = event->type == SDL_KEYDOWN;
    return 0;
}

void KeyboardDevice::Update() {
    bool down[kStateCount];
    for (int i = 0; i < kStateCount; ++i) down[i] = m_keyDown[i];
    for (const SharedKey& key : kSharedKeys) down[key.vk] = m_keyDown[key.left] || m_keyDown[key.right];
    ApplyPoll(down);
}

}  // namespace mox

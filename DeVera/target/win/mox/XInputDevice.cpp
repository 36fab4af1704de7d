/*
 * Polls an SDL game controller and folds its buttons, triggers and sticks into one 32-bit word, so
 * that a stick direction can be queried like a button. Each Update takes a reading with
 * ReadSample, packs it with ButtonWord and compares it with the previous word to find what was
 * pressed or released. Those edges last until the next Update, so it should run once per frame.
 */
#include "mox/XInputDevice.h"

#include <SDL.h>

#include <string>

namespace mox {
namespace {

// SDL controller buttons in the order of the XInput button bits 0..15 (bits 10 and 11 unused).
constexpr SDL_GameControllerButton kButtonBits[16] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
};

// SDL's triggers run 0..32767; XInput's 0..255.
std::uint8_t TriggerValue(Sint16 value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value >> 7); }

// SDL's Y axes grow downward, XInput's upward.
std::int16_t UpwardAxis(Sint16 value) { return static_cast<std::int16_t>(value == -32768 ? 32767 : -value); }

// Direction bits of one stick: up, down, left, right from bit first on.
std::uint32_t StickBits(std::int16_t x, std::int16_t y, int first) {
    // The thresholds are inclusive and the axes independent, so a diagonal sets two bits: x =
    // 25000, y = -22000 with first = 16 sets bits 17 (down) and 19 (right).
    std::uint32_t bits = 0;
    if (y >= XInputDevice::kStickThreshold) bits |= 1u << first;
    if (y <= -XInputDevice::kStickThreshold) bits |= 1u << (first + 1);
    if (x <= -XInputDevice::kStickThreshold) bits |= 1u << (first + 2);
    if (x >= XInputDevice::kStickThreshold) bits |= 1u << (first + 3);
    return bits;
}

}  // namespace

// The name counts from one while the index counts from zero: user 0 becomes "Joystick 1".
XInputDevice::XInputDevice(InputDeviceManager* manager, int userIndex, SDL_GameController* controller)
    : InputDevice(manager, "Joystick " + std::to_string(userIndex + 1)),
      m_userIndex(userIndex),
      m_controller(controller) {}

XInputDevice::~XInputDevice() { Term(); }

void XInputDevice::Term() {
    // After SDL_Quit the controller is already closed and freed.
    if (m_controller != nullptr && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_GameControllerClose(m_controller);
    // Clearing the pointer makes Term repeatable, so the destructor can call it again without a
    // second close. It also makes IsAttached false, and a later Update reads as all released.
    m_controller = nullptr;
}

int XInputDevice::GetInstanceId() const {
    if (m_controller == nullptr) return -1;
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_controller));
}

bool XInputDevice::IsAttached() const {
    return m_controller != nullptr && SDL_GameControllerGetAttached(m_controller) == SDL_TRUE;
}

void XInputDevice::Update() {
    // A pad that stops answering reads as released: one frame of went-up, then nothing.
    const std::uint32_t now = IsAttached() ? ButtonWord(ReadSample(m_controller)) : 0;
    // The old word must be saved before m_down is replaced. With old = 0110 and now = 0011,
    // went-down is 0001, went-up is 0100, and the held bit 0010 is in neither.
    const std::uint32_t old = m_down;
    m_wentDown = now & ~old;
    m_wentUp = old & ~now;
    m_down = now;
}

std::uint32_t XInputDevice::ButtonWord(const PadSample& sample) {
    std::uint32_t word = sample.buttons;
    // Strictly greater: a trigger at 30 is still released, 31 is pressed. The trigger bits can
    // share the word with the pad buttons because ReadSample leaves bits 10 and 11 clear.
    if (sample.leftTrigger > kTriggerThreshold) word |= kLeftTriggerBit;
    if (sample.rightTrigger > kTriggerThreshold) word |= kRightTriggerBit;
    word |= StickBits(sample.thumbLX, sample.thumbLY, 16);
    word |= StickBits(sample.thumbRX, sample.thumbRY, 20);
    return word;
}

PadSample XInputDevice::ReadSample(SDL_GameController* controller) {
    PadSample sample;
    for (int bit = 0; bit < 16; ++bit) {
        const SDL_GameControllerButton button = kButtonBits[bit];
        if (button != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(controller, button) != 0)
            sample.buttons = static_cast<std::uint16_t>(sample.buttons | 1u << bit);
    }
    // The raw value is divided by 128, so 16384 becomes 128 and the full 32767 becomes 255.
    sample.leftTrigger = TriggerValue(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    sample.rightTrigger =
        TriggerValue(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    sample.thumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    // Negating -32768 would give 32768, which does not fit 16 bits, so UpwardAxis answers 32767
    // for it.
    sample.thumbLY = UpwardAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    sample.thumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    sample.thumbRY = UpwardAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    return sample;
}

}  // namespace mox

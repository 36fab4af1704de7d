// The input devices over SDL: pad thresholds and buttons, the keyboard's three-bit state from
// key events, a pad that stops answering, the device list and the game-controller path.
#include "InputTestSupport.h"

#include "mox/DInputDevice.h"
#include "mox/InputDeviceManager.h"
#include "mox/KeyboardDevice.h"
#include "mox/XInputDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using inputtest::PushKey;
using inputtest::VirtualPad;

namespace {

// The devices' bits as one word: bit b set when the device answers the test for button b.
std::uint32_t PressWord(const mox::InputDevice& device) {
    // Covers bits 0 to 31, enough for a pad's word. The unsigned 1u keeps the shift into bit 31
    // well defined.
    std::uint32_t word = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (device.IsPress(bit)) word |= 1u << bit;
    return word;
}

// m_sdl is declared before m_manager, so SDL is up before the manager is built and goes down after
// it is destroyed. Swapping the two members would break that order. A failed SetUp assertion keeps
// the test body from running.
class InputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sdl.IsUp()) << SDL_GetError(); }

    static std::vector<std::string> Names(const mox::InputDeviceManager& manager) {
        std::vector<std::string> names;
        for (int i = 0; i < manager.GetDeviceCount(); ++i) names.push_back(manager.GetDevice(i)->GetName());
        return names;
    }
    std::vector<std::string> Names() const { return Names(m_manager); }

    inputtest::SdlInput m_sdl;
    mox::InputDeviceManager m_manager;
};

}  // namespace

TEST_F(InputDeviceTest, PadButtonsSticksAndTriggersAtTheirThresholds) {
    // The pad has to be plugged in before Init, which builds the device list; that makes it device
    // 0, ahead of the keyboard.
    VirtualPad pad;
    ASSERT_TRUE(m_manager.Init(nullptr));
    ASSERT_EQ(m_manager.GetDevice(0)->GetType(), mox::kInputDeviceXInput);
    struct Case {
        const char* what;
        int button;  // SDL controller button, or -1
        int axis;    // SDL controller axis, or -1
        int value;
        std::uint32_t word;
    };
    // Limits are tested from both sides: a stick counts as pushed at 20000 and not at 19999. The
    // value -32768 has its own row because its positive counterpart does not fit in 16 bits, so a
    // plain negation there would overflow. The trigger rows fit a division by 128: 3967 gives 30,
    // 3968 gives 31 and 32767 gives 255. The guide button is expected to set no bit.
    const Case cases[] = {
        {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, 1u << 0},
        {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 0, 1u << 1},
        {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, 1u << 2},
        {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, 1u << 3},
        {"start", SDL_CONTROLLER_BUTTON_START, -1, 0, 1u << 4},
        {"back", SDL_CONTROLLER_BUTTON_BACK, -1, 0, 1u << 5},
        {"left thumb", SDL_CONTROLLER_BUTTON_LEFTSTICK, -1, 0, 1u << 6},
        {"right thumb", SDL_CONTROLLER_BUTTON_RIGHTSTICK, -1, 0, 1u << 7},
        {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, 0, 1u << 8},
        {"right shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, 0, 1u << 9},
        {"A", SDL_CONTROLLER_BUTTON_A, -1, 0, 1u << 12},
        {"B", SDL_CONTROLLER_BUTTON_B, -1, 0, 1u << 13},
        {"X", SDL_CONTROLLER_BUTTON_X, -1, 0, 1u << 14},
        {"Y", SDL_CONTROLLER_BUTTON_Y, -1, 0, 1u << 15},
        {"guide", SDL_CONTROLLER_BUTTON_GUIDE, -1, 0, 0},
        // SDL's Y grows downward: up is a negative SDL value.
        {"left stick up at 20000", -1, SDL_CONTROLLER_AXIS_LEFTY, -20000, 1u << 16},
        {"left stick up at 19999", -1, SDL_CONTROLLER_AXIS_LEFTY, -19999, 0},
        {"left stick fully up", -1, SDL_CONTROLLER_AXIS_LEFTY, -32768, 1u << 16},
        {"left stick down at 20000", -1, SDL_CONTROLLER_AXIS_LEFTY, 20000, 1u << 17},
        {"left stick down at 19999", -1, SDL_CONTROLLER_AXIS_LEFTY, 19999, 0},
        {"left stick left at 20000", -1, SDL_CONTROLLER_AXIS_LEFTX, -20000, 1u << 18},
        {"left stick left at 19999", -1, SDL_CONTROLLER_AXIS_LEFTX, -19999, 0},
        {"left stick right at 20000", -1, SDL_CONTROLLER_AXIS_LEFTX, 20000, 1u << 19},
        {"left stick right at 19999", -1, SDL_CONTROLLER_AXIS_LEFTX, 19999, 0},
        {"right stick up", -1, SDL_CONTROLLER_AXIS_RIGHTY, -20000, 1u << 20},
        {"right stick down", -1, SDL_CONTROLLER_AXIS_RIGHTY, 32767, 1u << 21},
        {"right stick left", -1, SDL_CONTROLLER_AXIS_RIGHTX, -32768, 1u << 22},
        {"right stick right", -1, SDL_CONTROLLER_AXIS_RIGHTX, 20000, 1u << 23},
        // Triggers: SDL's 0..32767 taken down to 0..255; over 30 counts (3968 is 31).
        {"left trigger at 30", -1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 3967, 0},
        {"left trigger at 31", -1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 3968, 1u << 10},
        {"right trigger at 30", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 3967, 0},
        {"right trigger full", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 1u << 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Triggers have their own setter on the virtual pad, taking values on SDL's 0 to 32767
        // scale, so they are kept apart from the stick axes.
        const bool trigger =
            c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        if (c.button >= 0) pad.Button(c.button, true);
        if (trigger)
            pad.Trigger(static_cast<SDL_GameControllerAxis>(c.axis), c.value);
        else if (c.axis >= 0)
            pad.Axis(c.axis, c.value);
        m_manager.Update();
        // Compares the whole word, so a row also fails when an input sets a second bit besides its
        // own.
        EXPECT_EQ(PressWord(*m_manager.GetDevice(0)), c.word);
        if (c.button >= 0) pad.Button(c.button, false);
        if (trigger)
            pad.Trigger(static_cast<SDL_GameControllerAxis>(c.axis), 0);
        else if (c.axis >= 0)
            pad.Axis(c.axis, 0);
        m_manager.Update();
        // Back to zero before the next row; a bit left over from this one would otherwise spoil
        // the next comparison.
        EXPECT_EQ(PressWord(*m_manager.GetDevice(0)), 0u);
    }
}

TEST_F(InputDeviceTest, PadWentDownDownNowAndWentUpAcrossFrames) {
    VirtualPad pad;
    ASSERT_TRUE(m_manager.Init(nullptr));
    const mox::InputDevice& device = *m_manager.GetDevice(0);
    // The bit that the A button sets, as in the table of the test above.
    const int a = 12;
    struct Frame {
        bool down;
        bool trigger, press, release;
    };
    // Two frames down and two up show that the edges last one frame: trigger is true in the first
    // frame down, release in the first frame up, while press follows the button itself.
    const Frame frames[] = {{true, true, true, false},
                            {true, false, true, false},
                            {false, false, false, true},
                            {false, false, false, false}};
    for (const Frame& frame : frames) {
        pad.Button(SDL_CONTROLLER_BUTTON_A, frame.down);
        m_manager.Update();
        EXPECT_EQ(device.IsTrigger(a), frame.trigger);
        EXPECT_EQ(device.IsPress(a), frame.press);
        EXPECT_EQ(device.IsRelease(a), frame.release);
    }
    // Button numbers are taken modulo 32.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    m_manager.Update();
    // 12 + 32 is 44, which wraps back to 12, the A button pressed just above.
    EXPECT_TRUE(device.IsPress(a + 32));
}

TEST_F(InputDeviceTest, KeyboardHeldThreeFramesThenReleased) {
    ASSERT_TRUE(m_manager.Init(nullptr));
    // With no pad plugged in, the keyboard is the first device in the list.
    const mox::InputDevice& keyboard = *m_manager.GetDevice(0);
    ASSERT_EQ(keyboard.GetType(), mox::kInputDeviceKeyboard);
    // The virtual-key code of W, which equals the character code of the capital letter.
    const int w = 0x57;
    struct Frame {
        int pushDown;  // 1 push down, 0 push up, -1 no event
        bool trigger, press, release;
    };
    // The rows with -1 send no event, yet the key must still read as pressed: the keyboard keeps
    // its state between events and an Update merely ends the trigger or release edge.
    const Frame frames[] = {{1, true, true, false},
                            {-1, false, true, false},
                            {-1, false, true, false},
                            {0, false, false, true},
                            {-1, false, false, false}};
    for (const Frame& frame : frames) {
        if (frame.pushDown >= 0) PushKey('W', frame.pushDown == 1);
        m_manager.Update();
        EXPECT_EQ(keyboard.IsTrigger(w), frame.trigger);
        EXPECT_EQ(keyboard.IsPress(w), frame.press);
        EXPECT_EQ(keyboard.IsRelease(w), frame.release);
        // Button numbers are taken modulo 256.
        EXPECT_EQ(keyboard.IsPress(w + 256), frame.press);
    }
    // Either Shift key holds the shared Shift code.
    PushKey(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true);
    m_manager.Update();
    // One event sets two codes: 0x10, shared by both Shift keys, and 0xA1 for the right one. The
    // left key's 0xA0 must stay clear.
    EXPECT_TRUE(keyboard.IsPress(0x10));
    EXPECT_TRUE(keyboard.IsPress(0xA1));
    EXPECT_FALSE(keyboard.IsPress(0xA0));
}

TEST_F(InputDeviceTest, SdlKeysBecomeVirtualKeyCodes) {
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scancode;
        int vk;
    };
    // The rows show which argument decides. For letters it is the keycode: 'z' on the scancode of
    // Y gives 0x5A. For the keypad it is the scancode: SDLK_LEFT on KP_4 gives 0x64, not the arrow
    // key's code. A key unknown on both sides gives 0.
    const Case cases[] = {
        {SDLK_w, SDL_SCANCODE_W, 0x57},
        // Letters follow the layout: the key that types 'z' is Z wherever it sits.
        {SDLK_z, SDL_SCANCODE_Y, 0x5A},
        {SDLK_8, SDL_SCANCODE_8, 0x38},
        {SDLK_UP, SDL_SCANCODE_UP, 0x26},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x27},
        // The keypad keeps its place, whatever Num Lock makes of it.
        {SDLK_KP_4, SDL_SCANCODE_KP_4, 0x64},
        {SDLK_LEFT, SDL_SCANCODE_KP_4, 0x64},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0x6E},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
        {SDLK_F1, SDL_SCANCODE_F1, 0x70},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0xA0},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        EXPECT_EQ(mox::KeyboardDevice::VirtualKeyFromSDL(c.key, c.scancode), c.vk);
    }
}

TEST_F(InputDeviceTest, PadThatStopsAnsweringReadsReleasedNotPressedAgain) {
    VirtualPad pad;
    // The pad was attached just before, so the last index is taken to be its own, even if other
    // joysticks come ahead of it.
    const int index = SDL_NumJoysticks() - 1;
    mox::XInputDevice device(nullptr, 0, SDL_GameControllerOpen(index));
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    // This device is built by hand and is not in the manager's list, so the test refreshes SDL's
    // pad state itself before each check that depends on a change.
    SDL_GameControllerUpdate();
    device.Update();
    ASSERT_TRUE(device.IsTrigger(12));
    pad.Unplug();
    SDL_GameControllerUpdate();
    // A was held when the pad went away. The device must read as all released from here on, so the
    // lost button shows up as one release edge and not as a new press.
    device.Update();
    EXPECT_FALSE(device.IsAttached());
    EXPECT_FALSE(device.IsPress(12));
    EXPECT_FALSE(device.IsTrigger(12));
    EXPECT_TRUE(device.IsRelease(12));
    // With the pad still gone, a further Update ends the release edge as well, just as it would
    // after a normal release.
    device.Update();
    EXPECT_FALSE(device.IsPress(12));
    EXPECT_FALSE(device.IsTrigger(12));
    EXPECT_FALSE(device.IsRelease(12));
}

TEST_F(InputDeviceTest, DeviceListHoldsUpToFourPadsThenTheKeyboard) {
    struct Case {
        int pads;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, {"Keyboard"}},
        {2, {"Joystick 1", "Joystick 2", "Keyboard"}},
        {5, {"Joystick 1", "Joystick 2", "Joystick 3", "Joystick 4", "Keyboard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pads);
        // Declared before the manager, so the pads are still plugged in when the manager is
        // destroyed.
        std::vector<std::unique_ptr<VirtualPad>> pads;
        for (int i = 0; i < c.pads; ++i) pads.push_back(std::make_unique<VirtualPad>());
        // A fresh manager for each row, because Init builds its list from the pads present at that
        // moment. With five pads the fifth gets no entry, and the keyboard lands at index 4.
        mox::InputDeviceManager manager;
        ASSERT_TRUE(manager.Init(nullptr));
        EXPECT_TRUE(manager.IsInitialized());
        EXPECT_EQ(Names(manager), c.names);
        EXPECT_EQ(manager.GetDevice(static_cast<int>(c.names.size()) - 1)->GetType(),
                  mox::kInputDeviceKeyboard);
        EXPECT_EQ(manager.FindDevice("Keyboard"), manager.GetDevice(static_cast<int>(c.names.size()) - 1));
        // A shortened name finds nothing: names are matched whole, not by prefix.
        EXPECT_EQ(manager.FindDevice("Keyboar"), nullptr);
        // An index outside the list is refused.
        EXPECT_EQ(manager.GetDevice(-1), nullptr);
        EXPECT_EQ(manager.GetDevice(manager.GetDeviceCount()), nullptr);
        manager.Term();
        EXPECT_EQ(manager.GetDeviceCount(), 0);
    }
}

TEST_F(InputDeviceTest, GameControllerPathReadsPlainJoysticksOnlyWhenAsked) {
    // Passing false makes a plain joystick instead of a game controller, so Init leaves it out and
    // lists the keyboard alone.
    VirtualPad stick(false);
    ASSERT_TRUE(stick.IsAttached()) << SDL_GetError();
    ASSERT_TRUE(m_manager.Init(nullptr));
    // Start-up lists pads and the keyboard only.
    ASSERT_EQ(Names(), std::vector<std::string>{"Keyboard"});
    ASSERT_TRUE(m_manager.CreateDirectInputDevices());
    ASSERT_EQ(Names(), (std::vector<std::string>{"Test stick", "Keyboard"}));
    // Taken after the list was extended. The new stick goes in front of the keyboard, so index 0
    // meant the keyboard until then.
    const mox::InputDevice& device = *m_manager.GetDevice(0);
    EXPECT_EQ(device.GetType(), mox::kInputDeviceDirectInput);
    struct Case {
        const char* what;
        int button;
        Uint8 hat;
        int x, y;
        std::vector<int> down;
    };
    // The expected numbers show the layout: buttons keep their own number, the hat uses 128 for up
    // and 131 for right, and the stick uses 132 for up and 135 for right. A diagonal hat therefore
    // holds two numbers at once. For the dead zone, 3309 * 1000 / 32767 cuts down to 100 and 3310
    // gives 101.
    const Case cases[] = {
        {"button 1", 1, SDL_HAT_CENTERED, 0, 0, {1}},
        {"hat right-up", -1, SDL_HAT_RIGHTUP, 0, 0, {128, 131}},
        {"stick up", -1, SDL_HAT_CENTERED, 0, -32768, {132}},
        {"stick right", -1, SDL_HAT_CENTERED, 32767, 0, {135}},
        // 100 of 1000 is inside the dead zone; 101 is not (3310 scales to 101).
        {"stick inside the dead zone", -1, SDL_HAT_CENTERED, 3309, 0, {}},
        {"stick just outside", -1, SDL_HAT_CENTERED, 3310, 0, {135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.button >= 0) stick.Button(c.button, true);
        // The hat and both axes are written for every row, so a value from the row before cannot
        // linger. The button is released by hand at the end of the loop.
        stick.Hat(c.hat);
        stick.Axis(0, c.x);
        stick.Axis(1, c.y);
        m_manager.Update();
        std::vector<int> down;
        // Scans the full range of 256 numbers, so a press reported under an unexpected number
        // fails the row too.
        for (int i = 0; i < 256; ++i)
            if (device.IsPress(i)) down.push_back(i);
        EXPECT_EQ(down, c.down);
        if (c.button >= 0) stick.Button(c.button, false);
    }
}

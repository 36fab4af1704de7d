// The pad reader and input manager over SDL's virtual controllers and pushed key events: the
// pads' mapping onto pads and keyboard players, the per-frame history, hot-plugging, refused pad
// numbers, and the joystick reader.
#include "InputTestSupport.h"

#include "QzInputManager.h"
#include "QzJoyPadReader.h"
#include "QzPadReader.h"
#include "mox/InputDeviceManager.h"
#include "mox/Joystick.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using namespace QZW;
using inputtest::PushKey;
using inputtest::VirtualPad;
using QZW::Win::CQzJoyPadReader;
using QZW::Win::CQzPadReader;

namespace {

// Gives the tests a running SDL, a list of virtual pads and a pad reader that is not yet
// initialised. A test attaches its pads first and then calls Init itself, so it decides which pads
// exist at start-up.
class PadReaderTest : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs against an SDL
    // that did not start.
    void SetUp() override { ASSERT_TRUE(m_sdl.IsUp()) << SDL_GetError(); }

    void AddPads(int count) {
        for (int i = 0; i < count; ++i) m_pads.push_back(std::make_unique<VirtualPad>());
    }

    // The pads whose held word has all the bits of mask.
    std::vector<int> PadsHolding(std::uint16_t mask) {
        std::vector<int> pads;
        for (int pad = 0; pad < 4; ++pad)
            if ((m_reader.GetButtonState(pad, 0) & mask) == mask) pads.push_back(pad);
        return pads;
    }

    // Declared first and so destroyed last: the reader and the virtual pads go while SDL's
    // joystick subsystem is still up.
    inputtest::SdlInput m_sdl;
    std::vector<std::unique_ptr<VirtualPad>> m_pads;
    CQzPadReader m_reader;
};

}  // namespace

// Controllers take the lowest pad numbers and the two keyboard players follow them, as far as four
// pads allow. With one controller, W reaches pad 1 and the up arrow pad 2, giving three pads; with
// three controllers, keyboard player 0 gets pad 3 and player 1 has no place left.
TEST_F(PadReaderTest, PadsAndKeyboardPlayersByNumberOfPads) {
    struct Case {
        int pads;
        int padCount;
        int players;
        // True for a pad number without a controller even beyond padCount: with no controller the
        // count is 2, yet pads 2 and 3 answer true as well.
        std::vector<bool> keyboard;
        std::vector<bool> connected;
        std::vector<int> wReaches;      // keyboard player 0's up
        std::vector<int> arrowReaches;  // keyboard player 1's up
    };
    const Case cases[] = {
        {0, 2, 2, {true, true, true, true}, {false, false, false, false}, {0}, {1}},
        {1, 3, 3, {false, true, true, true}, {true, false, false, false}, {1}, {2}},
        {2, 4, 4, {false, false, true, true}, {true, true, false, false}, {2}, {3}},
        {3, 4, 4, {false, false, false, true}, {true, true, true, false}, {3}, {}},
        {4, 4, 4, {false, false, false, false}, {true, true, true, true}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pads);
        // Detaches the previous row's pads before the new ones arrive; otherwise the row would run
        // with more controllers than it names.
        m_pads.clear();
        AddPads(c.pads);
        CQzPadReader reader;
        reader.Init();
        EXPECT_EQ(reader.GetMappedPadCount(), c.padCount);
        EXPECT_EQ(reader.GetPlayerCount(), c.players);
        for (int pad = 0; pad < 4; ++pad) {
            SCOPED_TRACE(pad);
            EXPECT_EQ(reader.IsKeyboard(pad), c.keyboard[pad]);
            EXPECT_EQ(reader.IsConnected(pad), c.connected[pad]);
        }
        // Each pad's A reaches its own pad number.
        for (int i = 0; i < c.pads; ++i) m_pads[i]->Button(SDL_CONTROLLER_BUTTON_A + i, true);
        // Both keyboard players press up together, while the controllers hold face buttons, so a
        // word equal to PAD_UP can come from a keyboard player alone.
        PushKey('W', true);
        PushKey(SDLK_UP, SDL_SCANCODE_UP, true);
        reader.Update();
        // Pad i pressed button A + i, so the expected words differ from pad to pad and a swapped
        // pair would show.
        const std::uint16_t padBits[] = {PAD_A, PAD_B, PAD_X, PAD_Y};
        for (int i = 0; i < c.pads; ++i) EXPECT_EQ(reader.GetButtonState(i, 0), padBits[i]) << "pad " << i;
        std::vector<int> upPads;
        for (int pad = 0; pad < 4; ++pad)
            if (reader.GetButtonState(pad, 0) == PAD_UP) upPads.push_back(pad);
        // Keyboard player 0 sits on the lower pad number, so appending the arrow pads keeps the
        // list ascending, the order in which upPads was gathered. One controller gives {1, 2}.
        std::vector<int> expectedUp = c.wReaches;
        expectedUp.insert(expectedUp.end(), c.arrowReaches.begin(), c.arrowReaches.end());
        EXPECT_EQ(upPads, expectedUp);
        // With W up and the arrow still held, the remaining pad must be keyboard player 1's; this
        // tells the two players apart.
        PushKey('W', false);
        reader.Update();
        std::vector<int> arrowPads;
        for (int pad = 0; pad < 4; ++pad)
            if (reader.GetButtonState(pad, 0) == PAD_UP) arrowPads.push_back(pad);
        EXPECT_EQ(arrowPads, c.arrowReaches);
        // Leaves no key down for the next row.
        PushKey(SDLK_UP, SDL_SCANCODE_UP, false);
    }
}

// framesAgo 0 is the frame of the latest Update and 1 the one before it. A is held for frames 0 to
// 2, so the just-pressed word is set in frame 0 alone: staying down is no new press, and neither
// is the release in frame 3.
TEST_F(PadReaderTest, HistoryKeepsHeldAndJustPressedWordsOfEarlierFrames) {
    AddPads(1);
    m_reader.Init();
    const bool down[] = {true, true, true, false, false};
    const std::uint16_t held[] = {PAD_A, PAD_A, PAD_A, 0, 0};
    const std::uint16_t just[] = {PAD_A, 0, 0, 0, 0};
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        m_pads[0]->Button(SDL_CONTROLLER_BUTTON_A, down[frame]);
        m_reader.Update();
        EXPECT_EQ(m_reader.GetButtonState(0, 0), held[frame]);
        EXPECT_EQ(m_reader.GetButtonJustPress(0, 0), just[frame]);
        if (frame > 0) {
            EXPECT_EQ(m_reader.GetButtonState(0, 1), held[frame - 1]);
            EXPECT_EQ(m_reader.GetButtonJustPress(0, 1), just[frame - 1]);
        }
        // The hold history is written 0 every frame.
        EXPECT_EQ(m_reader.GetButtonHold(0, 0, 30), 0);
    }
    // framesAgo 4 is the first frame; reads wrap at 120 and take framesAgo as 16 bits.
    EXPECT_EQ(m_reader.GetButtonJustPress(0, 4), PAD_A);
    // 124 wraps to 4, the same entry as the read above.
    EXPECT_EQ(m_reader.GetButtonJustPress(0, 124), PAD_A);
    EXPECT_EQ(m_reader.GetButtonState(0, 120), m_reader.GetButtonState(0, 0));
    // Cut to 16 bits, 65538 becomes 2, which is frame 2, the last one with A held. Without the
    // cut, 65538 modulo 120 would be 18, a frame not yet written.
    EXPECT_EQ(m_reader.GetButtonState(0, 65536 + 2), PAD_A);
    // After 120 more frames the first frame's entry is gone.
    for (int frame = 0; frame < 120; ++frame) m_reader.Update();
    // The button has been up since frame 3, so the 120 updates wrote empty words over the whole
    // ring; a PAD_A found here would be a stale entry.
    for (int ago = 0; ago < 120; ++ago) ASSERT_EQ(m_reader.GetButtonJustPress(0, ago), 0) << ago;
}

// Checks one input at a time and lets it go before the next, so an expected word never contains
// bits left from an earlier case. Controller input goes to pad 1 rather than pad 0, which shows
// that it does not spill onto the other pad.
TEST_F(PadReaderTest, PadButtonsFromPadsAndFromBothKeyboardPlayers) {
    AddPads(2);
    m_reader.Init();
    struct PadCase {
        int button;  // SDL controller button, or -1 for an axis
        int axis;
        int value;
        std::uint16_t word;
    };
    // The left stick doubles as the direction pad. Stick clicks, the right stick and the triggers
    // are expected to give no bit.
    const PadCase padCases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, PAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 0, PAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, PAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, PAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_START, -1, 0, PAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, -1, 0, PAD_SELECT},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, 0, PAD_L1},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, 0, PAD_R1},
        {SDL_CONTROLLER_BUTTON_A, -1, 0, PAD_A},
        {SDL_CONTROLLER_BUTTON_B, -1, 0, PAD_B},
        {SDL_CONTROLLER_BUTTON_X, -1, 0, PAD_X},
        {SDL_CONTROLLER_BUTTON_Y, -1, 0, PAD_Y},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, -1, 0, 0},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, -1, 0, 0},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, -32768, PAD_UP},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, 32767, PAD_DOWN},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, -32768, PAD_LEFT},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, 32767, PAD_RIGHT},
        {-1, SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0},
        {-1, SDL_CONTROLLER_AXIS_RIGHTY, -32768, 0},
        {-1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0},
        {-1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 0},
    };
    for (const PadCase& c : padCases) {
        // Builds a distinct number per case: button B gives 1 * 100 - 1 = 99, and the left stick's
        // Y axis gives -100 + 1 = -99.
        SCOPED_TRACE(c.button * 100 + c.axis);
        if (c.button >= 0)
            m_pads[1]->Button(c.button, true);
        else
            m_pads[1]->Axis(c.axis, c.value);
        m_reader.Update();
        EXPECT_EQ(m_reader.GetButtonState(1, 0), c.word);
        EXPECT_EQ(m_reader.GetButtonState(0, 0), 0);
        // A trigger rests at raw -32768, since raw 0 means half pressed, while a stick rests at 0.
        // The comparison covers both triggers because the right one follows the left in SDL's
        // enum.
        if (c.button >= 0)
            m_pads[1]->Button(c.button, false);
        else
            m_pads[1]->Axis(c.axis, c.axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? -32768 : 0);
        m_reader.Update();
    }

    // With two pads, pads 2 and 3 are keyboard players 0 and 1.
    struct KeyCase {
        SDL_Keycode key;
        SDL_Scancode scancode;
        int pad;
        std::uint16_t word;
    };
    // A pad of -1 equals none of the pad numbers 0 to 3 in the loop below, so such a row expects
    // zero on all four.
    const KeyCase keyCases[] = {
        {SDLK_w, SDL_SCANCODE_W, 2, PAD_UP},
        {SDLK_s, SDL_SCANCODE_S, 2, PAD_DOWN},
        {SDLK_a, SDL_SCANCODE_A, 2, PAD_LEFT},
        {SDLK_d, SDL_SCANCODE_D, 2, PAD_RIGHT},
        {SDLK_u, SDL_SCANCODE_U, 2, PAD_A},
        {SDLK_o, SDL_SCANCODE_O, 2, PAD_B},
        {SDLK_j, SDL_SCANCODE_J, 2, PAD_X},
        {SDLK_l, SDL_SCANCODE_L, 2, PAD_Y},
        {SDLK_m, SDL_SCANCODE_M, 2, PAD_START},
        {SDLK_n, SDL_SCANCODE_N, 2, PAD_SELECT},
        {SDLK_8, SDL_SCANCODE_8, 2, PAD_L1},
        {SDLK_9, SDL_SCANCODE_9, 2, PAD_R1},
        {SDLK_UP, SDL_SCANCODE_UP, 3, PAD_UP},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 3, PAD_DOWN},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 3, PAD_LEFT},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 3, PAD_RIGHT},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, 3, PAD_A},
        {SDLK_KP_6, SDL_SCANCODE_KP_6, 3, PAD_B},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, 3, PAD_X},
        {SDLK_KP_3, SDL_SCANCODE_KP_3, 3, PAD_Y},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 3, PAD_START},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 3, PAD_SELECT},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, 3, PAD_L1},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 3, PAD_R1},
        // Keys outside both tables reach no pad.
        {SDLK_e, SDL_SCANCODE_E, -1, 0},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, -1, 0},
    };
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.key);
        PushKey(c.key, c.scancode, true);
        m_reader.Update();
        // All four pads are compared, so a key that reached both keyboard players would fail even
        // if its own pad were right.
        for (int pad = 0; pad < 4; ++pad) {
            EXPECT_EQ(m_reader.GetButtonState(pad, 0), pad == c.pad ? c.word : 0) << "pad " << pad;
            // The just-pressed word equals the held word because the previous key was released and
            // a frame passed after it.
            EXPECT_EQ(m_reader.GetButtonJustPress(pad, 0), pad == c.pad ? c.word : 0) << "pad " << pad;
        }
        PushKey(c.key, c.scancode, false);
        m_reader.Update();
    }
}

// A removed controller must not leave its last buttons behind, and the pads that move to other
// numbers must bring their history along.
TEST_F(PadReaderTest, PadUnpluggedMidPressReadsReleased) {
    AddPads(2);
    m_reader.Init();
    m_pads[0]->Button(SDL_CONTROLLER_BUTTON_A, true);
    m_pads[1]->Button(SDL_CONTROLLER_BUTTON_B, true);
    m_reader.Update();
    // Makes sure the press was seen before the unplug; without it the later zeros would prove
    // nothing.
    ASSERT_EQ(m_reader.GetButtonJustPress(0, 0), PAD_A);
    m_pads[0]->Unplug();
    // The other pad moves up to pad 0 still holding B, without a second press.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        m_reader.Update();
        EXPECT_EQ(m_reader.GetButtonState(0, 0), PAD_B);
        // B was pressed while its pad was number 1. Comparing it with pad 0's own earlier word,
        // PAD_A, would wrongly report a fresh press.
        EXPECT_EQ(m_reader.GetButtonJustPress(0, 0), 0);
        EXPECT_TRUE(m_reader.IsConnected(0));
        EXPECT_FALSE(m_reader.IsConnected(1));
        // One controller left plus two keyboard players.
        EXPECT_EQ(m_reader.GetPlayerCount(), 3);
    }
    // Pad 0 now passes to keyboard player 0, who holds nothing, so B disappears although its
    // button was never released.
    m_pads[1]->Unplug();
    m_reader.Update();
    EXPECT_EQ(m_reader.GetButtonState(0, 0), 0);
    EXPECT_EQ(m_reader.GetButtonJustPress(0, 0), 0);
    EXPECT_TRUE(m_reader.IsKeyboard(0));
}

namespace {

// One step of a hot-plug case.
struct Step {
    // kInit to kFrame act on the test's devices or the reader; kHeld and kJust compare a word of
    // the latest frame.
    enum Op { kInit, kAttach, kUnplug, kButton, kKey, kFrame, kHeld, kJust } op;
    int a = 0;  // pad slot of the test, key, or pad number
    int b = 0;  // SDL button, key down, or the expected word
};
// These builders let a case read as a script; fields not given stay 0.
Step Init() { return {Step::kInit}; }
Step Attach(int slot) { return {Step::kAttach, slot}; }
Step Unplug(int slot) { return {Step::kUnplug, slot}; }
// There is no step that releases a button: a held button ends by unplugging its pad.
Step Press(int slot, int button) { return {Step::kButton, slot, button}; }
Step Key(char key, bool down) { return {Step::kKey, key, down ? 1 : 0}; }
Step Frame() { return {Step::kFrame}; }
Step Held(int pad, int word) { return {Step::kHeld, pad, word}; }
Step Just(int pad, int word) { return {Step::kJust, pad, word}; }

}  // namespace

// Slots name the test's own devices, while Held and Just take the reader's pad numbers, and the
// two can differ. In the swapped case slot 1 is plugged back in first and becomes pad 0, so its B
// is expected there, as a new press.
TEST_F(PadReaderTest, PadsPluggedInOrOutAreReadRightInTheNextFrame) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // In the fifth-pad case slot 4 takes the number that slot 2 gave up, and its Y, down all
    // along, counts as just pressed on arrival. In the keyboard case W moves from pad 0 to pad 1
    // when a controller arrives and back when it leaves, staying held with no new press either
    // time.
    const Case cases[] = {
        {"a pad attached after start-up",
         {Init(), Frame(), Held(0, 0), Attach(0), Press(0, SDL_CONTROLLER_BUTTON_A), Frame(), Held(0, PAD_A),
          Just(0, PAD_A), Frame(), Just(0, 0)}},
        {"two pads swapped",
         {Attach(0),
          Attach(1),
          Init(),
          Press(0, SDL_CONTROLLER_BUTTON_A),
          Press(1, SDL_CONTROLLER_BUTTON_B),
          Frame(),
          Held(0, PAD_A),
          Held(1, PAD_B),
          Unplug(0),
          Unplug(1),
          Frame(),
          Attach(1),
          Attach(0),
          Press(0, SDL_CONTROLLER_BUTTON_A),
          Press(1, SDL_CONTROLLER_BUTTON_B),
          Frame(),
          Held(0, PAD_B),
          Held(1, PAD_A),
          Just(0, PAD_B),
          Just(1, PAD_A)}},
        {"a fifth pad ignored until a user is free",
         {Attach(0), Attach(1), Attach(2), Attach(3), Init(), Attach(4), Press(4, SDL_CONTROLLER_BUTTON_Y),
          Frame(), Held(0, 0), Held(1, 0), Held(2, 0), Held(3, 0), Unplug(2), Frame(), Held(2, PAD_Y),
          Just(2, PAD_Y)}},
        {"a keyboard player and a pad on one pad number",
         {Init(), Key('W', true), Frame(), Held(0, PAD_UP), Attach(0), Press(0, SDL_CONTROLLER_BUTTON_B),
          Frame(), Held(0, PAD_B), Held(1, PAD_UP), Just(1, 0), Unplug(0), Frame(), Held(0, PAD_UP),
          Just(0, 0), Key('W', false), Frame(), Held(0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scoped to the case, so its pads are detached before the next case starts. They are
        // declared before the reader and therefore outlive it.
        std::unique_ptr<VirtualPad> pads[5];
        CQzPadReader reader;
        int index = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(index++));
            switch (step.op) {
                case Step::kInit: reader.Init(); break;
                // The new pad is built before the old one in the slot is destroyed. In the cases
                // that reuse a slot the old one is already unplugged, so its destructor does
                // nothing.
                case Step::kAttach: pads[step.a] = std::make_unique<VirtualPad>(); break;
                case Step::kUnplug: pads[step.a]->Unplug(); break;
                case Step::kButton: pads[step.a]->Button(step.b, true); break;
                case Step::kKey: PushKey(static_cast<char>(step.a), step.b != 0); break;
                case Step::kFrame: reader.Update(); break;
                case Step::kHeld:
                    EXPECT_EQ(reader.GetButtonState(step.a, 0), step.b) << "pad " << step.a;
                    break;
                case Step::kJust:
                    EXPECT_EQ(reader.GetButtonJustPress(step.a, 0), step.b) << "pad " << step.a;
                    break;
            }
        }
    }
}

// Out-of-range numbers must give the neutral answers, not a neighbour's data.
TEST_F(PadReaderTest, PadNumbersOutsideTheFourPadsAreRefused) {
    // Before Init nothing is mapped.
    EXPECT_EQ(m_reader.GetPlayerCount(), 0);
    EXPECT_FALSE(m_reader.IsKeyboard(0));
    EXPECT_EQ(m_reader.GetButtonState(0, 0), 0);
    // An update before Init has to be harmless too.
    m_reader.Update();

    AddPads(4);
    m_reader.Init();
    for (auto& pad : m_pads) pad->Button(SDL_CONTROLLER_BUTTON_A, true);
    m_reader.Update();
    // With A down on all four pads, a refused number that was clamped or wrapped onto a real pad
    // would return PAD_A instead of 0.
    ASSERT_EQ(PadsHolding(PAD_A), (std::vector<int>{0, 1, 2, 3}));
    // -1 and 4 lie just outside the range; the int limits would overflow if a pad number were
    // scaled or offset before the range check.
    for (int pad : {-1, 4, 5, 100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(pad);
        EXPECT_EQ(m_reader.GetButtonState(pad, 0), 0);
        EXPECT_EQ(m_reader.GetButtonJustPress(pad, 0), 0);
        EXPECT_EQ(m_reader.GetButtonHold(pad, 0, 1), 0);
        EXPECT_FALSE(m_reader.IsConnected(pad));
        EXPECT_FALSE(m_reader.IsKeyboard(pad));
        EXPECT_EQ(m_reader.GetDeviceIndex(pad), -1);
    }
}

TEST_F(PadReaderTest, InputManagerTestsPadZeroOfTheOnePadReader) {
    AddPads(1);
    Win::CQzInputManager manager;
    manager.Init(nullptr);
    // The manager hands out the shared instance, not the fixture's m_reader, which stays
    // uninitialised in this test.
    EXPECT_EQ(manager.GetPadReader(), CQzPadReader::GetInstance());
    m_pads[0]->Button(SDL_CONTROLLER_BUTTON_START, true);
    manager.Update();
    EXPECT_TRUE(manager.IsPress(PAD_START));
    // One matching bit is enough: START is down and A is not, yet the combined mask answers true.
    EXPECT_TRUE(manager.IsJustPress(PAD_START | PAD_A));
    EXPECT_FALSE(manager.IsPress(PAD_A));
    // The hold history stays 0, so a button that is down still does not count as held.
    EXPECT_FALSE(manager.IsHold(PAD_START));
    manager.Update();
    EXPECT_TRUE(manager.IsPress(PAD_START));
    // START is still down from the previous frame, so the second update ends its just-pressed
    // state.
    EXPECT_FALSE(manager.IsJustPress(PAD_START));
    manager.Term();
    // The pad reader lives on; its devices go with SDL.
    CQzPadReader::GetInstance()->GetDeviceManager()->Term();
}

// ReadEntry turns given readings into words without a device, so this test needs neither SDL nor
// the fixture.
TEST(JoyPadReader, ReadingsBecomeStickAndButtonWords) {
    mox::JoystickCaps caps;
    caps.manufacturerId = 1;
    // An axis runs from 0 to 65535, and its ends come out as -127 and 127.
    caps.xMax = caps.yMax = 65535;
    struct Case {
        const char* what;
        std::uint32_t buttons, x, y, pov;
        std::uint16_t word;
        int rawX, rawY;
    };
    const std::uint32_t centre = 32768;
    // Bit n of buttons is button n + 1, so 0x011 is buttons 1 and 5. pov is an angle in hundredths
    // of a degree clockwise from up: 4500 is up-right, 0 is up, and 0xFFFF is the centred hat. In
    // the dead-zone row 9000 / 32768 * 127 is about 34.9 and reads 34: the raw value is reported
    // but sets no direction. The hat sets direction bits and leaves x and y at 0.
    const Case cases[] = {
        {"centred", 0, centre, centre, 0xFFFF, 0, 0, 0},
        {"buttons 1 and 5", 0x011, centre, centre, 0xFFFF, PAD_A | PAD_BTN5, 0, 0},
        {"buttons 7 to 12", 0xFC0, centre, centre, 0xFFFF,
         PAD_L1 | PAD_R1 | PAD_START | PAD_SELECT | PAD_BTN11 | PAD_BTN12, 0, 0},
        {"stick left and up", 0, 0, 0, 0xFFFF, PAD_LEFT | PAD_UP, -127, -127},
        {"stick right and down", 0, 65535, 65535, 0xFFFF, PAD_RIGHT | PAD_DOWN, 127, 127},
        {"inside the dead zone", 0, 32768 + 9000, centre, 0xFFFF, 0, 34, 0},
        {"hat up", 0, centre, centre, 0, PAD_UP, 0, 0},
        {"hat up-right", 0, centre, centre, 4500, PAD_UP | PAD_RIGHT, 0, 0},
        {"hat right", 0, centre, centre, 9000, PAD_RIGHT, 0, 0},
        {"hat down-left", 0, centre, centre, 22500, PAD_DOWN | PAD_LEFT, 0, 0},
        {"hat up-left", 0, centre, centre, 31500, PAD_UP | PAD_LEFT, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mox::JoystickPosition position;
        position.buttons = c.buttons;
        position.x = c.x;
        position.y = c.y;
        position.pov = c.pov;
        const CQzJoyPadReader::Entry entry = CQzJoyPadReader::ReadEntry(caps, position);
        EXPECT_EQ(entry.buttons, c.word);
        EXPECT_EQ(entry.x, c.rawX);
        EXPECT_EQ(entry.y, c.rawY);
    }
    // An empty range reads centred instead of dividing by zero.
    mox::JoystickCaps empty;
    mox::JoystickPosition position;
    position.x = position.y = 5;
    EXPECT_EQ(CQzJoyPadReader::ReadEntry(empty, position).buttons, 0);
}

// Two frames are recorded, first button 0 alone, then the same button with the hat pushed
// up-right, so that held, just-pressed and hold words all differ.
TEST_F(PadReaderTest, JoystickReaderRingFollowsAPlainJoystick) {
    VirtualPad stick(false);
    ASSERT_TRUE(stick.IsAttached());
    // The stick was attached last and should have the highest index. If that is not 0, reads of
    // joystick 0 would belong to another device, so the test is skipped.
    const int index = SDL_NumJoysticks() - 1;
    if (index > 0) GTEST_SKIP() << "another joystick holds joystick 0";
    CQzJoyPadReader reader;
    EXPECT_TRUE(reader.IsConnected(0));
    EXPECT_FALSE(reader.IsConnected(1));
    EXPECT_FALSE(reader.IsConnected(-1));
    stick.Button(0, true);
    reader.Update();
    stick.Hat(SDL_HAT_RIGHTUP);
    reader.Update();
    EXPECT_EQ(reader.GetButtonState(0, 0), PAD_A | PAD_UP | PAD_RIGHT);
    EXPECT_EQ(reader.GetButtonJustPress(0, 0), PAD_UP | PAD_RIGHT);
    EXPECT_EQ(reader.GetButtonJustPress(0, 1), PAD_A);
    // A hold over two frames keeps the bits down in both: A was, the hat directions were there for
    // one frame.
    EXPECT_EQ(reader.GetButtonHold(0, 0, 2), PAD_A);
    // Over zero frames there is nothing to clear a bit, so all 16 remain set.
    EXPECT_EQ(reader.GetButtonHold(0, 0, 0), 0xFFFF);
    // The ring holds 121 frames.
    EXPECT_EQ(reader.GetButtonState(0, 121), reader.GetButtonState(0, 0));
    // A joystick that is not there reads as nothing pressed, both for number 1 and for the far
    // larger 7.
    EXPECT_EQ(reader.GetButtonState(1, 0), 0);
    EXPECT_EQ(reader.GetButtonState(7, 0), 0);
    // Button and hat are still set when the stick goes, so the zero afterwards comes from the
    // missing device and not from a release.
    stick.Unplug();
    reader.Update();
    EXPECT_EQ(reader.GetButtonState(0, 0), 0);
}

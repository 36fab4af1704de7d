// The input script functions through the VM: local pads from the pad reader, the synchronised keys
// while online, negative and out-of-range pad numbers, and the neutral answers without an input
// manager.
#include "InputTestSupport.h"
#include "ScriptVm.h"

#include "../support/FakeGameManager.h"
#include "IQzInputManager.h"
#include "QzPadReader.h"
#include "bind/SQ_Bind.h"
#include "net/GameNetworkDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZW;
using inputtest::VirtualPad;

namespace {

// An input manager that hands out the test's pad reader.
class TestInputManager : public IQzInputManager {
public:
    explicit TestInputManager(IQzPadReader* reader) : m_reader(reader) {}
    void Init(IQzGameManager*) override {}
    void Term() override {}
    void Update() override {}
    bool IsPress(std::uint16_t) override { return false; }
    bool IsJustPress(std::uint16_t) override { return false; }
    bool IsHold(std::uint16_t) override { return false; }
    IQzPadReader* GetPadReader() override { return m_reader; }

private:
    IQzPadReader* m_reader;
};

class InputGameManager : public testsupport::FakeGameManager {
public:
    explicit InputGameManager(IQzInputManager* input) : m_input(input) {}
    IQzInputManager* GetInputManager() override { return m_input; }

private:
    IQzInputManager* m_input;
};

class InputScriptFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sdl.IsUp()) << SDL_GetError();
        *SGameNetKeyBuffer::GetInstance() = SGameNetKeyBuffer();
    }
    void TearDown() override { *SGameNetKeyBuffer::GetInstance() = SGameNetKeyBuffer(); }

    std::string Eval(const std::string& expression) { return m_vm.Eval(expression); }

    struct Case {
        const char* expression;
        const char* value;
    };
    void ExpectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expression);
            EXPECT_EQ(Eval(c.expression), c.value);
        }
    }

    inputtest::SdlInput m_sdl;
    inputtest::ScriptVm m_vm;
};

}  // namespace

TEST_F(InputScriptFunctionsTest, PadsAreLocalOrSynchronised) {
    VirtualPad pad;
    Win::CQzPadReader reader;
    reader.Init();
    TestInputManager input(&reader);
    InputGameManager manager(&input);
    Sample::SQ_Bind(&manager, nullptr);

    // Pad 0 holds A for two frames; pads 1 and 2 are the keyboard players.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    reader.Update();
    EXPECT_EQ(Eval("SQ_IsPressJustButton(0, 0x10)"), "true");
    reader.Update();
    ExpectAll({
        {"SQ_IsPressButton(0, 0x10)", "true"},
        {"SQ_IsPressJustButton(0, 0x10)", "false"},
        {"SQ_IsPressButton(-1, 0x10)", "true"},
        {"SQ_GetButtonState(-7)", "16"},
        {"SQ_IsPressButton(2, 0x10)", "false"},
        {"SQ_IsPressButton(5, 0xFFFF)", "false"},
        {"SQ_GetButtonState(5)", "0"},
        // Masks are compared in their low 16 bits.
        {"SQ_IsPressButton(0, 0x10010)", "true"},
        {"SQ_IsPressButton(0, 0x10000)", "false"},
        {"SQ_IsConnected(0)", "true"},
        {"SQ_IsConnected(1)", "false"},
        {"SQ_IsConnected(-1)", "false"},
        {"SQ_IsConnected(4)", "false"},
        {"SQ_IsKeyboard(0)", "false"},
        {"SQ_IsKeyboard(1)", "true"},
        {"SQ_IsKeyboard(-1)", "false"},
        {"SQ_GetLocalPlayerCount()", "3"},
    });

    // Online: pad 0 held X in both frames, player 2 pressed B in this one.
    SGameNetKeyBuffer& keys = *SGameNetKeyBuffer::GetInstance();
    keys.Key[0] = {PAD_X, PAD_X};
    keys.Key[2] = {PAD_B, 0};
    keys.Key[3] = {0xFFFF, 0};
    keys.IsOnline = 1;
    ExpectAll({
        {"SQ_IsPressButton(0, 0x40)", "true"},
        {"SQ_IsPressJustButton(0, 0x40)", "false"},
        {"SQ_IsPressButton(0, 0x10)", "false"},
        // A negative pad still reads the local pad 0.
        {"SQ_IsPressButton(-1, 0x10)", "true"},
        {"SQ_GetButtonState(-1)", "16"},
        // Player 2 has no local pad: the synchronised key answers.
        {"SQ_IsPressButton(2, 0x20)", "true"},
        {"SQ_IsPressJustButton(2, 0x20)", "true"},
        {"SQ_GetButtonState(2)", "32"},
        {"SQ_GetButtonState(3)", "65535"},
        // Beyond the four players nothing is read.
        {"SQ_IsPressButton(5, 0xFFFF)", "false"},
        {"SQ_IsPressJustButton(4, 0xFFFF)", "false"},
        {"SQ_GetButtonState(4)", "0"},
        // Connection and keyboard answers never come from the key buffer.
        {"SQ_IsConnected(0)", "true"},
        {"SQ_IsConnected(2)", "false"},
        {"SQ_IsKeyboard(2)", "true"},
    });
}

TEST_F(InputScriptFunctionsTest, WithoutAnInputManagerNothingIsPressed) {
    testsupport::FakeGameManager manager;
    Sample::SQ_Bind(&manager, nullptr);
    ExpectAll({
        {"SQ_IsPressButton(0, 0xFFFF)", "false"},
        {"SQ_IsPressJustButton(0, 0xFFFF)", "false"},
        {"SQ_GetButtonState(0)", "0"},
        {"SQ_IsConnected(0)", "false"},
        {"SQ_IsKeyboard(0)", "false"},
        {"SQ_GetLocalPlayerCount()", "0"},
    });
    // The synchronised keys still answer while online.
    SGameNetKeyBuffer::GetInstance()->Key[1] = {PAD_START, 0};
    SGameNetKeyBuffer::GetInstance()->IsOnline = 1;
    EXPECT_EQ(Eval("SQ_GetButtonState(1)"), "16384");
}

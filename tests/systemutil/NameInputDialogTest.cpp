// The modal name-input dialog on the test's X server: SDL text and key events are pushed while the
// dialog runs (from its view, each frame being drawn), and the scripts read the dialog's text.
#include "IGameControl.h"
#include "NameInputDialog.h"
#include "ScriptVm.h"

#include "../support/ScratchDir.h"
#include "bind/SQ_Bind.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Sample;

namespace {

// The dialog font of the tests: ASCII, three hiragana and one ideograph.
std::string FontText() {
    std::string text = "info face=\"Test\" size=30\ncommon lineHeight=30 pages=1\n";
    for (int c = 0x20; c < 0x7F; ++c) text += "char id=" + std::to_string(c) + " x=0 y=0 width=8\n";
    for (int c : {0x3042, 0x3044, 0x304B, 0x5C71}) text += "char id=" + std::to_string(c) + " x=0 y=0 width=8\n";
    return text;
}

// One pushed event: text typed, or a key (SDLK_...), or a window close, or the input method's
// text being composed.
struct Input {
    std::string text;
    SDL_Keycode key = SDLK_UNKNOWN;
    bool close = false;
    bool compose = false;
};
Input Text(const char* text) { return {text}; }
Input Key(SDL_Keycode key) { return {"", key}; }
Input Composing(const char* text) { return {text, SDLK_UNKNOWN, false, true}; }

void Push(const Input& input) {
    SDL_Event event{};
    if (input.close) {
        event.type = SDL_QUIT;
    } else if (input.compose) {
        event.type = SDL_TEXTEDITING;
        std::strncpy(event.edit.text, input.text.c_str(), sizeof event.edit.text - 1);
    } else if (input.key != SDLK_UNKNOWN) {
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = input.key;
    } else {
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, input.text.c_str(), sizeof event.text.text - 1);
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Pushes the inputs when the first frame is drawn (or one batch of them each frame); ends a dialog
// that is still open after many frames with Escape, so a fault cannot hang the test. Keeps every
// composition a frame showed.
class PushingView : public INameInputView {
public:
    explicit PushingView(std::vector<Input> inputs) : m_batches{std::move(inputs)} {}
    explicit PushingView(std::vector<std::vector<Input>> batches) : m_batches(std::move(batches)) {}
    void Draw(QZW::QzWindowHandle, const std::u16string& title, const std::u16string&,
              const std::u16string& composition) override {
        if (frames == 0) {
            titleSeen = title;
            openSeen = GetGameControl()->GetSystemUtil()->IsOpenDialog();
        }
        if (!composition.empty()) compositionsSeen.push_back(composition);
        if (static_cast<std::size_t>(frames) < m_batches.size())
            for (const Input& input : m_batches[static_cast<std::size_t>(frames)]) Push(input);
        if (++frames == 200) Push(Key(SDLK_ESCAPE));
    }
    int frames = 0;
    bool openSeen = false;
    std::u16string titleSeen;
    std::vector<std::u16string> compositionsSeen;

private:
    std::vector<std::vector<Input>> m_batches;
};

class NameInputDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "the dialog needs an X display (run_tests.sh starts Xvfb)";
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("dialog test", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        g_DialogOwner = m_window;
        m_temp.Write("USRDIR/font/koduka_gosiL30.fnt", FontText());
        ASSERT_EQ(chdir(m_temp.Path().c_str()), 0);
        SQ_Bind(nullptr, GetGameControl());
    }
    void TearDown() override {
        GetGameControl()->SetLanguage(0);
        SetNameInputView(nullptr);
        g_DialogOwner = nullptr;
        if (m_window != nullptr) SDL_DestroyWindow(m_window);
        SDL_Quit();
    }

    // Opens the dialog from a script with the view pushing the inputs; the dialog text afterwards.
    std::string RunDialog(const std::string& text, int maxLength, PushingView& view) {
        SetNameInputView(&view);
        const std::string printed =
            m_vm.Eval("(SQ_OpenKeyboardDialog(\"Name\", \"" + text + "\", " + std::to_string(maxLength) +
                      ") == null) + \"|\" + SQ_IsOpenDialog() + \"|\" + SQ_GetKeyboardDialogText()");
        SetNameInputView(nullptr);
        EXPECT_TRUE(view.openSeen);
        EXPECT_LT(view.frames, 200) << "the dialog did not end by its inputs";
        const std::string prefix = "true|false|";
        EXPECT_EQ(printed.compare(0, prefix.size(), prefix), 0) << printed;
        return printed.substr(std::min(prefix.size(), printed.size()));
    }
    std::string RunDialog(const std::string& text, int maxLength, std::vector<Input> inputs) {
        PushingView view(std::move(inputs));
        return RunDialog(text, maxLength, view);
    }

    inputtest::ScriptVm m_vm;
    testsupport::ScratchDir m_temp;
    SDL_Window* m_window = nullptr;
};

}  // namespace

TEST_F(NameInputDialogTest, OkTakesTheFilteredTextCancelKeepsTheGivenOne) {
    struct Case {
        const char* name;
        const char* text;  // given by the script
        int maxLength;
        int languageIndex;
        std::vector<Input> inputs;
        const char* expected;
    };
    const Case cases[] = {
        {"ok", "", 16, 0, {Text("Ab"), Text("\xE5\xB1\xB1"), Text("c"), Key(SDLK_RETURN)}, "Abc"},
        {"keypad enter", "Kei", 16, 0, {Text("ko"), Key(SDLK_KP_ENTER)}, "Keiko"},
        {"cancel", "Kei", 16, 0, {Text("xyz"), Key(SDLK_ESCAPE)}, "Kei"},
        {"length limit", "", 4, 0, {Text("ab"), Text("cdef"), Text("g"), Key(SDLK_RETURN)}, "abcd"},
        // A character of two units does not fit one unit left.
        {"pair at the limit", "ab", 3, 0, {Text("\xF0\x9F\x98\x80"), Text("c"), Key(SDLK_RETURN)}, "abc"},
        {"given text over the limit", "abcdef", 3, 0, {Key(SDLK_RETURN)}, "abc"},
        {"backspace",
         "",
         16,
         0,
         {Text("ab\xE3\x81\x82\xF0\x9F\x98\x80"), Key(SDLK_BACKSPACE), Key(SDLK_BACKSPACE), Text("d"),
          Key(SDLK_RETURN)},
         "abd"},
        {"backspace on empty", "", 16, 0, {Key(SDLK_BACKSPACE), Text("x"), Key(SDLK_RETURN)}, "x"},
        // Characters the dialog font lacks, and the pad-button symbols, become U+FF0A.
        {"missing glyphs",
         "",
         16,
         0,
         {Text("a\xE2\x98\x85\xE3\x81\x84\xE2\x91\xA0"), Key(SDLK_RETURN)},
         "a\xEF\xBC\x8A\xE3\x81\x84\xEF\xBC\x8A"},
        // Language code 4 (index 2) keeps ideographs.
        {"chinese", "", 16, 2, {Text("A\xE5\xB1\xB1"), Key(SDLK_RETURN)}, "A\xE5\xB1\xB1"},
        {"no limit",
         "",
         0,
         0,
         {Text(std::string(20, 'n').c_str()), Text("m"), Key(SDLK_RETURN)},
         "nnnnnnnnnnnnnnnnnnnnm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetGameControl()->SetLanguage(c.languageIndex);
        EXPECT_EQ(RunDialog(c.text, c.maxLength, c.inputs), c.expected);
    }
}

TEST_F(NameInputDialogTest, ClosingTheWindowCancelsAndIsHandedBack) {
    PushingView view(std::vector<Input>{Text("xx"), Input{"", SDLK_UNKNOWN, true}});
    EXPECT_EQ(RunDialog("Kei", 8, view), "Kei");
    EXPECT_EQ(view.titleSeen, u"Name");
    // The close request waits in the queue for the game's own loop.
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
}

TEST_F(NameInputDialogTest, WithoutTheFontOnlyTheButtonSymbolsAreReplaced) {
    std::filesystem::remove(m_temp.Path() / "USRDIR/font/koduka_gosiL30.fnt");
    EXPECT_EQ(RunDialog("", 16, {Text("a\xE2\x98\x85\xE2\x91\xA3"), Key(SDLK_RETURN)}),
              "a\xE2\x98\x85\xEF\xBC\x8A");
}

TEST_F(NameInputDialogTest, TheInputMethodsCompositionIsShownUntilTextIsTyped) {
    PushingView view(std::vector<std::vector<Input>>{
        {Text("a"), Composing("k")},
        {Composing("ka")},
        {Text("\xE3\x81\x8B")},
        {Key(SDLK_RETURN)},
    });
    EXPECT_EQ(RunDialog("", 16, view), "a\xE3\x81\x8B");
    EXPECT_EQ(view.compositionsSeen, (std::vector<std::u16string>{u"k", u"ka"}));
}

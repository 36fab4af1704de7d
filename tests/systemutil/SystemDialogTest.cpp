// The game control's language codes and the system utility's message boxes, answered by the
// scripted dialog backend, directly and from scripts.
#include "IGameControl.h"
#include "ScriptVm.h"

#include "bind/SQ_Bind.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Sample;

namespace {

// The dialog backend's lines of captured output (the debug output goes there too).
std::string DialogLines(const std::string& output) {
    std::string kept;
    for (std::size_t at = 0; at < output.size();) {
        std::size_t end = output.find('\n', at);
        end = end == std::string::npos ? output.size() : end + 1;
        const std::string line = output.substr(at, end - at);
        if (line.rfind("MessageBox [", 0) == 0 || line.rfind("NameInput [", 0) == 0) kept += line;
        at = end;
    }
    return kept;
}

}  // namespace

TEST(GameControl, LanguageIndicesGiveTheirCodes) {
    IGameControl* control = GetGameControl();
    EXPECT_EQ(control, GetGameControl());
    EXPECT_EQ(g_Language, 2);
    struct Case {
        int index;
        int code;
    };
    // Indices outside 0..3 keep the code.
    for (const Case& c :
         {Case{2, 4}, Case{5, 4}, Case{-1, 4}, Case{1, 1}, Case{3, 3}, Case{0, 2}, Case{4, 2}}) {
        control->SetLanguage(c.index);
        EXPECT_EQ(g_Language, c.code) << c.index;
    }
}

TEST(SystemDialogs, AnswersGiveTheButtonAndTheResultDirectlyAndToScripts) {
    struct Case {
        int kind;
        const char* answer;  // the scripted backend's word for this box
        int returned;
        int result;
    };
    const Case cases[] = {
        {3, "no", 6, 1},
        {3, "yes", 5, 0},
        {2, "cancel", 1, 2},
        {4, "cancel", 1, 2},
        {4, "no", 6, 1},
        {2, "ok", 0, 0},
        {0, "ok", 0, 0},
        {7, "ok", 0, 0},
        // A box closed without a button (an answer it does not offer) counts as its Cancel, or No
        // for a Yes/No box; the result never keeps the previous answer.
        {2, "yes", 1, 2},
        {3, "ok", 6, 1},
        {1, "cancel", 0, 0},
    };
    std::string script;
    for (const Case& c : cases) script += std::string(c.answer) + ",";
    script += "ok,";  // the error box
    // The boxes and name-input dialogs opened by scripts below (the backend is the process's first).
    script += "no,yes,cancel,ok,ok";
    ASSERT_EQ(setenv("QZ_DIALOG_SCRIPT", script.c_str(), 1), 0);

    ISystemUtilControl* util = GetGameControl()->GetSystemUtil();
    EXPECT_EQ(util->GetDialogResult(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.answer);
        testing::internal::CaptureStderr();
        EXPECT_EQ(util->OpenSystemDialog("Save?", c.kind), c.returned);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "MessageBox [System Dialog] Save?\n");
        EXPECT_EQ(util->GetDialogResult(), c.result);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(util->OpenErrorDialog(0x8001001F), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "MessageBox [Error] Error(8001001f)\n");
    EXPECT_FALSE(util->IsOpenDialog());

    // From scripts.
    inputtest::ScriptVm vm;
    SQ_Bind(nullptr, GetGameControl());
    testing::internal::CaptureStderr();
    EXPECT_EQ(vm.Eval("(SQ_OpenSystemDialog(\"Quit?\", 3) == null) + \" \" + SQ_GetDialogResult()"),
              "true 1");
    EXPECT_EQ(
        vm.Eval(
            "(SQ_OpenErrorDialog(255) == null) + \" \" + SQ_IsOpenDialog() + \" \" + SQ_GetDialogResult()"),
        "true false 1");
    // The scripted backend answers name-input dialogs too: Cancel keeps the given text, OK takes it
    // through the name filter, and the dialog is closed afterwards.
    const std::string name =
        "(SQ_OpenKeyboardDialog(\"Name\", \"A\xE5\xB1\xB1"
        "B\", 8) == null) + \" \" + "
        "SQ_IsOpenDialog() + \" \" + SQ_GetKeyboardDialogText()";
    EXPECT_EQ(vm.Eval(name),
              "true false A\xE5\xB1\xB1"
              "B");
    EXPECT_EQ(vm.Eval(name), "true false AB");
    // A used-up script cancels.
    EXPECT_EQ(vm.Eval("SQ_OpenKeyboardDialog(\"\", \"kept\", 8) == null"), "true");
    EXPECT_EQ(vm.Eval("SQ_OpenKeyboardDialog(\"\", \"kept\", 8) == null"), "true");
    EXPECT_EQ(vm.Eval("SQ_GetKeyboardDialogText()"), "kept");
    EXPECT_EQ(DialogLines(testing::internal::GetCapturedStderr()),
              "MessageBox [System Dialog] Quit?\nMessageBox [Error] Error(ff)\nNameInput [Name] A\xE5\xB1\xB1"
              "B\n"
              "NameInput [Name] A\xE5\xB1\xB1"
              "B\nNameInput [] kept\nNameInput [] kept\n");
}

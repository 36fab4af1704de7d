// The game control's language codes and the system utility's message boxes, answered by the
// scripted dialog backend, directly and from scripts.
#include "IGameControl.h"
#include "ScriptVm.h"

#include "bind/SQ_Bind.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Sample;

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

TEST(SystemDialogs, AnswersGiveTheButtonAndTheResult) {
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
    script += "ok";  // the error box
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
}

TEST(SystemDialogs, ScriptsOpenBoxesAndReadTheResult) {
    ASSERT_EQ(setenv("QZ_DIALOG_SCRIPT", "no,yes", 1), 0);
    inputtest::ScriptVm vm;
    SQ_Bind(nullptr, GetGameControl());
    testing::internal::CaptureStderr();
    EXPECT_EQ(vm.Eval("(SQ_OpenSystemDialog(\"Quit?\", 3) == null) + \" \" + SQ_GetDialogResult()"),
              "true 1");
    EXPECT_EQ(
        vm.Eval(
            "(SQ_OpenErrorDialog(255) == null) + \" \" + SQ_IsOpenDialog() + \" \" + SQ_GetDialogResult()"),
        "true false 1");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "MessageBox [System Dialog] Quit?\nMessageBox [Error] Error(ff)\n");
}

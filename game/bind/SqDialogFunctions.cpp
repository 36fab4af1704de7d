/*
 * Forwards dialog calls from scripts to the system utility, which is looked up through the game
 * control on each call. Nothing is cached, so the functions can be registered before a game
 * control exists. Until then opening a dialog does nothing and the queries answer as if a dialog
 * had been closed with OK.
 */
#include "bind/SqDialogFunctions.h"

#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "IGameControl.h"

namespace Sample {
namespace {

// Null without a game control or a system utility.
ISystemUtilControl* SystemUtil() {
    IGameControl* control = SqGameControl();
    return control != nullptr ? control->GetSystemUtil() : nullptr;
}

}  // namespace

bool SQ_IsOpenDialog() {
    ISystemUtilControl* util = SystemUtil();
    // A missing utility reads as "not open", so a script that waits for the dialog to close goes
    // on.
    return util != nullptr && util->IsOpenDialog();
}

void SQ_OpenErrorDialog(int code) {
    if (ISystemUtilControl* util = SystemUtil()) util->OpenErrorDialog(code);
}

void SQ_OpenSystemDialog(const std::string& text, int kind) {
    if (ISystemUtilControl* util = SystemUtil()) util->OpenSystemDialog(text, kind);
}

void SQ_OpenKeyboardDialog(const std::string& title, const std::string& text, int maxLength) {
    if (ISystemUtilControl* util = SystemUtil()) util->OpenKeyboardDialog(title, text, maxLength);
}

// Without a system utility: result 0 (OK), empty text.
int SQ_GetDialogResult() {
    ISystemUtilControl* util = SystemUtil();
    return util != nullptr ? util->GetDialogResult() : ISystemUtilControl::ResultOk;
}

std::string SQ_GetKeyboardDialogText() {
    ISystemUtilControl* util = SystemUtil();
    return util != nullptr ? util->GetKeyboardDialogText() : std::string();
}

void RegisterDialogFunctions(SqFunctionRegistry& registry) {
    // The registry copies these entries, and the names are string literals, so their pointers stay
    // valid.
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_OpenErrorDialog),    QZ_SQ_FUNCTION(SQ_OpenSystemDialog),
        QZ_SQ_FUNCTION(SQ_OpenKeyboardDialog), QZ_SQ_FUNCTION(SQ_IsOpenDialog),
        QZ_SQ_FUNCTION(SQ_GetDialogResult),    QZ_SQ_FUNCTION(SQ_GetKeyboardDialogText),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample

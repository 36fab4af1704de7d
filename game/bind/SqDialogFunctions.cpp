#include "bind/SqDialogFunctions.h"

#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "standin/GameControl.h"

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
    return util != nullptr && util->IsOpenDialog();
}

// Neutral answers until the dialogs of the system utility stand: no dialog opens, result 0 (OK),
// empty text.
void SQ_OpenErrorDialog(int) {}
void SQ_OpenSystemDialog(const char*, int) {}
void SQ_OpenKeyboardDialog(const char*, const char*, int) {}
int SQ_GetDialogResult() { return 0; }
std::string SQ_GetKeyboardDialogText() { return std::string(); }

void RegisterDialogFunctions(SqFunctionRegistry& registry) {
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_OpenErrorDialog),    QZ_SQ_FUNCTION(SQ_OpenSystemDialog),
        QZ_SQ_FUNCTION(SQ_OpenKeyboardDialog), QZ_SQ_FUNCTION(SQ_IsOpenDialog),
        QZ_SQ_FUNCTION(SQ_GetDialogResult),    QZ_SQ_FUNCTION(SQ_GetKeyboardDialogText),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample

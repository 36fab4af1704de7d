#include "bind/SqInputFunctions.h"

#include "SquirrelTask.h"
#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "IQzGameManager.h"

namespace Sample {

// Neutral answers until the input manager and the network key buffer stand: no pad, no button.
bool SQ_IsPressButton(int, int) { return false; }
bool SQ_IsPressJustButton(int, int) { return false; }
int SQ_GetButtonState(int) { return 0; }
bool SQ_IsConnected(int) { return false; }
bool SQ_IsKeyboard(int) { return false; }
int SQ_GetLocalPlayerCount() { return 0; }

int SQ_GetDebugButton(int mask, int held) {
    const int word = held != 0 ? g_DebugKeyHold : g_DebugKeyTrigger;
    return mask != 0 ? word & mask : word;
}

void SQ_EscControl(bool enabled) {
    if (QZW::IQzGameManager* manager = SqGameManager()) manager->EscControl(enabled);
}

void RegisterInputFunctions(SqFunctionRegistry& registry) {
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_IsPressButton),       QZ_SQ_FUNCTION(SQ_IsPressJustButton),
        QZ_SQ_FUNCTION(SQ_GetButtonState),      QZ_SQ_FUNCTION(SQ_IsConnected),
        QZ_SQ_FUNCTION(SQ_GetDebugButton),      QZ_SQ_FUNCTION(SQ_IsKeyboard),
        QZ_SQ_FUNCTION(SQ_GetLocalPlayerCount), QZ_SQ_FUNCTION(SQ_EscControl),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample

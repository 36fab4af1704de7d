// Input functions of the global script-function table: pads, keyboard players, debug keys and
// the Escape control.
#pragma once

namespace Sample {

class SqFunctionRegistry;

void RegisterInputFunctions(SqFunctionRegistry& registry);

bool SQ_IsPressButton(int pad, int mask);
bool SQ_IsPressJustButton(int pad, int mask);
int SQ_GetButtonState(int pad);
bool SQ_IsConnected(int pad);
bool SQ_IsKeyboard(int pad);
int SQ_GetLocalPlayerCount();
int SQ_GetDebugButton(int mask, int held);
void SQ_EscControl(bool enabled);

}  // namespace Sample

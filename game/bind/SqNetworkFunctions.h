// The online globals: the frame of a match (going online, the synchronised key buffer, the wait,
// the frame step, pause and host-change queries) and the network debug functions.
#pragma once

#include <sqrat.h>

namespace Sample {

// The twelve online globals, in their registration order.
void RegisterNetworkFunctions(Sqrat::TableBase& root);
// The debug functions, in their registration order.
void RegisterNetworkDebugFunctions(Sqrat::TableBase& root);

void SQ_UpdateNetKeyBuffer();
void SQ_InitKeyData();
void SQ_TimeStep();
bool SQ_IsNetworkWaiting();
bool SQ_UpdateNetworkWait();
void SQ_SetOnline();
void SQ_SetOffline();
bool SQ_IsOnline();
void SQ_SetNetwrokPause(bool paused);
bool SQ_IsNetwrokPause();
bool SQ_IsChangingHost();
bool SQ_IsHostChangePopup();

}  // namespace Sample

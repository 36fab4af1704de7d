// The lobby script classes over the lobby-session server: "SQ_Networker" and "SQ_GameServer" (the
// orders, checks and record initialisers), and the readers of its node pools, "SQ_NetSearchResult"
// and "SQ_NetFriend". Each wrapper holds the server the game control handed to SQ_BindNetwork;
// without one, orders are refused and queries answer neutrally.
#pragma once

#include <sqrat.h>

namespace Sample {

// "SQ_Networker", then "SQ_GameServer".
void RegisterLobbyServerClasses(HSQUIRRELVM vm, Sqrat::RootTable& root);
// "SQ_VoiceChatManager": the headset switch of the network control's voice-chat manager.
void RegisterVoiceChatManagerClass(HSQUIRRELVM vm, Sqrat::RootTable& root);
// "SQ_NetSearchResult", then "SQ_NetFriend".
void RegisterLobbyNodeClasses(HSQUIRRELVM vm, Sqrat::RootTable& root);

}  // namespace Sample

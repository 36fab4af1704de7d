/*
 * Gives the scripts global functions for running the frames of an online match and for inspecting
 * network state. Registration first hands the controller three hooks, one reading the local pad
 * and two converting keys through script functions, and then publishes the globals. The functions
 * work on shared singletons (the controller, the key buffer and the database) and look them up on
 * every call, so they keep no state of their own. A second registration adds queries on search
 * results, room members and key timing.
 */
#include "bind/SqNetworkFunctions.h"

#include "bind/SQ_Bind.h"
#include "bind/SQ_BindNetwork.h"
#include "net/GameNetworkCtrl.h"
#include "net/IGameNetworkServer.h"

#include "IQzGameManager.h"
#include "IQzInputManager.h"
#include "IQzPadReader.h"

#include <cstdio>
#include <string>

namespace Sample {

namespace {

// These accessors dereference the singletons unchecked, so the instances must exist before a
// function here runs. For the controller that means before RegisterNetworkFunctions, which already
// uses it.
CGameNetworkCtrl& Ctrl() { return *CGameNetworkCtrl::GetInstance(); }
SGameNetKeyBuffer& Keys() { return *SGameNetKeyBuffer::GetInstance(); }
SGameNetKeyData& KeyData() { return CGameNetworkDatabase::GetInstance()->Battle.KeyData; }

// The held buttons of local pad 0 in this frame; 0 without a pad reader.
std::uint16_t LocalPad() {
    // The manager, the input manager and the reader may each be missing. A null is carried down
    // the chain to the last line, which turns it into 0, the same as no button held.
    QZW::IQzGameManager* manager = SqGameManager();
    QZW::IQzInputManager* input = manager != nullptr ? manager->GetInputManager() : nullptr;
    QZW::IQzPadReader* reader = input != nullptr ? input->GetPadReader() : nullptr;
    return reader != nullptr ? reader->GetButtonState(0, 0) : 0;
}

// The script's root function name applied to key; key itself when the function does not exist or
// its call fails (the VM's handler has printed the error then).
std::uint16_t CallKeyConverter(const char* name, std::uint16_t key) {
    // The function is looked up by name on each call, so the scripts may define or replace it
    // after the hooks are installed.
    const Sqrat::Function function = Sqrat::RootTable().GetFunction(name);
    if (function.IsNull()) return key;
    int converted = key;
    if (!function.Evaluate(converted, static_cast<int>(key))) return key;
    // Only the low 16 bits of the script's integer survive: a result of 0x10001 comes back as 1.
    return static_cast<std::uint16_t>(converted);
}

void InstallKeyHooks() {
    // The hooks are given by position. The two converters have the same signature, so the compiler
    // would not notice if they were swapped.
    Ctrl().SetKeyHooks({&LocalPad,
                        [](std::uint16_t key) { return CallKeyConverter("ConvertKeyBuffer", key); },
                        [](std::uint16_t key) { return CallKeyConverter("ReConvertKeyBuffer", key); }});
}

void SQ_NetworkDebugSetting(int number, int value) {
    SNetMessageBuffer::SDebugSetting& setting = GetNetMessageBuffer()->DebugSetting;
    setting.Number = number;
    // Zero or a negative number switches the setting off, yet Number and Value are still stored.
    setting.On = number > 0;
    setting.Value = value;
}

int SQ_GetSearchedRoomNum() {
    IGameNetworkServer* server = SqNetworkServer();
    return server != nullptr ? server->SearchResultCount : 0;
}

std::string SQ_GetSearchedRoomHost(int index) {
    IGameNetworkServer* server = SqNetworkServer();
    // The index is checked against the current result count before the node is requested. A
    // missing server, a bad index and a missing node all give an empty string.
    if (server == nullptr || index < 0 || index >= server->SearchResultCount) return std::string();
    const CNetSearchResultNode* node = server->GetSearchResultNode(index);
    return node != nullptr ? std::string(node->GetHostName()) : std::string();
}

int SQ_GetRoomNum() { return 0; }

CGameMemberSlot* SQ_GetRoomMemberInfo(int index) {
    SGameNetSession& session = CGameNetworkDatabase::GetInstance()->Session;
    if (index < 0 || index >= SGameNetSession::kSlotCount || !session.Slot[index].IsPresent()) return nullptr;
    // Points at the database's own slot, so a script that keeps the record sees later changes to
    // it, including the member leaving.
    return &session.Slot[index];
}

bool SQ_CheckGotoPlayScene() { return Ctrl().CheckGotoBeforeBattleScene(); }
// The same controller call as CheckGotoSceneBattle of "SQ_NetworkCtrl".
bool SQ_CheckPlayStart() { return Ctrl().UpdateSequence(5, true); }
int SQ_GetDelay() { return KeyData().Delay; }
int SQ_GetCurTime() { return KeyData().CurTime; }
int SQ_GetInBuffer(int player) {
    // An invalid player reads as 0, which a script cannot tell from a stored 0.
    return player >= 0 && player < SGameNetKeyData::kPlayerCount ? KeyData().InBuffer[player] : 0;
}
int SQ_GetSkipSum() { return KeyData().SkipSum; }
int SQ_GetSkipSumLongSpan() { return KeyData().SkipSumLongSpan; }
int SQ_GetReqNum() { return KeyData().ReqNum; }

void SQ_DumpKeyBufferData(int player) {
    if (player < 0 || player >= SGameNetKeyData::kPlayerCount) return;
    // Follows the links from Head and stops only at a null Next. An empty list prints nothing.
    for (const SGameKeyNode* node = KeyData().Ring[player].Head; node != nullptr; node = node->Next)
        std::printf("%d, %d,\n", node->Frame, node->Key);
}

}  // namespace

void SQ_UpdateNetKeyBuffer() { Ctrl().UpdateNetKeyBuffer(); }
// Uses a fixed delay of 1, whereas InitKeyData of "SQ_NetworkCtrl" lets the script choose it.
void SQ_InitKeyData() { Ctrl().InitKeyData(1); }
void SQ_TimeStep() { Ctrl().TimeStep(); }
// The waiting flag counts only while online, so one left set after going offline reads as false.
bool SQ_IsNetworkWaiting() { return Keys().IsOnline && Ctrl().NetworkWaiting; }

bool SQ_UpdateNetworkWait() {
    // The result tells whether the wait was updated, that is, whether the game is online. It does
    // not tell whether the wait is over, which SQ_IsNetworkWaiting answers.
    if (!Keys().IsOnline) return false;
    Ctrl().UpdateNetworkWait();
    return true;
}

// Only sets the flag that the wait functions test. It opens no connection.
void SQ_SetOnline() { Keys().IsOnline = 1; }
void SQ_SetOffline() { Keys().IsOnline = 0; }
bool SQ_IsOnline() { return Keys().IsOnline != 0; }
void SQ_SetNetwrokPause(bool paused) { Keys().IsNetworkPause = paused ? 1 : 0; }
bool SQ_IsNetwrokPause() { return Keys().IsNetworkPause != 0; }
bool SQ_IsChangingHost() {
    IGameNetworkServer* server = SqNetworkServer();
    return server != nullptr && server->IsChangingHost();
}

bool SQ_IsHostChangePopup() {
    IGameNetworkServer* server = SqNetworkServer();
    // One counted silence of the host is enough for the popup.
    return server != nullptr && server->HostSilenceCount >= 1;
}

void RegisterNetworkFunctions(Sqrat::TableBase& root) {
    // The hooks go in before the globals are published, so a script cannot update the key buffer
    // without them. The script converters need not exist yet.
    InstallKeyHooks();
    root.Func("SQ_UpdateNetKeyBuffer", &SQ_UpdateNetKeyBuffer)
        .Func("SQ_InitKeyData", &SQ_InitKeyData)
        .Func("SQ_TimeStep", &SQ_TimeStep)
        .Func("SQ_IsNetworkWaiting", &SQ_IsNetworkWaiting)
        .Func("SQ_UpdateNetworkWait", &SQ_UpdateNetworkWait)
        .Func("SQ_SetOnline", &SQ_SetOnline)
        .Func("SQ_SetOffline", &SQ_SetOffline)
        .Func("SQ_IsOnline", &SQ_IsOnline)
        .Func("SQ_SetNetwrokPause", &SQ_SetNetwrokPause)
        .Func("SQ_IsNetwrokPause", &SQ_IsNetwrokPause)
        .Func("SQ_IsChangingHost", &SQ_IsChangingHost)
        .Func("SQ_IsHostChangePopup", &SQ_IsHostChangePopup);
}

void RegisterNetworkDebugFunctions(Sqrat::TableBase& root) {
    root.Func("SQ_NetworkDebugSetting", &SQ_NetworkDebugSetting)
        .Func("SQ_GetSearchedRoomNum", &SQ_GetSearchedRoomNum)
        .Func("SQ_GetSearchedRoomHost", &SQ_GetSearchedRoomHost)
        .Func("SQ_GetRoomNum", &SQ_GetRoomNum)
        .Func("SQ_GetRoomMemberInfo", &SQ_GetRoomMemberInfo)
        .Func("SQ_CheckGotoPlayScene", &SQ_CheckGotoPlayScene)
        .Func("SQ_CheckPlayStart", &SQ_CheckPlayStart)
        .Func("SQ_GetDelay", &SQ_GetDelay)
        .Func("SQ_GetCurTime", &SQ_GetCurTime)
        .Func("SQ_GetInBuffer", &SQ_GetInBuffer)
        .Func("SQ_GetSkipSum", &SQ_GetSkipSum)
        .Func("SQ_GetSkipSumLongSpan", &SQ_GetSkipSumLongSpan)
        .Func("SQ_GetReqNum", &SQ_GetReqNum)
        .Func("SQ_DumpKeyBufferData", &SQ_DumpKeyBufferData);
}

}  // namespace Sample

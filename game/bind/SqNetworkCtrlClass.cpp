/*
 * Exposes the game's network controller to the scripts as the class "SQ_NetworkCtrl". A script
 * call arrives with a handle holding the controller's pointer, and small lambdas pass it on, with
 * integer arguments narrowed to the byte the send methods take. Success and failure queries test
 * one status bit through a shared template. A few helpers skip the controller's methods and read
 * or clear the session and battle records in its database directly.
 */
#include "bind/SqNetworkCtrlClass.h"

#include "net/GameNetworkCtrl.h"
#include "net/GameVoiceChatManager.h"
#include "net/IGameNetworkServer.h"

namespace Sample {

namespace {

// The pointer is fetched when a handle is constructed and then kept. The methods use it unchecked,
// so the controller has to exist before a script makes its first handle.
struct SqNetworkCtrlHandle {
    CGameNetworkCtrl* ctrl = CGameNetworkCtrl::GetInstance();
};
using Handle = SqNetworkCtrlHandle;
using Ctrl = CGameNetworkCtrl;

// The bit is a template argument, so each query becomes a plain function whose address can be
// bound without a capturing lambda.
template <std::uint64_t Bits>
bool Status(Handle& h) {
    return h.ctrl->HasStatus(Bits);
}

// Has to run before a side is cast to a byte: -1 would turn into 255, and 256 would wrap to 0 and
// pass as a valid side.
bool IsSide(int side) { return side >= 0 && side < SGameNetBattle::kSideCount; }

bool CheckCharaDecision(Handle& h, int side) {
    if (!IsSide(side)) return false;
    // Reads the flag from the local database and sends nothing. An invalid side gives the same
    // false as an undecided one.
    return (h.ctrl->Database().Battle.BattlerInfo[side].Flags & SGameBattlerInfo::kFixed) != 0;
}

void AfterBattleSessionFinish(Handle& h) {
    // The records are cleared first and also without a server. When there is one, its own finish
    // step already runs against an empty battle and session.
    h.ctrl->Database().Battle.Clear();
    h.ctrl->Database().Session.Clear();
    if (IGameNetworkServer* server = h.ctrl->GetServer()) server->AfterBattleSessionFinish();
}

bool IsVoiceChatSpeaking(Handle& h, int side) {
    if (side < 0 || side >= SGameNetSession::kSlotCount) return false;
    const CGameMemberSlot* battler = h.ctrl->Database().Session.Battler[side];
    if (battler == nullptr || !battler->IsPresent()) return false;
    // This query has a side effect: the server is told to update the member before the voice chat
    // and headset checks, so that happens even when the answer is then false.
    if (IGameNetworkServer* server = h.ctrl->GetServer()) server->UpdateVoiceChatMember(battler->MemberID);
    CGameVoiceChatManager* voiceChat = h.ctrl->GetVoiceChat();
    if (voiceChat == nullptr || (battler->Flags & CGameMemberSlot::kFlagHeadset) == 0) return false;
    return voiceChat->IsTalking(battler->MemberID);
}

}  // namespace

void RegisterNetworkCtrlClass(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    Sqrat::Class<Handle> ctrl(vm, "SQ_NetworkCtrl");
    ctrl.Func("ManagementNetwork", [](Handle& h) { h.ctrl->ManagementNetwork(); })
        .Func("SendBattlerInfo",
              [](Handle& h, int side) { return IsSide(side) && h.ctrl->SendBattlerInfo(std::uint8_t(side)); })
        .Func("SendEasyMessage",
              [](Handle& h, int index) { return h.ctrl->SendEasyMessage(std::uint8_t(index)); })
        .Func("SendBattleOk", [](Handle& h, bool cancel) { return h.ctrl->SendBattleOk(cancel); })
        .Func("SendBattleNext", [](Handle& h) { return h.ctrl->SendBattleNext(); })
        .Func("SendForceStart", [](Handle& h) { return h.ctrl->SendForceStart(); })
        .Func("SendDecisionCharctar",
              [](Handle& h, int side, int index) {
                  // The && stops an invalid side before the send, so the script gets false and
                  // nothing goes out. SendBattlerInfo is guarded the same way.
                  return IsSide(side) &&
                         h.ctrl->SendDecisionCharctar(std::uint8_t(side), std::uint8_t(index));
              })
        .Func("CheckCharaDecision", &CheckCharaDecision)
        .Func("SendGotoCharaSelect", [](Handle& h) { return h.ctrl->SendGotoCharaSelect(); })
        .Func("SendGotoBattle", [](Handle& h) { return h.ctrl->SendGotoBattle(); })
        .Func("CheckGotoBeforeBattleScene", [](Handle& h) { return h.ctrl->CheckGotoBeforeBattleScene(); })
        .Func("CheckRecivedPlayData", [](Handle& h) { return h.ctrl->CheckRecivedPlayData(); })
        .Func("CheckGotoSceneBattle", [](Handle& h) { return h.ctrl->UpdateSequence(5, true); })
        .Func("CheckGotoSceneCharaSelect", [](Handle& h) { return h.ctrl->UpdateSequence(2, false); })
        .Func("CheckGotoSceneCharaSelectFromRank", [](Handle& h) { return h.ctrl->UpdateSequence(2, true); })
        .Func("SetLoadedStageSignal", [](Handle& h) { h.ctrl->LoadedStageSignal = 1; })
        .Func("SendArrivalPreBattle",
              [](Handle& h, int count) { return h.ctrl->SendArrivalPreBattle(std::uint8_t(count)); })
        .Func("SendBattleStart", [](Handle& h) { return h.ctrl->SendBattleStart(); })
        .Func("InitKeyData", [](Handle& h, int delay) { h.ctrl->InitKeyData(delay); })
        .Func("AfterBattleSessionFinish", &AfterBattleSessionFinish)
        .Func("ArrivalBattleResult", [](Handle& h) { h.ctrl->ArrivalBattleResult(); })
        .Func("SendArrivalResultEnd", [](Handle& h) { return h.ctrl->SendArrivalResultEnd(); })
        .Func("IsExistSession", [](Handle& h) { return h.ctrl->Database().Session.State != 0; })
        .Func("SucceedInitNetwork", &Status<Ctrl::kStatusInitSucceeded>)
        .Func("FailedInitNetwork", &Status<Ctrl::kStatusInitFailed>)
        .Func("SucceedCreateRoom", &Status<Ctrl::kStatusCreateSucceeded>)
        .Func("FailedCreateRoom", &Status<Ctrl::kStatusCreateFailed>)
        .Func("SucceedRoomDelete", &Status<Ctrl::kStatusDeleteSucceeded>)
        .Func("FailedRoomDelete", &Status<Ctrl::kStatusDeleteFailed>)
        .Func("SucceedRoomSearch", &Status<Ctrl::kStatusSearchSucceeded>)
        .Func("FailedRoomSearch", &Status<Ctrl::kStatusSearchFailed>)
        .Func("SucceedConnectRoom", &Status<Ctrl::kStatusConnectSucceeded>)
        .Func("FailedConnectRoom", &Status<Ctrl::kStatusConnectFailed>)
        .Func("SucceedConnectInviteRoom", &Status<Ctrl::kStatusInviteSucceeded>)
        .Func("FailedConnectInviteRoom", &Status<Ctrl::kStatusInviteFailed>)
        .Func("SucceedDisconnectRoom", &Status<Ctrl::kStatusDisconnectSucceeded>)
        .Func("FailedDisconnectRoom", &Status<Ctrl::kStatusConnectFailed>)
        .Func("CheckKickedRoom", &Status<Ctrl::kStatusKicked>)
        .Func("CheckHostLost", &Status<Ctrl::kStatusHostLost>)
        .Func("IsVoiceChatSpeaking", &IsVoiceChatSpeaking);
    // The class only becomes reachable from the root table here, once its methods are in place.
    root.Bind("SQ_NetworkCtrl", ctrl);
}

}  // namespace Sample

// The scene sequence of the network control: battle OK and forced start, the scene orders and
// their answers, loading and the start of play, the result, and the character decisions.
#include "net/GameNetworkCtrl.h"

#include "net/IGameNetworkServer.h"
#include "FieldCodec.h"
#include "net/NetMessage.h"

#include "mox/Time.h"

#include <cstdio>
#include <vector>

namespace {

// Sequence values of a member slot.
constexpr std::uint16_t kSequenceRoom = 1;
// The numeric order matters: RecvPlayReady accepts the range from loading to play, and
// SendArrivalPreBattle refuses once NextSequence is above loading.
constexpr std::uint16_t kSequenceSelect = 2;
constexpr std::uint16_t kSequenceLoading = 3;
constexpr std::uint16_t kSequenceArrived = 4;  // only as NextSequence
constexpr std::uint16_t kSequencePlay = 5;
constexpr std::uint16_t kSequenceResult = 6;
constexpr std::uint16_t kSequenceResultEnd = 7;

// The name under which the host writes its lobby data: 1 once the battle has been ordered, 0 when
// it leaves the result.
constexpr char kInvalidLobby[] = "invalid lobby";

int CountBits(unsigned bits) {
    int count = 0;
    // Each round clears the lowest set bit, so binary 1011 goes to 1010, 1000 and 0 and counts 3.
    for (; bits != 0; bits &= bits - 1) ++count;
    return count;
}

std::uint16_t ReadU16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

}  // namespace

// Moves the own slot to sequence once the group allows it and returns true only in the call that
// makes the step. The host waits until the slots of all other present members show the value,
// which their answers write; any other member waits for its NextSequence, which the host's orders
// set.
bool CGameNetworkCtrl::UpdateSequence(std::uint16_t sequence, bool allowAlone) {
    SGameNetSession& session = m_database.Session;
    CGameMemberSlot* self = session.MySelf;
    if (self == nullptr) return false;
    bool stepped = false;
    if (IsHost()) {
        bool others = false;
        stepped = true;
        for (const CGameMemberSlot& slot : session.Slot) {
            if (!slot.IsPresent() || &slot == self) continue;
            others = true;
            if (slot.Sequence != sequence) stepped = false;
        }
        // Without other members the loop finds nobody lagging behind and would let the host step,
        // so allowAlone decides that case.
        if (!others && !allowAlone) stepped = false;
    } else {
        stepped = self->NextSequence == sequence;
    }
    if (!stepped) return false;
    std::printf("Update Sequence [%d] to [%d] \n", self->Sequence, sequence);
    self->Sequence = sequence;
    // The pending step is used up, so a second call does not take it again for a member that is
    // not the host.
    self->NextSequence = 0;
    return true;
}

bool CGameNetworkCtrl::CheckGotoBeforeBattleScene() {
    const CGameMemberSlot* self = m_database.Session.MySelf;
    // UpdateSequence clears NextSequence when it steps, so without this test a caller asking again
    // after the step could get false although loading has begun.
    if (self != nullptr && self->Sequence == kSequenceLoading) return true;
    return UpdateSequence(kSequenceLoading, true);
}

int CGameNetworkCtrl::PresentCount() const {
    int count = 0;
    for (const CGameMemberSlot& slot : m_database.Session.Slot) count += slot.IsPresent() ? 1 : 0;
    return count;
}

int CGameNetworkCtrl::BattleOKCount() const {
    return CountBits(m_database.Session.Flags & SGameNetSession::kBattleOKBits);
}

// Decides which side a message may speak for. A message looped back from this machine, with user
// ID 0 or the own ID, gets the own side whatever it claims. Any other sender must be the battler
// on exactly the side it names, or the result is -1.
int CGameNetworkCtrl::SenderSide(const SGamePeerAddress& sender, int side) const {
    const SGameNetSession& session = m_database.Session;
    if (sender.UserID == 0 || sender.UserID == m_database.MySelf.OwnID) return OwnSide();
    for (const CGameMemberSlot* battler : session.Battler) {
        if (battler != nullptr && battler->PeerAddress.UserID == sender.UserID &&
            battler->BattlerNo() == side)
            return side;
    }
    return -1;
}

bool CGameNetworkCtrl::SendBattleOk(bool cancel) {
    const SGameNetSession& session = m_database.Session;
    const int side = OwnSide();
    // The host is not excluded: its own OK is addressed to the host slot like everyone else's, and
    // SenderSide has a case for it.
    if (side < 0 || session.Host == nullptr) return false;
    std::vector<std::uint8_t> message = NetMessage::New(Msg_BattleOK);
    // Byte 4 is the claimed side, which the host checks against the sender; byte 5 is 1 to
    // withdraw an earlier OK.
    message[4] = static_cast<std::uint8_t>(side);
    message[5] = cancel ? 1 : 0;
    AppendFor(*session.Host, message.data());
    std::printf("Send Battle OK Side[%d] Cancel[%d]\n", side, cancel ? 1 : 0);
    return true;
}

bool CGameNetworkCtrl::SendBattleNext() {
    const SGameNetSession& session = m_database.Session;
    const int side = OwnSide();
    if (side < 0 || session.Host == nullptr) return false;
    std::vector<std::uint8_t> message = NetMessage::New(Msg_BattleNext);
    message[4] = static_cast<std::uint8_t>(side);
    AppendFor(*session.Host, message.data());
    std::printf("Send Battle Next %d\n", side);
    return true;
}

void CGameNetworkCtrl::RecvBattleOK(const SGamePeerAddress& sender, const std::uint8_t* message,
                                    std::size_t) {
    SGameNetSession& session = m_database.Session;
    // Once all are OK and the order is out, a late OK or cancel must not change the bits.
    // SendArrivalResultEnd clears the flag for the next round.
    if (!IsHost() || (session.Flags & SGameNetSession::kFlagAllOK) != 0) return;
    // An OK counts only when every present member is back in the room; one member still in the
    // result makes the host ignore it.
    for (const CGameMemberSlot& slot : session.Slot) {
        if (slot.IsPresent() && slot.Sequence != kSequenceRoom) return;
    }
    const int side = SenderSide(sender, message[4]);
    if (side < 0) {
        std::printf("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");
        return;
    }
    // Each side has its own bit, so a repeated OK does not count twice.
    const auto bit = static_cast<std::uint16_t>(SGameNetSession::kFlagBattleOK0 << side);
    // After a forced start a cancel is taken as an OK too, so nobody can hold the start up by
    // withdrawing.
    if (message[5] == 0 || session.ForceStart) {
        session.Flags |= bit;
    } else {
        session.Flags &= static_cast<std::uint16_t>(~bit);
    }
    const int members = PresentCount();
    const int ok = BattleOKCount();
    std::printf("Receive OK Message Player[%d], BatterNum[%d], OK num[%d], CheckNum[%d], Force[%d]\n", side,
                members, ok, session.SessionInfo.MemberMax, session.ForceStart);
    // Counts bits 4 to 7 of Flags. With a forced start the OKs need to match only this count and
    // not MemberMax: if two of these bits are set, two OKs are enough.
    const int synced = CountBits((session.Flags >> 4) & 0x0F);
    if (ok == session.SessionInfo.MemberMax || (session.ForceStart && ok == synced)) {
        std::printf("All OK %d %d %d\n", side, members, ok);
        // Set before the order goes out, so the next OK message stops at the check at the top and
        // does not send the order again.
        session.Flags |= SGameNetSession::kFlagAllOK;
        SendGotoCharaSelect();
    }
    MarkSessionDirty();
}

void CGameNetworkCtrl::RecvBattleNext(const SGamePeerAddress& sender, const std::uint8_t* message,
                                      std::size_t) {
    SGameNetSession& session = m_database.Session;
    if (!IsHost()) return;
    // Here all present members must be in play or in the result, unlike RecvBattleOK, which wants
    // them in the room.
    for (const CGameMemberSlot& slot : session.Slot) {
        if (slot.IsPresent() && slot.Sequence != kSequencePlay && slot.Sequence != kSequenceResult) {
            std::printf("Receive Next Message, but not recived [%d][%d]\n", slot.Index, slot.Sequence);
            return;
        }
    }
    const int side = SenderSide(sender, message[4]);
    if (side < 0) return;
    // The bits are the same ones RecvBattleOK uses, but there is no cancel: a side that asked for
    // the next battle stays counted.
    session.Flags |= static_cast<std::uint16_t>(SGameNetSession::kFlagBattleOK0 << side);
    const int members = PresentCount();
    const int ok = BattleOKCount();
    std::printf("Receive OK Message Player[%d], BatterNum[%d], OK num[%d], CheckNum[%d], Force[%d]\n", side,
                members, ok, members, session.ForceStart);
    // Measured against the members present now, not MemberMax, so a member who has left is not
    // waited for.
    if (ok == members) {
        std::printf("All OK %d %d %d\n", side, members, ok);
        SendGotoCharaSelect();
    }
    MarkSessionDirty();
}

bool CGameNetworkCtrl::SendForceStart() {
    SGameNetSession& session = m_database.Session;
    std::printf("Send_PlayForceStart\n");
    // Only the host orders a forced start.
    if (!IsHost() || session.ForceStart) return false;
    const std::vector<std::uint8_t> message = NetMessage::New(Msg_ForceStart);
    // The host's own slot is included, unlike in SendSceneOrder. Its looped copy is answered by
    // RecvForceStart, and that answer stops the repeat.
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        if (!session.Slot[i].IsPresent()) continue;
        m_messages.SetResendSlot(i, message.data(), session.Slot[i].PeerAddress);
        std::printf("Send LobbyMatch Stage Data for Battler %d\n", i);
    }
    // Blocks a second order, and lets RecvBattleOK start with fewer members than MemberMax.
    session.ForceStart = 1;
    return true;
}

void CGameNetworkCtrl::RecvForceStart(const SGamePeerAddress& sender, const std::uint8_t*, std::size_t) {
    // Only the host's order (its own looped back on the host) sets the forced start.
    const bool looped = sender.UserID == 0 || sender.UserID == m_database.MySelf.OwnID;
    if (!(IsHost() ? looped : IsFromHost(sender))) return;
    m_database.Session.ForceStart = 1;
    // Every accepted copy is answered, also when the flag was set already: if the first answer is
    // lost, the next copy brings another one that can stop the host's repeat.
    m_messages.Append(NetMessage::New(Msg_ForceStart_Res).data(), sender);
}

void CGameNetworkCtrl::RecvForceStartRes(const SGamePeerAddress& sender, const std::uint8_t*, std::size_t) {
    std::printf("Received Msg_ForceStart_Res \n");
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        if (m_database.Session.Slot[i].PeerAddress.UserID != sender.UserID) continue;
        // The slot is stopped only if it still holds the forced start. A scene order placed there
        // since then must keep going out until it has its own answer.
        if (SNetResendSlot* slot = m_messages.GetResendSlot(i)) slot->StopIfHolds(Msg_ForceStart);
    }
}

// Sends one order, with the current session and selection, to every present member but the host.
// Each copy sits in that member's resend slot until RecvGotoSceneRes gets a matching answer. The
// host has no slot to wait for and moves on through UpdateSequence when the others have answered.
void CGameNetworkCtrl::SendSceneOrder(std::uint16_t kind) {
    SGameNetSession& session = m_database.Session;
    std::vector<std::uint8_t> message = NetMessage::New(kind);
    WriteSessionPart(message.data());
    WriteSelectionPart(message.data());
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        const CGameMemberSlot& slot = session.Slot[i];
        if (slot.IsPresent() && (slot.Flags & CGameMemberSlot::kFlagHost) == 0)
            m_messages.SetResendSlot(i, message.data(), slot.PeerAddress);
    }
}

bool CGameNetworkCtrl::SendGotoCharaSelect() {
    if (!IsHost()) return false;
    std::printf("Send Goto CharacterSelect !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
    std::printf("Send Goto CharacterSelect message size [%d byte]\n",
                static_cast<int>(NetMessage::FixedLength(Msg_GotoCharaSelect)));
    SendSceneOrder(Msg_GotoCharaSelect);
    // From here on the host has the server check heartbeats; the members set their own value when
    // the order reaches them.
    if (m_server != nullptr) m_server->HeartBeatCheck = 1;
    return true;
}

bool CGameNetworkCtrl::SendGotoBattle() {
    if (!IsHost()) return false;
    std::printf("Send Goto Battle !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
    // Only the host draws the seeds, and it does so before SendSceneOrder puts the message
    // together. The tick count is cut to whole seconds, so 5400 ms gives 5 and calls within the
    // same second give the same seed.
    for (SGameBattleInfo& info : m_database.Battle.BattleInfo)
        info.RandomSeed = mox::Time::GetTickMs() / 1000;
    std::printf("Send Goto battle message size [%d byte]",
                static_cast<int>(NetMessage::FixedLength(Msg_GotoBattle)));
    SendSceneOrder(Msg_GotoBattle);
    return true;
}

void CGameNetworkCtrl::RecvGotoScene(const SGamePeerAddress& sender, const std::uint8_t* message,
                                     std::size_t) {
    CGameMemberSlot* self = m_database.Session.MySelf;
    // Only the host may change the scene, and without an own slot there is nothing to move.
    if (self == nullptr || !IsFromHost(sender)) return;
    const std::uint16_t scene =
        NetMessage::Kind(message) == Msg_GotoCharaSelect ? kSequenceSelect : kSequenceLoading;
    ReadSessionAndSelection(message, sender);
    // Fetched again, since reading the session can change which slot is the own one; the pointer
    // from before the read is not used after it.
    self = m_database.Session.MySelf;
    if (scene == kSequenceSelect && m_server != nullptr) m_server->HeartBeatCheck = IsHost() ? 1 : 0;
    std::printf("Send Res Message Scene[%d]\n", scene);
    // Only announces the step. The own Sequence changes when UpdateSequence is next asked for this
    // value.
    if (self != nullptr) self->NextSequence = scene;
    std::vector<std::uint8_t> answer = NetMessage::New(Msg_GotoScene_Res);
    // The scene goes back low byte first, as ReadU16 in RecvGotoSceneRes expects it, so the host
    // can tell which order is being answered.
    answer[4] = static_cast<std::uint8_t>(scene);
    answer[5] = static_cast<std::uint8_t>(scene >> 8);
    m_messages.Append(answer.data(), sender);
}

void CGameNetworkCtrl::RecvGotoSceneRes(const SGamePeerAddress& sender, const std::uint8_t* message,
                                        std::size_t) {
    if (!IsHost()) return;
    const std::uint16_t scene = ReadU16(message + 4);
    std::printf("Receive Goto Mes res Scene[%d]\n", scene);
    // An answer counts only for the order its slot still holds: a late answer to an earlier order
    // neither moves the member back nor stops the newer order.
    const std::uint16_t order = scene == kSequenceSelect    ? Msg_GotoCharaSelect
                                : scene == kSequenceLoading ? Msg_GotoBattle
                                                            : 0;
    // Scenes other than select and loading belong to no order and are ignored.
    if (order == 0) return;
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        CGameMemberSlot& slot = m_database.Session.Slot[i];
        SNetResendSlot* resend = m_messages.GetResendSlot(i);
        // Example: the host already repeats the battle order when a late answer for select
        // arrives. That maps to Msg_GotoCharaSelect, the slot holds Msg_GotoBattle, and so the
        // slot is passed over.
        if (slot.PeerAddress.UserID != sender.UserID || resend == nullptr || !resend->IsActive() ||
            resend->Kind() != order)
            continue;
        // This is the value the host's UpdateSequence waits for in each member's slot.
        slot.Sequence = scene;
        resend->Stop();
    }
}

bool CGameNetworkCtrl::CheckRecivedPlayData() const {
    const SGameNetBattle& battle = m_database.Battle;
    // All battle records must have arrived, used or not, while battler records are required only
    // for slots with a present member.
    for (const SGameBattleInfo& info : battle.BattleInfo) {
        if ((info.Flags & SGameBattleInfo::kReceived) == 0) return false;
    }
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        if (m_database.Session.Slot[i].IsPresent() &&
            (battle.BattlerInfo[i].Flags & SGameBattlerInfo::kReceived) == 0)
            return false;
    }
    return true;
}

bool CGameNetworkCtrl::SendArrivalPreBattle(std::uint8_t disconnectCount) {
    SGameNetSession& session = m_database.Session;
    CGameMemberSlot* self = session.MySelf;
    // The first call sets NextSequence to arrived, which is above loading, so further calls return
    // false and do not queue the message again.
    if (self == nullptr || self->NextSequence > kSequenceLoading) return false;
    self->NextSequence = kSequenceArrived;
    // The host notes its own count directly; the other members have to report theirs in
    // Msg_PlayReady.
    if (IsHost()) {
        std::printf("Myself DisconnectCount %d\n", disconnectCount);
        self->DisconnectCount = disconnectCount;
        return true;
    }
    std::printf("DisconnectCount %d\n", disconnectCount);
    // Still true without a host: the arrival is recorded, only the report has no receiver.
    if (session.Host == nullptr) return true;
    std::vector<std::uint8_t> message = NetMessage::New(Msg_PlayReady);
    message[4] = disconnectCount;
    // Repeated until RecvBattleStart or EnterPlaySequence stops it. The same slot also carries the
    // result end and the character decision, so a member has one message of this kind to the host
    // at a time.
    m_messages.SetResendSlot(SNetMessageBuffer::kMemberToHostSlot, message.data(), session.Host->PeerAddress);
    return true;
}

void CGameNetworkCtrl::RecvPlayReady(const SGamePeerAddress& sender, const std::uint8_t* message,
                                     std::size_t) {
    if (!IsHost()) return;
    std::printf("Recieve Play Ready\n");
    // Only slots from loading to play are accepted. A member still in select has not confirmed the
    // battle order, and one already in play is written again with the same sequence, so a
    // duplicate changes nothing there.
    for (CGameMemberSlot& slot : m_database.Session.Slot) {
        // A late copy never moves a member back out of the result.
        if (slot.PeerAddress.UserID != sender.UserID || slot.Sequence < kSequenceLoading ||
            slot.Sequence > kSequencePlay)
            continue;
        std::printf("Recieve Play Ready index : %d\n", slot.Index);
        slot.DisconnectCount = message[4];
        slot.Sequence = kSequencePlay;
    }
}

bool CGameNetworkCtrl::SendBattleStart() {
    if (!IsHost()) return false;
    const std::vector<std::uint8_t> message = NetMessage::New(Msg_BattleStart);
    // Goes out once per member and uses no resend slot.
    for (const CGameMemberSlot& slot : m_database.Session.Slot) {
        if (slot.IsPresent() && (slot.Flags & CGameMemberSlot::kFlagHost) == 0)
            AppendFor(slot, message.data());
    }
    return true;
}

void CGameNetworkCtrl::RecvBattleStart(const SGamePeerAddress& sender, const std::uint8_t*, std::size_t) {
    CGameMemberSlot* self = m_database.Session.MySelf;
    if (self == nullptr || !IsFromHost(sender)) return;
    // Lets UpdateSequence take the step to play. The order also shows that the host no longer
    // needs the ready message, so its repeat ends.
    self->NextSequence = kSequencePlay;
    if (SNetResendSlot* slot = m_messages.GetResendSlot(SNetMessageBuffer::kMemberToHostSlot))
        slot->StopIfHolds(Msg_PlayReady);
}

// Takes the same step as RecvBattleStart without a message from the host. It works only for a
// member that is loading or has reported its arrival, so a call at any other time changes nothing.
void CGameNetworkCtrl::EnterPlaySequence() {
    CGameMemberSlot* self = m_database.Session.MySelf;
    if (self == nullptr || (self->Sequence != kSequenceLoading && self->NextSequence != kSequenceArrived))
        return;
    self->NextSequence = kSequencePlay;
    if (SNetResendSlot* slot = m_messages.GetResendSlot(SNetMessageBuffer::kMemberToHostSlot))
        slot->StopIfHolds(Msg_PlayReady);
}

void CGameNetworkCtrl::ArrivalBattleResult() {
    std::printf("Call ArrivalBattleResult!! \n");
    CGameMemberSlot* self = m_database.Session.MySelf;
    if (self == nullptr) return;
    // Set directly, without UpdateSequence: a member enters the result on its own and waits for
    // nobody.
    self->Sequence = kSequenceResult;
    if (IsHost()) {
        // The host drops the fixed marks, because RecvDisisionSelectChar would refuse every choice
        // of the next selection as already made.
        for (SGameBattlerInfo& info : m_database.Battle.BattlerInfo)
            info.Flags &= static_cast<std::uint8_t>(~SGameBattlerInfo::kFixed);
    }
    if (m_server != nullptr) {
        const bool quick = (m_database.Session.SessionInfo.SessionFlags & SGameSessionInfo::kQuickMatch) != 0;
        // Reads as (quick and not host) ? 0 : 1, so the check is off only for the other members of
        // a quick match.
        m_server->HeartBeatCheck = quick && !IsHost() ? 0 : 1;
    }
}

bool CGameNetworkCtrl::SendArrivalResultEnd() {
    SGameNetSession& session = m_database.Session;
    CGameMemberSlot* self = session.MySelf;
    if (self == nullptr) return false;
    // Opens RecvBattleOK again for the next round of OKs on the host.
    session.Flags &= static_cast<std::uint16_t>(~SGameNetSession::kFlagAllOK);
    self->NextSequence = kSequenceResultEnd;
    // A quick match ends here: neither the lobby data nor the host is told, and NextSequence stays
    // at the result end.
    if ((session.SessionInfo.SessionFlags & SGameSessionInfo::kQuickMatch) != 0) return true;
    // Only the lobby's owner may write its data.
    if (IsHost() && m_lobbyData) m_lobbyData(kInvalidLobby, 0);
    // The host sends to itself as well, and RecvArrivalResultEnd has a branch of its own for that
    // looped message.
    if (session.Host != nullptr)
        m_messages.SetResendSlot(SNetMessageBuffer::kMemberToHostSlot,
                                 NetMessage::New(Msg_ArrivalResultEnd).data(), session.Host->PeerAddress);
    return true;
}

void CGameNetworkCtrl::RecvArrivalResultEnd(const SGamePeerAddress& sender, const std::uint8_t*,
                                            std::size_t) {
    if (!IsHost()) return;
    bool matched = false;
    // The host's own message puts it straight back into the room, while another member's slot is
    // set to the result end.
    if (sender.UserID == 0 || sender.UserID == m_database.MySelf.OwnID) {
        m_database.Session.MySelf->Sequence = kSequenceRoom;
        matched = true;
    } else {
        for (CGameMemberSlot& slot : m_database.Session.Slot) {
            if (!slot.IsPresent() || slot.PeerAddress.UserID != sender.UserID) continue;
            slot.Sequence = kSequenceResultEnd;
            matched = true;
        }
    }
    // Repeated copies are answered again, since the sender keeps sending until an answer arrives;
    // a sender without a present slot gets none.
    if (matched) m_messages.Append(NetMessage::New(Msg_ArrivalResultEnd_Res).data(), sender);
}

void CGameNetworkCtrl::RecvArrivalResultEndRes(const SGamePeerAddress& sender, const std::uint8_t*,
                                               std::size_t) {
    CGameMemberSlot* self = m_database.Session.MySelf;
    SNetResendSlot* slot = m_messages.GetResendSlot(SNetMessageBuffer::kMemberToHostSlot);
    // The answer counts only while the slot holds the message it belongs to. Otherwise a late one
    // would clear a NextSequence set by a newer order and stop a message that is still needed.
    if (self == nullptr || !IsFromHost(sender) || slot == nullptr || slot->Kind() != Msg_ArrivalResultEnd)
        return;
    self->NextSequence = 0;
    slot->Stop();
}

bool CGameNetworkCtrl::SendDecisionCharctar(std::uint8_t side, std::uint8_t index) {
    std::printf("Send_DecisionCharctar[%d][%d]\n", side, index);
    const SGameNetSession& session = m_database.Session;
    if (session.Host == nullptr) return false;
    std::vector<std::uint8_t> message = NetMessage::New(Msg_DisisionSelectChar);
    message[4] = side;
    message[5] = index;
    // The decision is repeated until RecvDisisionSelectCharRes ends it, so the result tells only
    // whether it was queued, not whether the host accepted it.
    return m_messages.SetResendSlot(SNetMessageBuffer::kMemberToHostSlot, message.data(),
                                    session.Host->PeerAddress);
}

void CGameNetworkCtrl::RecvDisisionSelectChar(const SGamePeerAddress& sender, const std::uint8_t* message,
                                              std::size_t) {
    if (!IsHost()) return;
    const int claimed = message[4];
    const int index = message[5];
    std::printf("Msg_DisisionSelectChar [%d][%d]\n", claimed, index);
    // Each member decides its own side only.
    const int side = claimed < SGameNetBattle::kSideCount ? SenderSide(sender, claimed) : -1;
    // A side out of range, or one the sender does not play, ends here without an answer.
    if (side < 0) return;
    SGameNetSession& session = m_database.Session;
    SGameNetBattle& battle = m_database.Battle;
    // Outside the selection the choice is not stored, but the answer below still goes out with the
    // current records, so a late sender can stop repeating.
    if (session.MySelf->Sequence == kSequenceSelect) {
        SGameBattlerInfo& info = battle.BattlerInfo[side];
        // The first decision stands. A repeated message, or a changed mind, finds the mark and
        // leaves the index alone.
        if (info.Flags & SGameBattlerInfo::kFixed) {
            std::printf("Still fixed\n");
        } else {
            // Stored as a signed byte, so an index of 255 becomes -1.
            info.SelectIndex = static_cast<std::int8_t>(index);
            std::printf("Fixed Player side[%d], index[%d]\n", side, index);
            info.Flags |= SGameBattlerInfo::kFixed;
            // The battle is ordered by the decision that completes the set. Since a fixed entry
            // does not get this far again, a repeated message does not send the order twice.
            bool all = true;
            for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
                if (session.Slot[i].IsPresent() &&
                    (battle.BattlerInfo[i].Flags & SGameBattlerInfo::kFixed) == 0)
                    all = false;
            }
            if (all) {
                SendGotoBattle();
                if (m_lobbyData) m_lobbyData(kInvalidLobby, 1);
            }
        }
    }
    std::vector<std::uint8_t> answer = NetMessage::New(Msg_DisisionSelectCharRes);
    answer[4] = static_cast<std::uint8_t>(side);
    // The four records start at bytes 6, 304, 602 and 900 and end at 1198.
    // RecvDisisionSelectCharRes reads them with the same offsets and size, so both loops have to
    // change together.
    for (int i = 0; i < 4; ++i) Sample::EncodeFields(battle.BattlerInfo[i], answer.data() + 6 + i * 298, 298);
    m_messages.Append(answer.data(), sender);
    MarkSessionDirty();
}

void CGameNetworkCtrl::RecvDisisionSelectCharRes(const SGamePeerAddress& sender, const std::uint8_t* message,
                                                 std::size_t) {
    CGameMemberSlot* self = m_database.Session.MySelf;
    if (!IsFromHost(sender)) return;
    // A member that has not joined leaves its records as they are, but still ends its repeat
    // below.
    if (self != nullptr && (self->Flags & CGameMemberSlot::kFlagJoined) != 0) {
        std::printf("Received Msg_DisisionSelectCharRes\n");
        for (int i = 0; i < 4; ++i)
            Sample::DecodeFields(m_database.Battle.BattlerInfo[i], message + 6 + i * 298, 298);
    }
    // Checked by kind, because the slot may by now hold a later message, such as the ready report,
    // that has to go on.
    if (SNetResendSlot* slot = m_messages.GetResendSlot(SNetMessageBuffer::kMemberToHostSlot))
        slot->StopIfHolds(Msg_DisisionSelectChar);
}

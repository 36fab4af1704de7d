// The session and battler data of the network control: the host's broadcasts of the session, and
// the battler records and easy messages that members send to the host.
#include "net/GameNetworkCtrl.h"

#include "FieldCodec.h"
#include "IQzGameManager.h"
#include "net/NetMessage.h"

#include <cstdio>
#include <vector>

namespace {

// Byte layout of the session messages.
constexpr std::size_t kSessionWordAt = 4;
constexpr std::size_t kTagTypeAt = 12;
constexpr std::size_t kIdentitiesAt = 16;
// Four identities of 48 bytes and four states of 10 give the ends 208 and 248. A change of either
// slot size moves these two values but not the literal offsets below, which must be moved with
// them.
constexpr std::size_t kStatesAt = kIdentitiesAt + 4 * CGameMemberSlot::kIdentitySize;  // 208
constexpr std::size_t kSessionPartEnd = kStatesAt + 4 * CGameMemberSlot::kStateSize;   // 248
constexpr std::size_t kSelectProcessAt = 248;
constexpr std::size_t kSelectBattleInfoAt = 260;
constexpr std::size_t kSelectSidesAt = 740;
constexpr std::size_t kSessionDataBattleInfoAt = 248;
constexpr std::size_t kBattlerDataAt = 4;
constexpr std::size_t kBattleInfoSize = 120;
constexpr std::size_t kBattlerInfoSize = 298;

constexpr std::uint16_t kSequenceSelect = 2;
constexpr std::uint16_t kSequencePlay = 5;

template <class Record>
void WriteRecords(std::uint8_t* at, const Record* records, std::size_t size) {
    for (int i = 0; i < 4; ++i) Sample::EncodeFields(records[i], at + i * size, size);
}

template <class Record>
void ReadRecords(const std::uint8_t* at, Record* records, std::size_t size) {
    for (int i = 0; i < 4; ++i) Sample::DecodeFields(records[i], at + i * size, size);
}

}  // namespace

bool CGameNetworkCtrl::IsHost() const {
    const CGameMemberSlot* self = m_database.Session.MySelf;
    return self != nullptr && (self->Flags & CGameMemberSlot::kFlagHost) != 0;
}

bool CGameNetworkCtrl::IsFromHost(const SGamePeerAddress& sender) const {
    const CGameMemberSlot* host = m_database.Session.Host;
    return host != nullptr && host->PeerAddress.UserID == sender.UserID;
}

// Id 0 and the own id both stand for this machine and give MySelf, which is null after a Clear.
// Other ids must match a present slot, so data left in an absent slot is not found. Callers have
// to handle null.
CGameMemberSlot* CGameNetworkCtrl::SenderSlot(const SGamePeerAddress& sender) {
    SGameNetSession& session = m_database.Session;
    if (sender.UserID == 0 || sender.UserID == m_database.MySelf.OwnID) return session.MySelf;
    for (CGameMemberSlot& slot : session.Slot) {
        if (slot.IsPresent() && slot.PeerAddress.UserID == sender.UserID) return &slot;
    }
    return nullptr;
}

void CGameNetworkCtrl::WriteSessionPart(std::uint8_t* message) const {
    const SGameNetSession& session = m_database.Session;
    Sample::FieldWriter word(message + kSessionWordAt, SGameNetSession::kSessionWordSize);
    // The same field template drives the reader in ReadSessionAndSelection, so a field added there
    // changes both directions at once; kSessionWordSize must then grow too.
    SGameNetSession::SessionWordFields(word, session);
    Sample::FieldWriter tag(message + kTagTypeAt, sizeof(session.TagType));
    tag(session.TagType);
    for (int i = 0; i < 4; ++i) {
        session.Slot[i].EncodeIdentity(message + kIdentitiesAt + i * CGameMemberSlot::kIdentitySize,
                                       CGameMemberSlot::kIdentitySize);
        session.Slot[i].EncodeState(message + kStatesAt + i * CGameMemberSlot::kStateSize,
                                    CGameMemberSlot::kStateSize);
    }
}

// Carries two bytes per side instead of the 298-byte battler record: side 2 puts Flags at 744 and
// SelectIndex at 745. Bytes 258 and 259, between the process parameters and the battle infos, are
// not written here.
void CGameNetworkCtrl::WriteSelectionPart(std::uint8_t* message) const {
    const SGameNetBattle& battle = m_database.Battle;
    Sample::EncodeFields(battle.ProcessParam, message + kSelectProcessAt, 10);
    WriteRecords(message + kSelectBattleInfoAt, battle.BattleInfo, kBattleInfoSize);
    for (int side = 0; side < 4; ++side) {
        message[kSelectSidesAt + 2 * side] = battle.BattlerInfo[side].Flags;
        message[kSelectSidesAt + 2 * side + 1] =
            static_cast<std::uint8_t>(battle.BattlerInfo[side].SelectIndex);
    }
}

void CGameNetworkCtrl::AppendToMembers(const std::uint8_t* message, const std::uint8_t* followUp) {
    for (const CGameMemberSlot& slot : m_database.Session.Slot) {
        if (!slot.IsPresent() || (slot.Flags & CGameMemberSlot::kFlagHost) != 0) continue;
        AppendFor(slot, message);
        // Both messages are appended for one member before the next member's turn, so the
        // follow-up comes right behind its message for that member.
        if (followUp != nullptr) AppendFor(slot, followUp);
    }
}

// The host slot's Sequence picks the layout: 2 sends the session part with the selection, 5 the
// session part alone, and other values the session part with the battle infos, then a second
// message with the battler records. Callers must know that they are the host, since this checks
// just for a missing Host.
void CGameNetworkCtrl::BroadcastSessionData() {
    SGameNetSession& session = m_database.Session;
    if (session.Host == nullptr) return;
    const std::uint16_t sequence = session.Host->Sequence;
    if (sequence == kSequenceSelect) {
        std::vector<std::uint8_t> select = NetMessage::New(Msg_SessionSelectData);
        WriteSessionPart(select.data());
        WriteSelectionPart(select.data());
        AppendToMembers(select.data(), nullptr);
        return;
    }
    if (sequence == kSequencePlay) {
        std::vector<std::uint8_t> play = NetMessage::New(Msg_SessionPlayData);
        WriteSessionPart(play.data());
        AppendToMembers(play.data(), nullptr);
        return;
    }
    // The own FPS is refreshed before WriteSessionPart encodes the slots, and only on this path;
    // the select and play broadcasts take the slot as it stands.
    if (session.MySelf != nullptr)
        session.MySelf->FPS = m_gameManager != nullptr ? m_gameManager->GetFps() : 0;
    std::vector<std::uint8_t> data = NetMessage::New(Msg_SessionData);
    WriteSessionPart(data.data());
    WriteRecords(data.data() + kSessionDataBattleInfoAt, m_database.Battle.BattleInfo, kBattleInfoSize);
    std::vector<std::uint8_t> battlers = NetMessage::New(Msg_SessionBattlerData);
    WriteRecords(battlers.data() + kBattlerDataAt, m_database.Battle.BattlerInfo, kBattlerInfoSize);
    AppendToMembers(data.data(), battlers.data());
}

// Overwrites the local session word and tag type first, so ApplySessionMembers runs with the
// host's Flags and MemberCount already in place.
void CGameNetworkCtrl::ReadSessionAndSelection(const std::uint8_t* message, const SGamePeerAddress& sender) {
    SGameNetSession& session = m_database.Session;
    Sample::FieldReader word(message + kSessionWordAt, SGameNetSession::kSessionWordSize);
    SGameNetSession::SessionWordFields(word, session);
    Sample::FieldReader tag(message + kTagTypeAt, sizeof(session.TagType));
    tag(session.TagType);
    ApplySessionMembers(message + kIdentitiesAt, message + kStatesAt, sender);
    // A message whose length is below the selection layout ends after the session part, and the
    // local selection keeps its values.
    if (NetMessage::Length(message) < NetMessage::FixedLength(Msg_SessionSelectData)) return;
    SGameNetBattle& battle = m_database.Battle;
    Sample::DecodeFields(battle.ProcessParam, message + kSelectProcessAt, 10);
    ReadRecords(message + kSelectBattleInfoAt, battle.BattleInfo, kBattleInfoSize);
    for (int side = 0; side < 4; ++side) {
        battle.BattlerInfo[side].Flags = message[kSelectSidesAt + 2 * side];
        // The cast brings the sign back: an index of -1 is sent as byte 255 and read as -1 again.
        battle.BattlerInfo[side].SelectIndex =
            static_cast<std::int8_t>(message[kSelectSidesAt + 2 * side + 1]);
    }
}

void CGameNetworkCtrl::RecvSessionData(const SGamePeerAddress& sender, const std::uint8_t* message,
                                       std::size_t length) {
    SGameNetSession& session = m_database.Session;
    if (session.MySelf == nullptr || session.Host == nullptr || !IsFromHost(sender) ||
        length < kSessionPartEnd)
        return;
    ReadSessionAndSelection(message, sender);
    // Byte 248 starts the battle infos in this kind but the process parameters in the selection
    // kind, so the kind decides how it is read.
    if (NetMessage::Kind(message) == Msg_SessionData)
        ReadRecords(message + kSessionDataBattleInfoAt, m_database.Battle.BattleInfo, kBattleInfoSize);
}

// Replaces the records of all four sides, the own one included, with the host's copies. A message
// below 4 + 4 * 298 = 1196 bytes changes nothing.
void CGameNetworkCtrl::RecvSessionBattlerData(const SGamePeerAddress& sender, const std::uint8_t* message,
                                              std::size_t length) {
    const SGameNetSession& session = m_database.Session;
    if (session.MySelf == nullptr || session.Host == nullptr || !IsFromHost(sender)) return;
    if (length < kBattlerDataAt + 4 * kBattlerInfoSize) return;
    ReadRecords(message + kBattlerDataAt, m_database.Battle.BattlerInfo, kBattlerInfoSize);
}

// Puts the record in the member-to-host resend slot, which RecvBattlerInfoRes stops once the host
// has answered. The result is false with no host or a side above 3, otherwise what SetResendSlot
// reports.
bool CGameNetworkCtrl::SendBattlerInfo(std::uint8_t side) {
    const SGameNetSession& session = m_database.Session;
    if (session.Host == nullptr || side >= SGameNetBattle::kSideCount) return false;
    std::vector<std::uint8_t> message = NetMessage::New(Msg_BattlerInfo);
    message[4] = side;
    Sample::EncodeFields(m_database.Battle.BattlerInfo[side], message.data() + 6, kBattlerInfoSize);
    return m_messages.SetResendSlot(SNetMessageBuffer::kMemberToHostSlot, message.data(),
                                    session.Host->PeerAddress);
}

// Host side of SendBattlerInfo. A sender without a slot, or one whose BattlerNo is another side,
// gets no answer at all; otherwise the answer is 1 or 0, depending on whether the team is free.
void CGameNetworkCtrl::RecvBattlerInfo(const SGamePeerAddress& sender, const std::uint8_t* message,
                                       std::size_t length) {
    if (!IsHost() || length < NetMessage::FixedLength(Msg_BattlerInfo)) return;
    const int side = message[4];
    // Each member sends the record of its own side only.
    const CGameMemberSlot* from = SenderSlot(sender);
    if (side >= SGameNetBattle::kSideCount || from == nullptr || from->BattlerNo() != side) return;
    SGameBattlerInfo record;
    Sample::DecodeFields(record, message + 6, kBattlerInfoSize);
    std::uint32_t stored = 0;
    // If side 1 already holds team 7, the same team from side 2 is refused and nothing of that
    // record is stored.
    if (m_database.CheckPlayerTeamID(record.TeamID, side)) {
        m_database.Session.Flags |= static_cast<std::uint16_t>(SGameNetSession::kFlagSyncPlayData0 << side);
        // Set on the local copy before it is stored, so later team checks count this side whatever
        // flag the member sent.
        record.Flags |= SGameBattlerInfo::kReceived;
        m_database.Battle.BattlerInfo[side] = record;
        MarkSessionDirty();
        std::printf("Received Battler Data [%d] [%d]\n", side, record.TeamID);
        stored = 1;
    } else {
        std::printf("Received Battler Data Failed [%d] [%d]\n", side, record.TeamID);
    }
    // The answer goes out on refusal too, because the member's repeat is stopped by either answer.
    std::vector<std::uint8_t> answer = NetMessage::New(Msg_BattlerInfo_Res);
    Sample::FieldWriter value(answer.data() + 4, 4);
    value(stored);
    m_messages.Append(answer.data(), sender);
}

void CGameNetworkCtrl::RecvBattlerInfoRes(const SGamePeerAddress& sender, const std::uint8_t* message,
                                          std::size_t length) {
    CGameMemberSlot* self = m_database.Session.MySelf;
    if (!IsFromHost(sender) || length < NetMessage::FixedLength(Msg_BattlerInfo_Res)) return;
    // Ends the repeat for a refusal as well as for a success. The kind is named so that a
    // different message held in the slot by now is left running.
    if (SNetResendSlot* slot = m_messages.GetResendSlot(SNetMessageBuffer::kMemberToHostSlot))
        slot->StopIfHolds(Msg_BattlerInfo);
    std::uint32_t stored = 0;
    Sample::FieldReader value(message + 4, 4);
    value(stored);
    if (stored == 0 && self != nullptr) self->FailedSendBatterInfo = 1;
}

bool CGameNetworkCtrl::SendEasyMessage(std::uint8_t index) {
    const SGameNetSession& session = m_database.Session;
    if (session.MySelf == nullptr || session.Host == nullptr) return false;
    std::vector<std::uint8_t> message = NetMessage::New(Msg_EasyMessage);
    message[4] = index;
    AppendFor(*session.Host, message.data());
    return true;
}

void CGameNetworkCtrl::RecvEasyMessage(const SGamePeerAddress& sender, const std::uint8_t* message,
                                       std::size_t length) {
    if (!IsHost() || length < NetMessage::FixedLength(Msg_EasyMessage)) return;
    CGameMemberSlot* target = SenderSlot(sender);
    // A negative EasyMessage means the slot is free. While index 3 waits there, an arriving 5 is
    // dropped and 3 stays.
    if (target != nullptr && target->EasyMessage < 0)
        target->EasyMessage = static_cast<std::int8_t>(message[4]);
    MarkSessionDirty();
}

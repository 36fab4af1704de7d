// The server's peer messages (kinds 27 to 36). A message is taken only when its length is its
// kind's and its sender may send it: ids written inside a message must be the sender's, answers go
// to the sender, and what only the host or the lobby owner sends is refused from anyone else.
#include "net/GameNetworkServer.h"

#include "FieldCodec.h"
#include "net/GameNetworkCtrl.h"
#include "net/GameVoiceChatManager.h"
#include "net/NetMessage.h"

#include <cinttypes>
#include <cstring>

namespace Sample {
namespace Win {

namespace {

// Offsets of the join answer (kind 28).
constexpr std::size_t kAcceptIds = 4;
// The spans follow from neighbouring offsets: session info has 240 - 170 = 70 bytes, identities
// 448 - 256 = 192, states 488 - 448 = 40 and battle info 968 - 488 = 480. A field that grows must
// still fit its span, or it overwrites the next one.
constexpr std::size_t kAcceptSessionInfo = 170;
constexpr std::size_t kAcceptSessionWord = 240;
constexpr std::size_t kAcceptTagType = 248;
constexpr std::size_t kAcceptIdentities = 256;
constexpr std::size_t kAcceptStates = 448;
constexpr std::size_t kAcceptBattleInfo = 488;
constexpr std::size_t kAcceptHostId = 968;
constexpr std::size_t kAcceptLength = 984;
constexpr std::size_t kRequestLength = 46;
// The name follows the 4-byte header and the 8-byte id.
constexpr std::size_t kRequestName = 12;
// Stands in a slot's link id while no link has been started for the slot's present member.
constexpr std::uint64_t kLinkPending = 0xFFFFFFFFull;

// Goes through the codec, not a pointer cast: ids sit at message + 4, which is not a multiple of
// 8.
std::uint64_t ReadU64(const std::uint8_t* at) {
    std::uint64_t value = 0;
    FieldReader(at, 8)(value);
    return value;
}

std::uint32_t ReadU32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    FieldReader(at, 4)(value);
    return value;
}

// The width written is sizeof(T), so callers name T outright rather than let an expression's type
// decide how many bytes go out.
template <class T>
void Write(std::uint8_t* at, T value) {
    FieldWriter(at, sizeof(T))(value);
}

}  // namespace

// Handlers read fixed offsets and, voice aside, are given no length. The length test must
// therefore come first, and a new kind needs its length known to that test before it gets a
// handler here.
void CGameNetworkServer::ReceiveMessage(const std::uint8_t* message, std::size_t length,
                                        const SGamePeerAddress& sender) {
    if (!NetMessage::HasValidLength(message, length)) return;
    switch (NetMessage::Kind(message)) {
        case Msg_JoinRequest: OnJoinRequest(message, sender); break;
        case Msg_JoinAccept: OnJoinAccept(message, sender); break;
        case Msg_KickOut: OnKickOut(sender); break;
        case Msg_LobbyPing: OnLobbyPing(message, sender); break;
        case Msg_LobbyPingReply: OnLobbyPingReply(message, sender); break;
        case Msg_LobbyPingStamp: OnLobbyPingStamp(message, sender); break;
        case Msg_LobbyPingEcho: OnLobbyPingEcho(message, sender); break;
        case Msg_Ping: OnPing(message, sender); break;
        case Msg_Pong: OnPong(message, sender); break;
        case Msg_Voice: OnVoiceData(message, sender); break;
        default: break;
    }
}

// The zero test keeps a sender without an id from matching an owner lookup that yields 0.
bool CGameNetworkServer::IsLobbyOwner(const SGamePeerAddress& sender) {
    return sender.UserID != 0 && sender.UserID == m_steam.GetLobbyOwner(0);
}

// Searches the session's slots, not the room's records, so a member whose join is still being
// confirmed in the room may not be found yet.
bool CGameNetworkServer::IsPresentMember(std::uint64_t id) const {
    if (id == 0) return false;
    for (const CGameMemberSlot& slot : m_ctrl.Database().Session.Slot) {
        if (slot.IsPresent() && slot.MemberID == id) return true;
    }
    return false;
}

// Without the null test, a session with neither MySelf nor Host set would compare equal and pass
// for hosted.
bool CGameNetworkServer::IsSessionHost() const {
    const SGameNetSession& session = m_ctrl.Database().Session;
    return session.MySelf != nullptr && session.MySelf == session.Host;
}

void CGameNetworkServer::OnJoinRequest(const std::uint8_t* message, const SGamePeerAddress& sender) {
    const std::uint64_t id = ReadU64(message + 4);
    if (!Room.IsHost() || id != sender.UserID || id == OwnID()) return;
    // Copies one byte less than the buffer holds, so the last byte stays zero and ends the name
    // even when the message fills the field.
    char name[CGameMemberSlot::kNameSize] = {};
    std::memcpy(name, message + kRequestName, sizeof(name) - 1);
    // The result is not needed: Join refuses an id that is already pending or recorded and changes
    // nothing, so a repeated request falls through to the presence test, which decides whether to
    // answer.
    Room.Join(id, name);
    // Answered once the joiner is in the session; the joiner repeats the request until then. The
    // joiner is found by its id: a name may be anyone's.
    if (!IsPresentMember(id) || !m_ctrl.Messages().Send.HasRoomFor(kAcceptLength)) return;
    std::uint8_t accept[kAcceptLength] = {};
    BuildJoinAccept(accept);
    m_ctrl.Messages().Append(accept, sender);
}

// The caller passes kAcceptLength zeroed bytes; gaps between the fields are not written here and
// go out as zero. Each slot has a fixed place whether occupied or not, so slot 2's id is at 4 + 8
// * 2 = 20.
void CGameNetworkServer::BuildJoinAccept(std::uint8_t* message) {
    const CGameNetworkDatabase& database = m_ctrl.Database();
    const SGameNetSession& session = database.Session;
    NetMessage::WriteHeader(message, kAcceptLength, Msg_JoinAccept);
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        const CGameMemberSlot& slot = session.Slot[i];
        // An absent slot sends id 0, which OnJoinAccept skips when it adds peers.
        Write<std::uint64_t>(message + kAcceptIds + 8 * i, slot.IsPresent() ? slot.MemberID : 0);
        slot.EncodeIdentity(message + kAcceptIdentities + i * CGameMemberSlot::kIdentitySize,
                            CGameMemberSlot::kIdentitySize);
        slot.EncodeState(message + kAcceptStates + i * CGameMemberSlot::kStateSize,
                         CGameMemberSlot::kStateSize);
    }
    EncodeFields(session.SessionInfo, message + kAcceptSessionInfo, kAcceptSessionWord - kAcceptSessionInfo);
    FieldWriter word(message + kAcceptSessionWord, SGameNetSession::kSessionWordSize);
    SGameNetSession::SessionWordFields(word, session);
    Write<std::uint32_t>(message + kAcceptTagType, session.TagType);
    // The stride comes from the codec, so kBattleCount times this size must fit between
    // kAcceptBattleInfo and kAcceptHostId.
    const std::size_t battleSize = EncodedSize<SGameBattleInfo>();
    for (int i = 0; i < SGameNetBattle::kBattleCount; ++i)
        EncodeFields(database.Battle.BattleInfo[i], message + kAcceptBattleInfo + i * battleSize, battleSize);
    Write<std::uint64_t>(message + kAcceptHostId, OwnID());
}

// Fills ConnectSessionObj from the host's answer and moves the lobby state on. An answer is taken
// only while one is awaited, so a repeat that arrives after the state has moved on cannot
// overwrite the record.
void CGameNetworkServer::OnJoinAccept(const std::uint8_t* message, const SGamePeerAddress& sender) {
    if (!IsLobbyOwner(sender) || (LobbyState != kStateJoinRequested && LobbyState != kStateInviteRequested))
        return;
    const std::uint64_t own = OwnID();
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        const std::uint64_t id = ReadU64(message + kAcceptIds + 8 * i);
        // Empty slots and the own id need no peer entry.
        if (id == 0 || id == own) continue;
        m_steam.AddP2PPeer(id);
        m_steam.SetPlayedWith(id);
    }
    // An invited joiner never listed the host: its pings and pongs need it as a peer.
    if (m_steam.FindP2PPeer(sender.UserID).index == mox::kNoIndex) m_steam.AddP2PPeer(sender.UserID);
    SNetConnectSessionObj& record = ConnectSessionObj;
    // The host is the sender, which the owner test vouched for, whatever the message says.
    record.HostID = sender.UserID;
    record.HostAddress = sender;
    DecodeFields(record.SessionInfo, message + kAcceptSessionInfo, kAcceptSessionWord - kAcceptSessionInfo);
    // The name came from the network and may fill its field without a zero byte, so the end is
    // forced here.
    record.SessionInfo.SessionName[sizeof(record.SessionInfo.SessionName) - 1] = '\0';
    // Session word, identities and states are kept in their encoded form. Each copy takes the size
    // of the record's field, so that field must not be larger than its span in the message.
    std::memcpy(record.SessionWord, message + kAcceptSessionWord, sizeof(record.SessionWord));
    record.TagType = ReadU32(message + kAcceptTagType);
    std::memcpy(record.Identities, message + kAcceptIdentities, sizeof(record.Identities));
    std::memcpy(record.States, message + kAcceptStates, sizeof(record.States));
    const std::size_t battleSize = EncodedSize<SGameBattleInfo>();
    for (int i = 0; i < SGameNetBattle::kBattleCount; ++i)
        DecodeFields(record.BattleInfo[i], message + kAcceptBattleInfo + i * battleSize, battleSize);
    // The state changes last, when the record is complete. Joining and being invited each keep
    // their own answered state.
    SetLobbyState(LobbyState == kStateJoinRequested ? kStateJoinAnswered : kStateInviteAnswered);
}

// Nothing is read from the message body; the sender alone decides whether the kick counts.
void CGameNetworkServer::OnKickOut(const SGamePeerAddress& sender) {
    // Only the owner kicks, and never itself.
    if (!IsLobbyOwner(sender) || sender.UserID == OwnID() || Room.IsHost()) return;
    SetLobbyState(kStateKicked);
}

// Builds the four lobby ping kinds. The short form is 14 bytes with the purpose at 12; the stamped
// form is 20 bytes with the stamp at 12 and the purpose moved to 16. Handlers must read the
// purpose at the offset of the kind they received. The stamp argument is ignored for the short
// form.
void CGameNetworkServer::SendLobbyPing(std::uint16_t kind, std::uint64_t to, std::uint8_t purpose,
                                       std::uint32_t stamp) {
    const bool stamped = kind == Msg_LobbyPingStamp || kind == Msg_LobbyPingEcho;
    std::uint8_t message[20] = {};
    const auto length = static_cast<std::uint16_t>(stamped ? 20 : 14);
    NetMessage::WriteHeader(message, length, kind);
    Write<std::uint64_t>(message + 4, OwnID());
    if (stamped) {
        Write<std::uint32_t>(message + 12, stamp);
        message[16] = purpose;
    } else {
        message[12] = purpose;
    }
    m_steam.SendP2PPacket(to, message, length);
}

// The exchange runs ping, reply, stamp, echo. The side that pinged handles the reply and the echo,
// the other side the ping and the stamp, and the purpose is carried through every step.
void CGameNetworkServer::OnLobbyPing(const std::uint8_t* message, const SGamePeerAddress& sender) {
    if (ReadU64(message + 4) != sender.UserID || sender.UserID == 0) return;
    SendLobbyPing(Msg_LobbyPingReply, sender.UserID, message[12], 0);
}

void CGameNetworkServer::OnLobbyPingReply(const std::uint8_t* message, const SGamePeerAddress& sender) {
    if (ReadU64(message + 4) != sender.UserID || sender.UserID == 0) return;
    // The clock is read only now, so the measured round trip covers stamp and echo and leaves out
    // the first ping and its reply.
    SendLobbyPing(Msg_LobbyPingStamp, sender.UserID, message[12], m_clock());
}

void CGameNetworkServer::OnLobbyPingStamp(const std::uint8_t* message, const SGamePeerAddress& sender) {
    if (ReadU64(message + 4) != sender.UserID || sender.UserID == 0) return;
    // The stamp goes back unchanged, as it has meaning only on the clock of the side that made it.
    SendLobbyPing(Msg_LobbyPingEcho, sender.UserID, message[16], ReadU32(message + 12));
}

// Ends the exchange: the stamp is this side's own clock reading, so the two machines' clocks are
// never compared.
void CGameNetworkServer::OnLobbyPingEcho(const std::uint8_t* message, const SGamePeerAddress& sender) {
    if (ReadU64(message + 4) != sender.UserID || sender.UserID == 0) return;
    StorePing(sender.UserID, ReadU32(message + 12));
    CountPingAnswer(sender.UserID);
}

void CGameNetworkServer::StorePing(std::uint64_t peer, std::uint32_t stamp) {
    // Unsigned subtraction stays right when the clock wraps: stamp 0xFFFFFFF0 and clock 0x10 give
    // 32. A result of 70000 does not fit 16 bits and is stored as 65534.
    const std::uint32_t roundTrip = m_clock() - stamp;
    // 0xFFFF stays the mark of an unknown round trip.
    m_steam.SetP2PPeerPing(
        peer, static_cast<std::uint16_t>(roundTrip < mox::kNoPing ? roundTrip : mox::kNoPing - 1));
}

// Only the session host answers, and only members present in the session. Unlike the lobby pings,
// the answer goes through the message queue.
void CGameNetworkServer::OnPing(const std::uint8_t* message, const SGamePeerAddress& sender) {
    if (!IsSessionHost() || sender.UserID == OwnID() || !IsPresentMember(sender.UserID)) return;
    std::uint8_t pong[8] = {};
    NetMessage::WriteHeader(pong, sizeof(pong), Msg_Pong);
    // Copied as raw bytes, so the pinger gets back exactly what it sent.
    std::memcpy(pong + 4, message + 4, 4);
    m_ctrl.Messages().Append(pong, sender);
}

// The counterpart of OnPing on a member's side: only the session host's pong counts, and the four
// returned bytes are taken as an earlier reading of this side's clock.
void CGameNetworkServer::OnPong(const std::uint8_t* message, const SGamePeerAddress& sender) {
    const SGameNetSession& session = m_ctrl.Database().Session;
    if (session.Host == nullptr || session.Host == session.MySelf || session.Host->MemberID != sender.UserID)
        return;
    StorePing(sender.UserID, ReadU32(message + 4));
}

void CGameNetworkServer::OnVoiceData(const std::uint8_t* message, const SGamePeerAddress& sender) {
    // The voice-chat manager takes voice only from a present member and plays it.
    if (CGameVoiceChatManager* voice = m_ctrl.GetVoiceChat())
        voice->OnVoiceData(message, NetMessage::Length(message), sender);
}

// Run by a member that is not the room host, while the lobby is idle, to open links to the other
// members. It compares each local slot with the received encoded one and pings a member whose link
// is not yet started. The result is 0 on every path.
std::int32_t CGameNetworkServer::ManagementPeerJoinLeave_Depend(CGameMemberSlot* slots,
                                                                const std::uint8_t* identities,
                                                                const std::uint8_t* states) {
    if (slots == nullptr || Room.IsHost() || LobbyState != kStateIdle) return 0;
    const std::uint64_t own = OwnID();
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        CGameMemberSlot& local = slots[i];
        CGameMemberSlot received;
        received.DecodeIdentity(identities + i * CGameMemberSlot::kIdentitySize,
                                CGameMemberSlot::kIdentitySize);
        received.DecodeState(states + i * CGameMemberSlot::kStateSize, CGameMemberSlot::kStateSize);
        // Members are told apart by id: two may share a name.
        if (local.MemberID == own || received.MemberID == own || local.Flags == 0) continue;
        // A reference into the caller's slot, so the changes below last until the next call.
        std::uint64_t& link = local.PeerAddress.UserID;
        // A changed member or an unset link starts over. If the slot held member 5 and 7 is
        // received, the link goes from 5 to pending, then to 7 below, and 7 is pinged. Once the
        // local slot also holds 7, later calls send nothing.
        if (local.MemberID != received.MemberID || link == 0) link = kLinkPending;
        // When the received slot is empty, the link stays pending and a later call can complete
        // it.
        if (received.Flags != 0 && link == kLinkPending && received.MemberID != 0) {
            link = received.MemberID;
            SendLobbyPing(Msg_LobbyPing, link, kPurposeLink, 0);
            OutputLog("ManagementPeerJoinLeave_Depend", "p2p linking: %d, %" PRIu64, i, link);
        }
    }
    return 0;
}

}  // namespace Win
}  // namespace Sample

/*
 * Runs one peer's share of an online session once per frame, as host or as joined member.
 * ManagementNetwork sets the order: drain received messages, advance the heartbeat of the current
 * role, poll the server, then act on the results. Message handlers, heartbeats and polls leave
 * their outcome as bits in StatusWord, which ReactToStatus turns into session setup, reset or
 * broadcast. The rest maintains the four member slots of the shared database and the MySelf, Host
 * and Battler pointers into them, which have to be rebuilt or cleared whenever slots change.
 */
#include "net/GameNetworkCtrl.h"

#include "FieldCodec.h"
#include "IQzGameManager.h"
#include "net/GameVoiceChatManager.h"
#include "net/IGameNetworkServer.h"
#include "net/NetMessage.h"

#include "mox/Logger.h"
#include "mox/Time.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kRolesTag[] = "CGameNetworkCtrl::UpdateSessionRoles";
constexpr char kHeartBeatTag[] = "CGameNetworkCtrl::AutoPeer_HeartBeat";
// Goes out as bytes FF FF in the status message, and the host's signed 16-bit read turns it into
// an RTT of -1.
constexpr std::uint16_t kUnknownPing = 0xFFFF;

// Member-status bits of kind 1.
constexpr std::uint8_t kStatusHeadset = 0x01;
// Shifted by side this gives 0x04, 0x08, 0x10 and 0x20, so four sides fit just below
// kStatusResultFinished.
constexpr std::uint8_t kStatusOpponentLinked0 = 0x04;  // sides 1..3 follow bit by bit
constexpr std::uint8_t kStatusResultFinished = 0x40;
constexpr std::uint8_t kStatusInResult = 0x80;
constexpr std::uint16_t kSequenceLobby = 1;
constexpr std::uint16_t kSequencePlay = 5;
constexpr std::uint16_t kSequenceResult = 6;
constexpr std::uint16_t kSequenceResultEnd = 7;

// Accepts null, so a session without a host simply counts as having no battling host.
bool IsBattler(const CGameMemberSlot* slot) {
    return slot != nullptr && (slot->Flags & CGameMemberSlot::kFlagBattler) != 0;
}

}  // namespace

// Only references are kept, so the database and both buffers must outlive the controller.
CGameNetworkCtrl::CGameNetworkCtrl(CGameNetworkDatabase& database, SNetMessageBuffer& messages,
                                   SGameNetKeyBuffer& keys)
    : m_database(database), m_messages(messages), m_keys(keys) {}

CGameNetworkCtrl* CGameNetworkCtrl::GetInstance() {
    // Built on the first call, which is also when the three shared objects are looked up and
    // bound.
    static CGameNetworkCtrl ctrl(*CGameNetworkDatabase::GetInstance(), *GetNetMessageBuffer(),
                                 *SGameNetKeyBuffer::GetInstance());
    return &ctrl;
}

// The order matters: the drain zeroes the silence counters before the heartbeats raise them, and
// ReactToStatus comes last so that it sees the bits set by all earlier steps.
void CGameNetworkCtrl::ManagementNetwork() {
    SGameNetSession& session = m_database.Session;
    if (m_voiceChat != nullptr) m_voiceChat->Update();
    if (IsHost()) {
        // Cleared before the drain, so a value stored by a handler this frame lasts until the next
        // frame's clearing.
        for (CGameMemberSlot& slot : session.Slot) slot.EasyMessage = -1;
        // The host writes its own headset flag directly; for members the flag arrives in
        // RecvMemberStatus.
        if (HasHeadset()) {
            session.MySelf->Flags |= CGameMemberSlot::kFlagHeadset;
        } else {
            session.MySelf->Flags &= static_cast<std::uint16_t>(~CGameMemberSlot::kFlagHeadset);
        }
    }
    // Bits live for one frame. Those set after this line are read by ReactToStatus in the same
    // call and stay readable by HasStatus until the next call.
    StatusWord = 0;
    SkipTimeStep = 0;
    DrainReceivedMessages();
    if (IsHost()) {
        HostPeer_HeartBeat();
    } else if (session.MySelf != nullptr && (session.MySelf->Flags & CGameMemberSlot::kFlagJoined) != 0) {
        AutoPeer_HeartBeat();
    }
    if (m_server != nullptr) {
        m_server->ExecDependFunc();
        PollServer();
    }
    ReactToStatus();
}

// Several checks share one record: create and delete use CreateSessionObj, while connect, invite,
// disconnect and kick-out use ConnectSessionObj.
void CGameNetworkCtrl::PollServer() {
    Sample::IGameNetworkServer& server = *m_server;
    // A result that is neither kDone nor at least kFailed sets no bit, so an operation still in
    // progress leaves StatusWord alone and is polled again next frame.
    const auto poll = [this](std::int32_t result, std::uint64_t succeeded, std::uint64_t failed) {
        if (result == Sample::IGameNetworkServer::kDone) StatusWord |= succeeded;
        if (result >= Sample::IGameNetworkServer::kFailed) StatusWord |= failed;
    };
    poll(server.CheckNetworkInit(&server.NetworkInitObj), kStatusInitSucceeded, kStatusInitFailed);
    poll(server.CheckCreateSession(&server.CreateSessionObj), kStatusCreateSucceeded, kStatusCreateFailed);
    poll(server.CheckDeleteSession(&server.CreateSessionObj), kStatusDeleteSucceeded, kStatusDeleteFailed);
    poll(server.CheckSearchSession(&server.SearchSessionObj), kStatusSearchSucceeded, kStatusSearchFailed);
    poll(server.CheckConnectSession(&server.ConnectSessionObj), kStatusConnectSucceeded,
         kStatusConnectFailed);
    poll(server.CheckConnectInviteSession(&server.ConnectSessionObj), kStatusInviteSucceeded,
         kStatusInviteFailed);
    // A failed disconnection raises the connect-failed bit on purpose of sharing its reaction:
    // ReactToStatus then resets the session just as after a successful one.
    poll(server.CheckDisconnectSession(&server.ConnectSessionObj), kStatusDisconnectSucceeded,
         kStatusConnectFailed);
    // The failure mask is 0, so a failed kick-out check leaves no trace in StatusWord.
    poll(server.CheckKickOut(&server.ConnectSessionObj), kStatusKicked, 0);
}

// Starts are handled before ends. If one frame reports both, the reset runs last and the session
// ends up cleared.
void CGameNetworkCtrl::ReactToStatus() {
    // The records being read belong to the server, so without one there is nothing to set up.
    if (m_server != nullptr) {
        if (HasStatus(kStatusInitSucceeded)) StoreMySelfInfo(m_server->NetworkInitObj);
        if (HasStatus(kStatusCreateSucceeded)) SetupHostSession(m_server->CreateSessionObj);
        if (HasStatus(kStatusConnectSucceeded | kStatusInviteSucceeded))
            SetupJoinedSession(m_server->ConnectSessionObj);
    }
    // A lost host arrives here indirectly: AutoPeer_HeartBeat starts a disconnect, and the reset
    // follows when that check reports done or failed.
    if (HasStatus(kStatusCreateFailed | kStatusDeleteSucceeded | kStatusDeleteFailed | kStatusConnectFailed |
                  kStatusDisconnectSucceeded))
        ResetSessionData();
    // However many changes marked the session dirty during the frame, they lead to a single
    // broadcast call here.
    if (IsHost() && IsSessionDirty()) BroadcastSessionData();
}

bool CGameNetworkCtrl::HasHeadset() const {
    return m_voiceChat != nullptr && m_voiceChat->IsHeadSetConnected();
}

void CGameNetworkCtrl::StoreMySelfInfo(const Sample::SNetNetworkInitObj& record) {
    SGameMySelfInfo& self = m_database.MySelf;
    self.OwnID = record.OwnID;
    // Copies the whole array and then forces the terminator, so a name that fills it loses its
    // last byte.
    std::memcpy(self.OwnName, record.OwnName, sizeof(self.OwnName));
    self.OwnName[sizeof(self.OwnName) - 1] = '\0';
    self.InitState = SGameMySelfInfo::kInitDone;
}

void CGameNetworkCtrl::ResetSessionData() {
    m_database.Session.Clear();
    // Resend slots repeat messages to members, and those members are gone once the session is
    // cleared.
    m_messages.StopResendSlots();
}

void CGameNetworkCtrl::RefreshPeerHeartBeat(const SGamePeerAddress& sender) {
    // The own slot must be left out because its HeartBeatCount is the send timer of both heartbeat
    // methods; a looped-back message would otherwise keep postponing the periodic send.
    if (sender.UserID == 0 || sender.UserID == m_database.MySelf.OwnID) return;
    for (CGameMemberSlot& slot : m_database.Session.Slot) {
        if (slot.PeerAddress.UserID == sender.UserID) slot.HeartBeatCount = 0;
    }
}

void CGameNetworkCtrl::DrainReceivedMessages() {
    m_messages.Receive.Drain(
        [this](const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length) {
            // Done before the length check, so even a message that is then dropped counts as a
            // sign of life from its sender.
            RefreshPeerHeartBeat(sender);
            if (NetMessage::HasValidLength(message, length)) DispatchMessage(sender, message, length);
        });
}

void CGameNetworkCtrl::DispatchMessage(const SGamePeerAddress& sender, const std::uint8_t* message,
                                       std::size_t length) {
    switch (NetMessage::Kind(message)) {
        case Msg_MemberStatus: RecvMemberStatus(sender, message, length); break;
        case Msg_SessionData:
        case Msg_SessionSelectData:
        case Msg_SessionPlayData:
            // Play data moves the sequence on before its content is read; the other two session
            // kinds go straight to the reader.
            if (NetMessage::Kind(message) == Msg_SessionPlayData) EnterPlaySequence();
            RecvSessionData(sender, message, length);
            break;
        case Msg_SessionBattlerData: RecvSessionBattlerData(sender, message, length); break;
        case Msg_BattlerInfo: RecvBattlerInfo(sender, message, length); break;
        case Msg_BattlerInfo_Res: RecvBattlerInfoRes(sender, message, length); break;
        case Msg_EasyMessage: RecvEasyMessage(sender, message, length); break;
        case Msg_ForceStart: RecvForceStart(sender, message, length); break;
        case Msg_ForceStart_Res: RecvForceStartRes(sender, message, length); break;
        case Msg_DisisionSelectChar: RecvDisisionSelectChar(sender, message, length); break;
        case Msg_DisisionSelectCharRes: RecvDisisionSelectCharRes(sender, message, length); break;
        case Msg_BattleOK: RecvBattleOK(sender, message, length); break;
        case Msg_GotoCharaSelect:
        case Msg_GotoBattle: RecvGotoScene(sender, message, length); break;
        case Msg_BattleNext: RecvBattleNext(sender, message, length); break;
        case Msg_GotoScene_Res: RecvGotoSceneRes(sender, message, length); break;
        case Msg_PlayReady: RecvPlayReady(sender, message, length); break;
        case Msg_BattleStart: RecvBattleStart(sender, message, length); break;
        case Msg_ArrivalResultEnd: RecvArrivalResultEnd(sender, message, length); break;
        case Msg_ArrivalResultEnd_Res: RecvArrivalResultEndRes(sender, message, length); break;
        case Msg_BattlerLinkCheck: RecvBattlerLinkCheck(sender, message, length); break;
        case Msg_KeyData:
            // Keys may be the first sign that play has begun, so the sequence steps there before
            // they are stored.
            EnterPlaySequence();
            RecvKeyData(sender, message, length);
            break;
        case Msg_KeyDataRequest: RecvKeyDataRequest(sender, message, length); break;
        default:
            // Kinds the controller does not handle are passed to the server, and are dropped when
            // there is none.
            if (m_server != nullptr) m_server->ReceiveMessage(message, length, sender);
            break;
    }
}

// Gives -1 while no own slot is known; callers must check the range before using the result as an
// index or shift.
int CGameNetworkCtrl::OwnSide() const {
    const CGameMemberSlot* self = m_database.Session.MySelf;
    return self != nullptr ? self->BattlerNo() : -1;
}

bool CGameNetworkCtrl::IsPresentMember(const SGamePeerAddress& sender) const {
    for (const CGameMemberSlot& slot : m_database.Session.Slot) {
        if (slot.IsPresent() && slot.PeerAddress.UserID == sender.UserID) return true;
    }
    return false;
}

void CGameNetworkCtrl::AppendFor(const CGameMemberSlot& slot, const std::uint8_t* message) {
    m_messages.Append(message, slot.PeerAddress);
}

// An OwnID of 0 means not known yet. Once it is known, two members with the same name are still
// told apart.
bool CGameNetworkCtrl::IsOwnSlot(const CGameMemberSlot& slot) const {
    const SGameMySelfInfo& self = m_database.MySelf;
    if (self.OwnID != 0) return slot.MemberID == self.OwnID;
    return std::strncmp(slot.MemberName, self.OwnName, CGameMemberSlot::kNameSize) == 0;
}

// Copies the record into an SGameSessionInfo with a terminated name and leaves the actual setup to
// the other overload.
void CGameNetworkCtrl::SetupHostSession(const Sample::SNetCreateSessionObj& record) {
    SGameSessionInfo info;
    std::memcpy(info.SessionName, record.SessionName, sizeof(info.SessionName));
    info.SessionName[sizeof(info.SessionName) - 1] = '\0';
    info.MemberMax = record.MemberMax;
    info.SessionFlags = record.SessionFlags;
    info.GameVersion = record.GameVersion;
    info.Trailer = record.Reserved1;
    SetupHostSession(info);
}

void CGameNetworkCtrl::SetupJoinedSession(const Sample::SNetConnectSessionObj& record) {
    SGameNetSession& session = m_database.Session;
    if (m_server != nullptr)
        m_server->HeartBeatCheck =
            (session.SessionInfo.SessionFlags & SGameSessionInfo::kQuickMatch) != 0 ? 0 : 1;
    session.SessionInfo = record.SessionInfo;
    Sample::FieldReader word(record.SessionWord, sizeof(record.SessionWord));
    SGameNetSession::SessionWordFields(word, session);
    session.TagType = record.TagType;
    // This call tests session.MemberCount and session.Flags, so whatever the session word sets
    // must be in place before it.
    ApplySessionMembers(record.Identities, record.States, record.HostAddress);
    for (int i = 0; i < 4; ++i) {
        m_database.Battle.BattleInfo[i] = record.BattleInfo[i];
        m_database.Battle.BattlerInfo[i] = record.BattlerInfo[i];
    }
    session.State = SGameNetSession::kStateInSession;
}

void CGameNetworkCtrl::SetupHostSession(const SGameSessionInfo& info) {
    SGameNetSession& session = m_database.Session;
    // Must come before the settings are stored, since it clears the session block that holds them.
    session.Clear();
    session.SessionInfo = info;
    session.MemberCount += 1;
    CGameMemberSlot& host = session.Slot[0];
    std::memcpy(host.MemberName, m_database.MySelf.OwnName, CGameMemberSlot::kNameSize);
    host.MemberName[CGameMemberSlot::kNameSize - 1] = '\0';
    host.MemberID = m_database.MySelf.OwnID;
    host.Flags = CGameMemberSlot::kFlagHost | CGameMemberSlot::kFlagBattler | CGameMemberSlot::kFlagSide0;
    // A new host plays all three roles, so the three pointers share slot 0.
    session.MySelf = session.Host = session.Battler[0] = &host;
    host.Sequence = kSequenceLobby;
    host.NextSequence = 0;
    session.Flags |= SGameNetSession::kBattlerLinkBits;
    host.State = CGameMemberSlot::kStatePresent;
    session.RenumberOrder();
    session.State = SGameNetSession::kStateInSession;
    // HostPeer_HeartBeat counts the members' silence only while this is nonzero.
    if (m_server != nullptr) m_server->HeartBeatCheck = 1;
}

// Takes a free slot, resets it, then fills it and gives the member a battler side if one is open.
// The slot is chosen before anything is written, so a refusal leaves the session untouched.
std::int32_t CGameNetworkCtrl::AddSessionMember(const char* name, std::uint64_t id,
                                                const SGamePeerAddress& address, std::int32_t wanted) {
    SGameNetSession& session = m_database.Session;
    CGameMemberSlot* slot = nullptr;
    for (CGameMemberSlot& candidate : session.Slot) {
        if (!candidate.IsPresent() && (wanted < 0 || candidate.Index == wanted)) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) return -1;
    session.MemberCount += 1;
    // Removes what the previous occupant left behind, so it has to precede every field written
    // below.
    slot->Reset(slot->Index);
    slot->State = CGameMemberSlot::kStatePresent;
    // Copies at most kNameSize - 1 bytes, so the last byte of MemberName stays as Reset left it.
    std::strncpy(slot->MemberName, name != nullptr ? name : "", CGameMemberSlot::kNameSize - 1);
    slot->MemberID = id;
    // The newcomer goes last: joining a host who is alone raises MemberCount from 1 to 2 and gives
    // Order 1.
    slot->Order = static_cast<std::uint8_t>(session.MemberCount - 1);
    slot->PeerAddress = address;
    session.RenumberOrder();
    // A plain assignment that wipes other flags, so battler and side bits can only be added after
    // it.
    slot->Flags = CGameMemberSlot::kFlagJoined;
    if (slot->Order < SGameNetSession::kSlotCount) {
        // Takes the first open side; when all four are filled the member joins without one.
        for (CGameMemberSlot*& battler : session.Battler) {
            if (battler == nullptr) {
                battler = slot;
                break;
            }
        }
        session.AssignBattlerSides();
    }
    slot->Sequence = kSequenceLobby;
    slot->NextSequence = 0;
    return slot->Index;
}

// The count drops without a look at the slot's state, so index must be that of a present member.
std::int32_t CGameNetworkCtrl::RemoveSessionMember(std::int32_t index) {
    if (index < 0 || index >= SGameNetSession::kSlotCount) return -1;
    std::printf("Member Leave Session !!!!!!!!!!!!! \n");
    SGameNetSession& session = m_database.Session;
    CGameMemberSlot& slot = session.Slot[index];
    // Has to run before the battler loop, which finds the departed battler by its slot no longer
    // being present.
    slot.Reset(slot.Index);
    if (session.MemberCount > 0) session.MemberCount -= 1;
    for (CGameMemberSlot*& battler : session.Battler) {
        if (battler != nullptr && !battler->IsPresent()) {
            battler = nullptr;
            // When a battler leaves, all agreements to start are void; a spectator's departure
            // leaves them standing.
            session.Flags &= static_cast<std::uint16_t>(~SGameNetSession::kBattleOKBits);
        }
    }
    session.Flags &= static_cast<std::uint16_t>(~(SGameNetSession::kFlagSyncPlayData0 << index));
    session.RenumberOrder();
    // Once everyone has agreed, the remaining battlers keep their sides, so a departure then does
    // not reshuffle them.
    if ((session.Flags & SGameNetSession::kFlagAllOK) == 0) session.AssignBattlerSides();
    // Stops repeating an order to a slot that no longer has a member.
    if (SNetResendSlot* resend = m_messages.GetResendSlot(index)) resend->Stop();
    return index;
}

// Overwrites the slots in place from the host's lists, then derives the role pointers afresh from
// the decoded flags.
void CGameNetworkCtrl::ApplySessionMembers(const std::uint8_t* identities, const std::uint8_t* states,
                                           const SGamePeerAddress& sender) {
    SGameNetSession& session = m_database.Session;
    // Names are copied, not pointed to, because decoding overwrites the slots and the comparison
    // at the end needs the old ones.
    std::string battlerNames[SGameNetSession::kSlotCount];
    for (int side = 0; side < SGameNetSession::kSlotCount; ++side) {
        if (session.Battler[side] != nullptr) battlerNames[side] = session.Battler[side]->MemberName;
    }
    // Called before decoding, so the server gets the old slots side by side with the new lists.
    if (m_server != nullptr) m_server->ManagementPeerJoinLeave_Depend(session.Slot, identities, states);
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        CGameMemberSlot& slot = session.Slot[i];
        slot.DecodeIdentity(identities + i * CGameMemberSlot::kIdentitySize, CGameMemberSlot::kIdentitySize);
        slot.DecodeState(states + i * CGameMemberSlot::kStateSize, CGameMemberSlot::kStateSize);
        // No flags at all marks an empty slot; its local counters and address are cleared so that
        // they do not carry over to a later member.
        if (slot.Flags == 0) {
            slot.State = CGameMemberSlot::kStateEmpty;
            slot.HeartBeatCount = 0;
            slot.NextSequence = 0;
            slot.Order = 0;
            slot.OpponentLinked = 0;
            slot.FailedSendBatterInfo = 0;
            slot.PeerAddress = SGamePeerAddress();
        } else {
            slot.State = CGameMemberSlot::kStatePresent;
        }
    }
    session.MySelf = session.Host = nullptr;
    for (CGameMemberSlot*& battler : session.Battler) battler = nullptr;
    // With fewer than two members there is nobody to battle, so earlier agreements are dropped.
    if (session.MemberCount < 2) session.Flags &= static_cast<std::uint16_t>(~SGameNetSession::kBattleOKBits);
    for (CGameMemberSlot& slot : session.Slot) {
        if (!slot.IsPresent()) continue;
        if (IsOwnSlot(slot)) session.MySelf = &slot;
        if (slot.Flags & CGameMemberSlot::kFlagHost) {
            // The host is reached at the address its message came from, whatever the slot held
            // before.
            slot.PeerAddress = sender;
            session.Host = &slot;
        }
        const int side = slot.BattlerNo();
        if (side >= 0) session.Battler[side] = &slot;
    }
    bool battlersChanged = false;
    for (int side = 0; side < SGameNetSession::kSlotCount; ++side) {
        const CGameMemberSlot* battler = session.Battler[side];
        // An empty side compares as an empty name, so a battler arriving or leaving counts as a
        // change too.
        const std::string now = battler != nullptr ? battler->MemberName : "";
        if (now != battlerNames[side]) battlersChanged = true;
    }
    // A new line-up voids the old link result. It starts as linked only if the host is a battler;
    // otherwise RecvBattlerLinkCheck has to set it when the opponent's check arrives.
    if (battlersChanged && session.MySelf != nullptr)
        session.MySelf->OpponentLinked = IsBattler(session.Host) ? 1 : 0;
}

// Only sets pointers and clears none: a role that no present slot claims keeps its previous
// pointer.
void CGameNetworkCtrl::UpdateSessionRoles() {
    SGameNetSession& session = m_database.Session;
    mox::Logger* log = mox::Logger::GetInstance();
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        CGameMemberSlot& slot = session.Slot[i];
        if (!slot.IsPresent()) continue;
        if (IsOwnSlot(slot)) {
            session.MySelf = &slot;
            log->OutputLog(kRolesTag, "myself: %d", i);
        }
        if (slot.Flags & CGameMemberSlot::kFlagHost) {
            session.Host = &slot;
            log->OutputLog(kRolesTag, "host: %d", i);
            std::printf("UpdateHost [%d]", i);
        }
        const int side = slot.BattlerNo();
        log->OutputLog(kRolesTag, "battler: %d, %d", i, side);
        if (side >= 0) session.Battler[side] = &slot;
    }
}

void CGameNetworkCtrl::RecvMemberStatus(const SGamePeerAddress& sender, const std::uint8_t* message,
                                        std::size_t length) {
    // Members report to the host only.
    if (length < 8 || !IsHost()) return;
    SGameNetSession& session = m_database.Session;
    const std::uint8_t status = message[4];
    const std::uint8_t fps = message[5];
    // Low byte first: bytes 2C 01 give 0x012C, an RTT of 300.
    const auto rtt = static_cast<std::int16_t>(message[6] | (message[7] << 8));
    // Link bits count only from a member of the session.
    bool fromMember = false;
    for (CGameMemberSlot& slot : session.Slot) {
        if (!slot.IsPresent() || slot.PeerAddress.UserID != sender.UserID) continue;
        fromMember = true;
        slot.RTT = rtt;
        slot.FPS = fps;
        // Each step requires the exact sequence before it, so a repeated or late status cannot
        // move a member twice. One message makes at most one step: 7 to 1 here, or 5 to 6 below.
        if ((status & kStatusResultFinished) && slot.Sequence == kSequenceResultEnd)
            slot.Sequence = kSequenceLobby;
        if ((status & kStatusInResult) && slot.Sequence == kSequencePlay) slot.Sequence = kSequenceResult;
        if (status & kStatusHeadset) {
            slot.Flags |= CGameMemberSlot::kFlagHeadset;
        } else {
            slot.Flags &= static_cast<std::uint16_t>(~CGameMemberSlot::kFlagHeadset);
        }
    }
    if (!fromMember) return;
    for (int side = 0; side < SGameNetSession::kSlotCount; ++side) {
        // Only the lowest set bit counts. Status 0x08 fails for side 0 (0x04), matches side 1 and
        // sets kFlagBattlerLink0 shifted by 1.
        if (status & (kStatusOpponentLinked0 << side)) {
            session.Flags |= static_cast<std::uint16_t>(SGameNetSession::kFlagBattlerLink0 << side);
            break;
        }
    }
}

// The arrival itself is the proof of the link, so only the sender is examined. Sides 0 and 1 are
// each other's opponents; other sides ignore the message.
void CGameNetworkCtrl::RecvBattlerLinkCheck(const SGamePeerAddress& sender, const std::uint8_t*,
                                            std::size_t) {
    SGameNetSession& session = m_database.Session;
    const int side = OwnSide();
    if (side != 0 && side != 1) return;
    const CGameMemberSlot* opponent = session.Battler[side == 0 ? 1 : 0];
    if (opponent != nullptr && opponent->PeerAddress.UserID == sender.UserID)
        session.MySelf->OpponentLinked = 1;
}

void CGameNetworkCtrl::HostPeer_HeartBeat() {
    SGameNetSession& session = m_database.Session;
    CGameMemberSlot* self = session.MySelf;
    // The host's own counter serves as the broadcast timer and fires on the 61st frame.
    if (++self->HeartBeatCount > kStatusPeriod) {
        self->HeartBeatCount = 0;
        MarkSessionDirty();
    }
    if (m_server != nullptr && m_server->HeartBeatCheck) {
        for (CGameMemberSlot& slot : session.Slot) {
            // Each message from the member sets its count back to 0 through RefreshPeerHeartBeat,
            // so only unbroken silence reaches the limit. The own slot is skipped because its
            // count is the timer above.
            if (!slot.IsPresent() || &slot == self) continue;
            // The server is asked once; the member stays until the server has removed it.
            if (++slot.HeartBeatCount == kSilenceLimit + 1) {
                std::printf("Work SetData_LeaveSlot for Time out heart beat\n");
                m_server->LeaveSession(slot.Index);
            }
        }
    }
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        // Comparing each slot with last frame's name catches joins and departures as well as
        // renames, without those paths having to mark the session.
        if (MemberNameCache[i] != session.Slot[i].MemberName) {
            MarkSessionDirty();
            MemberNameCache[i] = session.Slot[i].MemberName;
        }
    }
}

// Needs MySelf to be set, which ManagementNetwork checks before calling.
void CGameNetworkCtrl::AutoPeer_HeartBeat() {
    SGameNetSession& session = m_database.Session;
    CGameMemberSlot* self = session.MySelf;
    CGameMemberSlot* host = session.Host;
    // The left state stops the heartbeat after a disconnect has been started, so it is not
    // requested again.
    if (host == nullptr || session.State == SGameNetSession::kStateLeftAfterDisconnect) return;
    ++host->HeartBeatCount;
    ++self->HeartBeatCount;
    if (host->HeartBeatCount > kSilenceLimit) {
        if (m_server == nullptr) return;
        ++m_server->HostSilenceCount;
        // With the check on, the host is given up at 301 silent frames. With it off, this second
        // count starts there and must pass 1800, which makes 2101 frames in all.
        if (!m_server->HeartBeatCheck && m_server->HostSilenceCount <= kHostChangeWait) return;
        m_server->LastServerError = 0;
        // If the request is refused the state stays as it was, so the next silent frame tries
        // again.
        if (m_server->DisconnectSession(&m_server->ConnectSessionObj) == 0)
            session.State = SGameNetSession::kStateLeftAfterDisconnect;
        StatusWord |= kStatusHostLost;
        mox::Logger::GetInstance()->OutputLog(kHeartBeatTag, "myself:%llu",
                                              static_cast<unsigned long long>(self->MemberID));
        return;
    }
    // Hearing from the host again restarts the long wait from zero.
    if (m_server != nullptr) m_server->HostSilenceCount = 0;
    if (self->HeartBeatCount <= kStatusPeriod) return;

    std::uint8_t status[8] = {};
    NetMessage::WriteHeader(status, sizeof(status), Msg_MemberStatus);
    if (HasHeadset()) status[4] |= kStatusHeadset;
    // Sent once the member is about to leave the result end, for example Sequence 7 with
    // NextSequence 1; the host then returns its copy of the slot to the lobby.
    if (self->Sequence == kSequenceResultEnd && self->NextSequence != kSequenceResultEnd)
        status[4] |= kStatusResultFinished;
    if (self->Sequence == kSequenceResult && self->NextSequence != kSequenceResult)
        status[4] |= kStatusInResult;
    const int side = self->BattlerNo();
    // The bit stands for the sender's own side, not the opponent's: a linked battler on side 1
    // sends 0x08.
    if (side >= 0 && self->OpponentLinked)
        status[4] |= static_cast<std::uint8_t>(kStatusOpponentLinked0 << side);
    status[5] = m_gameManager != nullptr ? m_gameManager->GetFps() : 0;
    const std::uint16_t rtt = m_peerPing ? m_peerPing(host->PeerAddress.UserID) : kUnknownPing;
    status[6] = static_cast<std::uint8_t>(rtt);
    status[7] = static_cast<std::uint8_t>(rtt >> 8);
    // Checks go to every battler, the own slot included; one that comes back is ignored, as
    // RecvBattlerLinkCheck accepts only the opposite side.
    if (side >= 0 && (session.Flags & SGameNetSession::kBattlerLinkBits) != 0) {
        std::uint8_t check[4] = {};
        NetMessage::WriteHeader(check, sizeof(check), Msg_BattlerLinkCheck);
        for (const CGameMemberSlot* battler : session.Battler) {
            if (battler != nullptr) AppendFor(*battler, check);
        }
    }
    AppendFor(*host, status);
    std::uint8_t ping[8] = {};
    NetMessage::WriteHeader(ping, sizeof(ping), Msg_Ping);
    // The tick count fills the four bytes after the header.
    Sample::FieldWriter stamp(ping + 4, 4);
    std::uint32_t now = mox::Time::GetTickMs();
    stamp(now);
    AppendFor(*host, ping);
    // Reset only after a send, which starts the next period of 61 frames.
    self->HeartBeatCount = 0;
}

// The lobby state machine: orders, checks and the facade's lobby events; the lobby data keys of a
// published room and the search filter over them.
#include "net/GameNetworkServer.h"

#include "FieldCodec.h"
#include "net/GameNetworkCtrl.h"
#include "net/NetMessage.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace Sample {
namespace Win {

namespace {

// These keys are shared text between the host that writes them in PublishRoom and the players that
// read them in the search, on joining and in the room. Both sides must spell them alike, and the
// value formats must stay readable to the other end.
constexpr char kGameVersionKey[] = "game version";
constexpr char kSessionFlagKey[] = "session flag";
constexpr char kMemberCountKey[] = "member count";
constexpr char kSessionNameKey[] = "session name";
// The host name and host id keys are spelled a second time in GameNetworkServerHost.cpp, where a
// new host writes them over and guests look for it. A change here has to be made there too.
constexpr char kHostNameKey[] = "host name";
constexpr char kHostIdKey[] = "host id string";
// A value above 0 hides the room from the search, refuses StartJoin, and fails a join whose lobby
// has just been entered.
constexpr char kInvalidLobbyKey[] = "invalid lobby";

// The per-game keys, after the prefix "%02d-".
constexpr char kGameTypeKey[] = "game type";
constexpr char kLimitTimeKey[] = "limit time";
constexpr char kPlayCountKey[] = "play count";
constexpr char kCourseNoKey[] = "course no";
constexpr char kCourseNameKey[] = "course name";
constexpr char kBgmNoKey[] = "bgm no";
constexpr char kUseExtraParamKey[] = "use extra param";

// Puts the game number in front of a per-game key: game 3 with "course no" gives "03-course no".
// PublishRoom and FillSearchResult both build their keys here, so the two sides agree.
std::string GameKey(int game, const char* name) {
    char prefix[8];
    std::snprintf(prefix, sizeof(prefix), "%02d-", game);
    return std::string(prefix) + name;
}

// Writes the bare decimal number. A 64-bit id has at most 20 digits, so 24 bytes hold it with its
// terminator. The ParseId in GameNetworkServerHost.cpp takes nothing but digits, so no blank or
// prefix may be added.
std::string IdText(std::uint64_t id) {
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRIu64, id);
    return text;
}

// A decimal id at the start of text (blanks before it skipped); 0 when there is none or it does
// not fit 64 bits.
std::uint64_t ParseId(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos || text[i] < '0' || text[i] > '9') return 0;
    std::uint64_t id = 0;
    // Reading stops at the first character that is not a digit, so "12ab" gives 12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tests before multiplying, because the wrapped product could not be recognised
        // afterwards. With id 1844674407370955161 the digit 5 still fits and gives the largest
        // 64-bit value; the digit 6 lowers the limit to 1844674407370955160, and the text is
        // refused with 0.
        if (id > (UINT64_MAX - digit) / 10) return 0;
        id = id * 10 + digit;
    }
    return id;
}

// Copies at most N - 1 characters. strncpy writes no terminator when the text is longer than that,
// so the zero left by memset in the last byte is what ends a cut name.
template <std::size_t N>
void CopyCut(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::strncpy(field, text.c_str(), N - 1);
}

// Reduces a masked flag to 0 or 1 before it is narrowed. A plain cast of 0x0200 to eight bits
// would give 0 although the flag is set.
std::uint8_t Bit(std::uint16_t flags, std::uint16_t bit) { return (flags & bit) != 0 ? 1 : 0; }

}  // namespace

// Like the other orders here, this only records the request in LobbyState. kDone means the order
// was taken; the matching check is polled until it reports the outcome.
std::int32_t CGameNetworkServer::NetworkInit(SNetNetworkInitObj*) {
    SetLobbyState(kStateInitOrdered);
    return kDone;
}

// Two things are answered at once: the login step, finished in the one call that finds the order
// pending and the player logged in, and the connection, looked at in each call. A missing
// connection gives kFailed whatever the login step gave.
std::int32_t CGameNetworkServer::CheckNetworkInit(SNetNetworkInitObj* record) {
    std::int32_t result = kPendingInit;
    if (LobbyState == kStateInitOrdered && CheckNetworkLogin() && record != nullptr) {
        OutputLog("CheckNetworkInit", "network initialized");
        record->OwnID = OwnID();
        CopyCut(record->OwnName, m_steam.GetPersonaName());
        record->Reserved[0] = record->Reserved[1] = 0;
        // Moving the state on makes kDone a single answer: later calls no longer match
        // kStateInitOrdered and give kPendingInit while the connection holds.
        SetLobbyState(kStateInitDone);
        result = kDone;
    }
    if (m_connected()) {
        // NetworkOnline remembers the last answer, so the log gets a line when the connection
        // changes and not one per poll.
        if (NetworkOnline == 0) OutputLog("CheckNetworkInit", "network online");
        NetworkOnline = 1;
        return result;
    }
    if (NetworkOnline == 1) OutputLog("CheckNetworkInit", "network offline");
    NetworkOnline = 0;
    return kFailed;
}

// Common start of creating and searching: peers, lobbies, the room and the ping bookkeeping all
// go. m_pingedHosts and PendingPings are reset together because the count stands for the length of
// that list.
void CGameNetworkServer::LeaveRoomAndLobbies() {
    m_steam.ClearP2PPeers();
    m_steam.ClearLobbies();
    Room.Close();
    m_pingedHosts.clear();
    PendingPings = 0;
}

// The state is set before the lobby is requested, since OnLobbyCreated keeps a lobby only in
// kStateCreateOrdered and treats it as late in any other state. Without a record the facade is
// asked for 0 members.
std::int32_t CGameNetworkServer::CreateSession(SNetCreateSessionObj* record) {
    SetLobbyState(kStateCreateOrdered);
    LeaveRoomAndLobbies();
    m_steam.CreateLobby(record != nullptr ? record->MemberMax : 0);
    return kDone;
}

void CGameNetworkServer::OnLobbyCreated(mox::CSteamID lobby) {
    if (LobbyState != kStateCreateOrdered) {
        // A creation given up already: the lobby is not kept. It is left by the next check, since
        // leaving from inside the facade's own callback would pull the room from under it.
        m_lateLobby = lobby;
        return;
    }
    // The own id is in the database before the state says the lobby exists, so whoever sees
    // kStateCreated finds it filled.
    m_ctrl.Database().MySelf.OwnID = OwnID();
    SetLobbyState(kStateCreated);
}

// Index 0 is the lobby the player is in. If that is another one by now, nothing is left.
void CGameNetworkServer::LeaveLateLobby() {
    if (m_lateLobby == mox::kNilSteamID) return;
    // Only that lobby: an order since may have taken the player elsewhere.
    if (m_steam.IsInLobby() && m_steam.GetLobbyId(0) == m_lateLobby) {
        OutputLog("CheckCreateSession", "left a lobby created too late");
        m_steam.LeaveLobby();
    }
    // Forgotten in both cases, so a late lobby is dealt with once and cannot match some later
    // stay.
    m_lateLobby = mox::kNilSteamID;
}

std::int32_t CGameNetworkServer::CheckCreateSession(SNetCreateSessionObj* record) {
    // Done ahead of the state tests, so a late lobby is left whichever state the poll finds.
    LeaveLateLobby();
    // Giving up returns the state to idle, which is why a creation reported after this goes to
    // OnLobbyCreated's late branch instead of opening a room.
    if (LobbyState == kStateCreateOrdered && WaitedTooLong(kCreateWaitFrames)) {
        OutputLog("CheckCreateSession", "no lobby after %d frames", kCreateWaitFrames);
        LeaveRoomAndLobbies();
        SetLobbyState(kStateIdle);
        return kFailed;
    }
    // Without a record there is nothing to publish. The state stays kStateCreated, so a later call
    // with one can still finish the creation.
    if (LobbyState != kStateCreated || record == nullptr) return kPending;
    PublishRoom(*record);
    SetVoiceChatEnable((record->SessionFlags & SGameSessionInfo::kUseVoiceChat) != 0);
    SetLobbyState(kStateIdle);
    // The true marks the room as opened by its host; a guest's room is opened with false in
    // OnJoindedLobby.
    Room.Open(true);
    return kDone;
}

void CGameNetworkServer::PublishRoom(const SNetCreateSessionObj& record) {
    char name[sizeof(record.SessionName)];
    // The record's name may fill its whole field without a terminator. strnlen keeps the read
    // inside the field, and CopyCut then cuts to one character less so that the copy ends with a
    // zero.
    CopyCut(name, std::string(record.SessionName, strnlen(record.SessionName, sizeof(record.SessionName))));
    m_steam.SetLobbyDataInt(0, kGameVersionKey, record.GameVersion);
    // The flag word is published whole. The search filter, the result nodes and the guests' voice
    // chat each take their bits from this one key.
    m_steam.SetLobbyDataInt(0, kSessionFlagKey, record.SessionFlags);
    m_steam.SetLobbyDataInt(0, kMemberCountKey, record.MemberMax);
    m_steam.SetLobbyData(0, kSessionNameKey, name);
    m_steam.SetLobbyData(0, kHostNameKey, m_steam.GetPersonaName().c_str());
    m_steam.SetLobbyData(0, kHostIdKey, IdText(OwnID()).c_str());
    for (int g = 0; g < CNetSearchResultNode::kGameCount; ++g) {
        const NET_ROOM_GAME_INFO& game = record.GameInfo[g];
        // One byte longer than the field and zeroed, so a course name that uses every byte of the
        // field is still terminated.
        char course[sizeof(game.CourseName) + 1] = {};
        std::memcpy(course, game.CourseName, sizeof(game.CourseName));
        m_steam.SetLobbyDataInt(0, GameKey(g, kGameTypeKey).c_str(), game.GameType);
        m_steam.SetLobbyDataInt(0, GameKey(g, kLimitTimeKey).c_str(), game.GameTime);
        m_steam.SetLobbyDataInt(0, GameKey(g, kPlayCountKey).c_str(), game.PlayCount);
        m_steam.SetLobbyDataInt(0, GameKey(g, kCourseNoKey).c_str(), game.CourseNo);
        m_steam.SetLobbyData(0, GameKey(g, kCourseNameKey).c_str(), course);
        m_steam.SetLobbyDataInt(0, GameKey(g, kBgmNoKey).c_str(), game.BgmNo);
        m_steam.SetLobbyDataInt(0, GameKey(g, kUseExtraParamKey).c_str(), game.UseExtraPram);
    }
}

std::int32_t CGameNetworkServer::DeleteSession(SNetCreateSessionObj*) {
    // Accepted from idle only. In any other state the running operation keeps LobbyState, and
    // CheckDeleteSession goes on answering kPending.
    if (LobbyState == kStateIdle) SetLobbyState(kStateDeleteOrdered);
    return kDone;
}

std::int32_t CGameNetworkServer::CheckDeleteSession(SNetCreateSessionObj* record) {
    if (LobbyState != kStateDeleteOrdered) return kPending;
    OutputLog("CheckDeleteSession", "id: %" PRIu64, record != nullptr ? record->HostID : 0);
    SetLobbyState(kStateIdle);
    Room.Close();
    m_steam.ClearLobbies();
    SetVoiceChatEnable(false);
    return kDone;
}

// Drops the current room and peers first, then asks for the list. From there the path is
// OnLobbyListReceived, which pings the hosts, CountPingAnswer, which counts them off, and
// CheckSearchSession, which filters and fills the nodes.
std::int32_t CGameNetworkServer::SearchSession(SNetSearchSessionObj*) {
    SetLobbyState(kStateSearchOrdered);
    LeaveRoomAndLobbies();
    m_steam.RequestLobbyList();
    return kDone;
}

std::uint64_t CGameNetworkServer::LobbyHostId(int lobby) {
    return ParseId(m_steam.GetLobbyData(lobby, kHostIdKey));
}

void CGameNetworkServer::OnLobbyListReceived(const std::vector<std::uint16_t>& indices) {
    // A list that arrives after the search timed out or was replaced by another order is ignored.
    if (LobbyState != kStateSearchOrdered) return;
    m_pingedHosts.clear();
    const std::uint64_t own = OwnID();
    for (std::uint16_t index : indices) {
        const std::uint64_t host = LobbyHostId(index);
        // No ping to nobody, to the own player, or twice to one host.
        if (host == 0 || host == own ||
            std::find(m_pingedHosts.begin(), m_pingedHosts.end(), host) != m_pingedHosts.end())
            continue;
        m_steam.AddP2PPeer(host);
        SendLobbyPing(Msg_LobbyPing, host, kPurposeSearch, 0);
        m_pingedHosts.push_back(host);
    }
    PendingPings = static_cast<std::int32_t>(m_pingedHosts.size());
    // With no host to ping no answer will ever come, so the state goes straight to
    // kStateSearchListed instead of waiting for the ping timeout.
    SetLobbyState(PendingPings > 0 ? kStatePinging : kStateSearchListed);
}

// Counts each host once. With three hosts pinged, the first echo of one brings PendingPings to 2;
// a second echo of the same host is no longer found in the list and leaves it at 2. The last one
// opens the way for CheckSearchSession.
void CGameNetworkServer::CountPingAnswer(std::uint64_t host) {
    if (LobbyState != kStatePinging) return;
    auto found = std::find(m_pingedHosts.begin(), m_pingedHosts.end(), host);
    if (found == m_pingedHosts.end()) return;
    m_pingedHosts.erase(found);
    if (--PendingPings <= 0) SetLobbyState(kStateSearchListed);
}

// A host that cannot be reached counts as answered, so the search need not wait for the timeout on
// its account.
void CGameNetworkServer::OnConnectFail(std::uint64_t peer) { CountPingAnswer(peer); }

bool CGameNetworkServer::PassesSearchFilter(int lobby, const SNetSearchSessionObj& record) {
    const std::uint64_t own = OwnID();
    const int flags = m_steam.GetLobbyDataInt(lobby, kSessionFlagKey);
    // The record's match type is 0 for a quick match and 1 otherwise, the reverse of the flag: a
    // room with kQuickMatch set passes only a search for type 0.
    const int matchType = (flags & SGameSessionInfo::kQuickMatch) != 0 ? 0 : 1;
    // A lobby is shown when it is not the player's own, not marked invalid, has not kicked the
    // player out, has the same game version, is open to joining and has the wanted match type.
    return m_steam.GetLobbyOwner(lobby) != own && m_steam.GetLobbyDataInt(lobby, kInvalidLobbyKey) < 1 &&
           !IsKickedOutMember(lobby, own) &&
           m_steam.GetLobbyDataInt(lobby, kGameVersionKey) == record.GameVersion &&
           (flags & SGameSessionInfo::kJoinLimit) == 0 && matchType == record.MatchType;
}

std::int32_t CGameNetworkServer::CheckSearchSession(SNetSearchSessionObj* record) {
    if (LobbyState == kStateSearchOrdered && WaitedTooLong(kListWaitFrames)) {
        OutputLog("CheckSearchSession", "no lobby list after %d frames", kListWaitFrames);
        SetLobbyState(kStateIdle);
        return kFailed;
    }
    // Hosts that have not echoed by now keep an unknown round trip.
    if (LobbyState == kStatePinging && WaitedTooLong(kPingWaitFrames)) {
        OutputLog("CheckSearchSession", "%d hosts did not answer the ping", PendingPings);
        m_pingedHosts.clear();
        PendingPings = 0;
        SetLobbyState(kStateSearchListed);
    }
    if (LobbyState != kStateSearchListed || record == nullptr) return kPending;
    // The count is 0 while the nodes are being rewritten and gets its final value only after the
    // rejected lobbies are gone.
    SearchResultCount = 0;
    const int count = m_steam.GetLobbyCount();
    NET::CQzListNode* next = SearchResultList.GetHead();
    std::vector<int> rejected;
    for (int i = 0; i < count; ++i) {
        // Past the last node a lobby cannot be shown: it goes with the rejected ones, so that node
        // k and table entry k still describe the same lobby.
        if (next == nullptr || !PassesSearchFilter(i, *record)) {
            rejected.push_back(i);
            continue;
        }
        FillSearchResult(*static_cast<CNetSearchResultNode*>(next), i);
        next = next->GetNext();
    }
    // Deleted from the back, so the indices still to be deleted keep their meaning. With lobbies 0
    // to 4 and 1 and 3 rejected, 3 goes first, then 1, and the remaining 0, 2 and 4 become entries
    // 0, 1 and 2, matching the first three nodes. From the front, removing 1 would shift 3 to 2
    // and the next deletion would hit the wrong lobby.
    for (auto it = rejected.rbegin(); it != rejected.rend(); ++it) m_steam.DeleteLobby(*it);
    SearchResultCount = m_steam.GetLobbyCount();
    ResetSearchCursor();
    SetLobbyState(kStateIdle);
    return kDone;
}

void CGameNetworkServer::FillSearchResult(CNetSearchResultNode& node, int lobby) {
    const auto flags = static_cast<std::uint16_t>(m_steam.GetLobbyDataInt(lobby, kSessionFlagKey));
    node.SetSessionID(static_cast<std::uint64_t>(static_cast<std::int64_t>(lobby)));
    node.SetSessionName(m_steam.GetLobbyData(lobby, kSessionNameKey).c_str());
    node.SetHostName(m_steam.GetLobbyData(lobby, kHostNameKey).c_str());
    node.SetGameVersion(static_cast<std::uint16_t>(m_steam.GetLobbyDataInt(lobby, kGameVersionKey)));
    node.SetSessionFlag(flags);
    node.SetMemberMax(static_cast<std::uint8_t>(m_steam.GetLobbyDataInt(lobby, kMemberCountKey)));
    // The present number of members comes from the lobby itself; the maximum above is the one the
    // host published.
    node.SetMemberNow(static_cast<std::uint8_t>(m_steam.GetLobbyMemberCount(lobby)));
    node.SetPlayRule(Bit(flags, SGameSessionInfo::kRuleArrange));
    node.SetPlayFormat(Bit(flags, SGameSessionInfo::kFormatTag));
    node.SetUseEditTeam(Bit(flags, SGameSessionInfo::kUseEditTeam));
    node.SetUseEditCourse(Bit(flags, SGameSessionInfo::kUseEditCourse));
    node.SetValidVoiceChat(Bit(flags, SGameSessionInfo::kUseVoiceChat));
    node.SetFriendOnly(0);
    // The round trip is looked up by host id, the same id that OnLobbyListReceived added as a peer
    // and pinged.
    node.SetHostRTT(static_cast<std::int16_t>(m_steam.GetP2PPeerPing(LobbyHostId(lobby))));
    for (int g = 0; g < CNetSearchResultNode::kGameCount; ++g) {
        NET_ROOM_GAME_INFO& game = *node.EditGameInfo(g);
        // Reads one numeric key of game g and narrows it to the eight bits of the game info
        // fields.
        const auto number = [&](const char* key) {
            return static_cast<std::int8_t>(m_steam.GetLobbyDataInt(lobby, GameKey(g, key).c_str()));
        };
        game.GameType = number(kGameTypeKey);
        game.GameTime = number(kLimitTimeKey);
        game.PlayCount = number(kPlayCountKey);
        game.CourseNo = number(kCourseNoKey);
        CopyCut(game.CourseName, m_steam.GetLobbyData(lobby, GameKey(g, kCourseNameKey).c_str()));
        game.BgmNo = number(kBgmNoKey);
        game.UseExtraPram = number(kUseExtraParamKey) != 0 ? 1 : 0;
    }
}

// Lobby is a search index for the filter, or 0 for the room the player is in, as CheckKickOut uses
// it.
bool CGameNetworkServer::IsKickedOutMember(int lobbyIndex, std::uint64_t id) {
    return CGameRoomInfo::IsInKickList(m_steam.GetLobbyData(lobbyIndex, CGameRoomInfo::kKickOutKey), id);
}

// Shared by the plain and the invited join; ordered chooses which of the two parallel chains of
// states is followed. Refusals come before the state changes, so a refused join leaves the current
// state and room as they were.
std::int32_t CGameNetworkServer::StartJoin(SNetConnectSessionObj* record, std::int32_t ordered) {
    if (record == nullptr) return kFailed;
    const int index = record->SearchIndex;
    if (index >= m_steam.GetLobbyCount() || m_steam.GetLobbyDataInt(index, kInvalidLobbyKey) > 0)
        return kFailed;
    SetLobbyState(ordered);
    // The old room is closed before the new lobby is asked for; OnJoindedLobby opens it again once
    // the player is inside.
    Room.Close();
    m_steam.JoinLobby(index);
    record->SessionID = static_cast<std::uint64_t>(index);
    return kDone;
}

bool CGameNetworkServer::RoomWantsVoiceChat() {
    return (m_steam.GetLobbyDataInt(0, kSessionFlagKey) & SGameSessionInfo::kUseVoiceChat) != 0;
}

void CGameNetworkServer::OnLobbyDataUpdate(const mox::LobbyDataUpdate& update) {
    // The room's own data (not a member's) of the lobby the player is in.
    if (update.lobbyId == mox::kNilSteamID || update.memberId != update.lobbyId) return;
    // The callback only leaves a mark. FollowRoomData, called at the start of ExecDependFunc, does
    // the work, so many updates within a frame cost one reading.
    if (m_steam.GetLobbyId(0) == update.lobbyId) m_roomDataChanged = true;
}

void CGameNetworkServer::FollowRoomData() {
    if (!m_roomDataChanged) return;
    // Cleared even when the next test returns. A change seen while no guest room is open is not
    // kept for later; a joining guest reads the flag itself in CheckJoin.
    m_roomDataChanged = false;
    // The host's voice chat follows its own creation record; a guest's follows the room, whose
    // flag may have been written after the guest first read it (in the search or on entering).
    if (Room.Opened == 0 || Room.IsHost() || !m_steam.IsInLobby()) return;
    const bool wanted = RoomWantsVoiceChat();
    // Switches only on a real difference, since room data also changes for reasons that have
    // nothing to do with voice chat.
    if (wanted != m_voiceChatOn) {
        OutputLog("FollowRoomData", "voice chat %s", wanted ? "on" : "off");
        SetVoiceChatEnable(wanted);
    }
}

std::int32_t CGameNetworkServer::ConnectSession(SNetConnectSessionObj* record) {
    return StartJoin(record, kStateJoinOrdered);
}

std::int32_t CGameNetworkServer::ConnectInviteSession(SNetConnectSessionObj* record) {
    return StartJoin(record, kStateInviteOrdered);
}

// Moves an ordered join to its entered state. Outside the two ordered states the event belongs to
// no waiting join and is ignored. Failures are only recorded here; the lobby is left by the next
// CheckJoin.
void CGameNetworkServer::OnJoindedLobby() {
    if (LobbyState != kStateJoinOrdered && LobbyState != kStateInviteOrdered) return;
    const int invalid = m_steam.GetLobbyDataInt(0, kInvalidLobbyKey);
    OutputLog("OnJoindedLobby", "%d", invalid);
    if (invalid > 0) {
        FailJoin("the room is in a match");
        return;
    }
    if (!m_steam.IsInLobby()) {
        OutputLog("OnJoindedLobby", "can't joined");
        FailJoin("the lobby was not entered");
        return;
    }
    // No member record of this room has been seen yet, and a mark from an earlier room would make
    // CheckKickOut report a drop at once.
    m_listedInRoom = false;
    Room.Open(false);
    SetLobbyState(LobbyState == kStateJoinOrdered ? kStateJoinEntered : kStateInviteEntered);
}

// Stops the repeated join request and records the failure. The slot is stopped only if it holds
// that request, so another message waiting there goes on.
void CGameNetworkServer::FailJoin(const char* why) {
    OutputLog("FailJoin", "%s", why);
    if (SNetResendSlot* slot = m_ctrl.Messages().GetResendSlot(SNetMessageBuffer::kMemberToHostSlot))
        slot->StopIfHolds(Msg_JoinRequest);
    SetLobbyState(kStateJoinFailed);
}

// Polled driver for both kinds of join; path names the states of the one being followed. The order
// of the tests matters: a timeout or lost lobby found at the top is turned into kFailed further
// down in the same call, with the state back at idle.
std::int32_t CGameNetworkServer::CheckJoin(const SJoinStates& path) {
    if (LobbyState == path.ordered && WaitedTooLong(kEnterWaitFrames)) FailJoin("no lobby entered in time");
    if (LobbyState == path.requested) {
        if (!m_steam.IsInLobby()) {
            FailJoin("the lobby was left");
        } else if (WaitedTooLong(kAnswerWaitFrames)) {
            FailJoin("no answer from the host in time");
        }
    }
    if (LobbyState == kStateJoinFailed) {
        // The place in the lobby is given back (here, outside the facade's callbacks).
        m_steam.LeaveLobby();
        Room.Close();
        SetVoiceChatEnable(false);
        SetLobbyState(kStateIdle);
        return kFailed;
    }
    if (LobbyState == path.answered) {
        SetLobbyState(kStateIdle);
        // The answer has come, so whatever the member-to-host slot repeats is stopped, without
        // asking what it holds.
        if (SNetResendSlot* slot = m_ctrl.Messages().GetResendSlot(SNetMessageBuffer::kMemberToHostSlot))
            slot->Stop();
        return kDone;
    }
    if (LobbyState == path.entered) {
        // The join request: the header in the first 4 bytes, the own id in the 8 bytes from offset
        // 4, the name from offset 12. The buffer starts zeroed, so the copied name, at most
        // kNameSize - 1 characters, is followed by a zero.
        std::uint8_t request[46] = {};
        NetMessage::WriteHeader(request, sizeof(request), Msg_JoinRequest);
        FieldWriter id(request + 4, 8);
        std::uint64_t own = OwnID();
        id(own);
        const std::string name = m_steam.GetPersonaName();
        std::strncpy(reinterpret_cast<char*>(request + 12), name.c_str(), CGameMemberSlot::kNameSize - 1);
        SGamePeerAddress owner;
        // The request goes to the lobby's owner as the platform names it, not to the host id text
        // in the room data.
        owner.UserID = m_steam.GetLobbyOwner(0);
        // Placed in the resend slot rather than sent once; CheckJoin or FailJoin has to stop it
        // when the join ends.
        m_ctrl.Messages().SetResendSlot(SNetMessageBuffer::kMemberToHostSlot, request, owner);
        SetVoiceChatEnable(RoomWantsVoiceChat());
        SetLobbyState(path.requested);
    }
    return kPending;
}

std::int32_t CGameNetworkServer::CheckConnectSession(SNetConnectSessionObj*) {
    // The braces fill SJoinStates by position: ordered, entered, requested, answered. A swapped
    // pair would compile and send the join through the wrong step.
    return CheckJoin({kStateJoinOrdered, kStateJoinEntered, kStateJoinRequested, kStateJoinAnswered});
}

std::int32_t CGameNetworkServer::CheckConnectInviteSession(SNetConnectSessionObj*) {
    return CheckJoin({kStateInviteOrdered, kStateInviteEntered, kStateInviteRequested, kStateInviteAnswered});
}

// True from the order up to the answer. kStateJoinFailed is left out, so DisconnectSession does
// not overwrite it and CheckJoin can still give the lobby back and report the failure.
bool CGameNetworkServer::IsJoining() const {
    switch (LobbyState) {
        case kStateJoinOrdered:
        case kStateJoinEntered:
        case kStateJoinRequested:
        case kStateJoinAnswered:
        case kStateInviteOrdered:
        case kStateInviteEntered:
        case kStateInviteRequested:
        case kStateInviteAnswered: return true;
        default: return false;
    }
}

std::int32_t CGameNetworkServer::DisconnectSession(SNetConnectSessionObj* record) {
    OutputLog("DisconnectSession", "id: %" PRIu64, record != nullptr ? record->OwnID : 0);
    // A join on its way can be given up too.
    if (LobbyState == kStateIdle || IsJoining()) {
        // A join given up must not go on asking the host for admission.
        if (SNetResendSlot* slot = m_ctrl.Messages().GetResendSlot(SNetMessageBuffer::kMemberToHostSlot))
            slot->StopIfHolds(Msg_JoinRequest);
        SetLobbyState(kStateDisconnectOrdered);
    }
    return kDone;
}

std::int32_t CGameNetworkServer::CheckDisconnectSession(SNetConnectSessionObj*) {
    if (LobbyState != kStateDisconnectOrdered) return kPending;
    SetLobbyState(kStateIdle);
    Room.Close();
    // The lobby is left in the check and not in the order, so the state shows the disconnect as
    // running until then.
    m_steam.ClearLobbies();
    SetVoiceChatEnable(false);
    return kDone;
}

std::int32_t CGameNetworkServer::LeaveSession(std::int32_t slot) {
    OutputLog("LeaveSession", "slot: %d", slot);
    Room.Leave(slot);
    return kDone;
}

// Only the host may kick, and only a present member other than itself. The range is tested before
// the slot is read.
std::int32_t CGameNetworkServer::KickOutRoomMember(std::int32_t slot) {
    if (slot < 0 || slot >= SGameNetSession::kSlotCount || !Room.IsHost()) return kFailed;
    const SGameNetSession& session = m_ctrl.Database().Session;
    const CGameMemberSlot& member = session.Slot[slot];
    // The own slot is never kicked: its kick would loop back.
    if (!member.IsPresent() || &member == session.MySelf || member.MemberID == OwnID()) return kFailed;
    std::uint8_t kick[4] = {};
    NetMessage::WriteHeader(kick, sizeof(kick), Msg_KickOut);
    SGamePeerAddress to;
    to.UserID = member.MemberID;
    // The message is queued before the room drops the member, and carries the address taken from
    // the slot.
    m_ctrl.Messages().Append(kick, to);
    OutputLog("KickOutRoomMember", "slot: %d", slot);
    Room.KickOut(slot);
    Room.Leave(slot);
    return kDone;
}

// Looks for the own id among the room's published member records. A text that does not parse or a
// record marked empty does not count, even if it still holds the id.
bool CGameNetworkServer::IsListedInRoom() {
    const std::uint64_t own = OwnID();
    for (int slot = 0; slot < CGameRoomInfo::kSlotCount; ++slot) {
        SRoomMemberInfo record;
        if (CGameRoomInfo::ParseMemberText(m_steam.GetLobbyData(0, CGameRoomInfo::MemberKey(slot)), record) &&
            record.MemberID == own && record.State != CGameRoomInfo::kStateEmpty)
            return true;
    }
    return false;
}

std::int32_t CGameNetworkServer::CheckKickOut(SNetConnectSessionObj*) {
    // A guest that was kicked (its id in the room's kick list) or dropped (its record gone from
    // the room after it was there) is told so, also when the kick message was lost.
    if (LobbyState == kStateIdle && Room.Opened != 0 && !Room.IsHost() && m_steam.IsInLobby()) {
        const bool listed = IsListedInRoom();
        // Dropped means listed before and not now. A guest just let into the lobby may poll before
        // the host has written its record: the findings no, no, yes, no report a drop only at the
        // fourth poll.
        const bool dropped = m_listedInRoom && !listed;
        m_listedInRoom = m_listedInRoom || listed;
        // The kick list is enough by itself, even for a guest that was never listed.
        if (dropped || IsKickedOutMember(0, OwnID())) SetLobbyState(kStateKicked);
    }
    // Tests the state and not the findings above, so a kick recorded in LobbyState by another path
    // is reported in the same way.
    if (LobbyState != kStateKicked) return kPending;
    SetLobbyState(kStateIdle);
    SetVoiceChatEnable(false);
    // Reported once: the room is no longer this player's.
    Room.Close();
    m_listedInRoom = false;
    return kDone;
}

}  // namespace Win
}  // namespace Sample

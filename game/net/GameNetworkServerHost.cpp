// The lobby-session server's per-frame admission of members and the host hand-over: the room's
// signalled records are carried into the database session and confirmed, a guest that the lobby
// made its owner during a match takes the host role, and the other members follow the host the
// lobby names.
#include "net/GameNetworkServer.h"

#include "mox/Logger.h"
#include "net/GameNetworkCtrl.h"
#include "net/GameRoomInfo.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace Sample {
namespace Win {

namespace {

constexpr int kRoomLobby = 0;
constexpr std::uint16_t kSequencePlay = 5;
constexpr char kChangeHostKey[] = "change host";
constexpr char kHostNameKey[] = "host name";
constexpr char kHostIdKey[] = "host id string";
constexpr char kExecTag[] = "Sample::Win::CGameNetworkServer::ExecDependFunc";

constexpr std::uint16_t kHostFlag = CGameMemberSlot::kFlagHost;
constexpr std::uint16_t kJoinedFlag = CGameMemberSlot::kFlagJoined;

void MakeMember(CGameMemberSlot& slot) {
    slot.Flags = static_cast<std::uint16_t>((slot.Flags & ~kHostFlag) | kJoinedFlag);
}

void MakeHost(CGameMemberSlot& slot) {
    slot.Flags = static_cast<std::uint16_t>((slot.Flags & ~kJoinedFlag) | kHostFlag);
}

// Every slot holding the host flag gives it up (logged), and slot becomes the host.
void MoveHostFlag(SGameNetSession& session, CGameMemberSlot& slot) {
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        CGameMemberSlot& other = session.Slot[i];
        if (&other == &slot || (other.Flags & kHostFlag) == 0) continue;
        mox::Logger::GetInstance()->OutputLog(kExecTag, "to peer: %d", i);
        MakeMember(other);
    }
    MakeHost(slot);
}

// The id a lobby text names; 0 for anything but a plain decimal number.
std::uint64_t ParseId(const std::string& text) {
    if (text.empty() || text.size() > 20) return 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
    }
    errno = 0;
    const unsigned long long id = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 ? id : 0;
}

// The joining member of slot into the database session, then its record confirmed.
void AdmitMember(CGameRoomInfo& room, CGameNetworkCtrl& ctrl, mox::ISteam& steam, int slot) {
    const SRoomMemberInfo record = room.GetMemberInfo(slot);
    SGamePeerAddress address;
    address.UserID = record.MemberID;
    // The member takes the database slot of its room slot, whatever else joined or left meanwhile.
    if (ctrl.AddSessionMember(record.MemberName, record.MemberID, address, slot) != slot) {
        room.PendingJoin[slot] = 0;
        room.ResetMemberInfo(slot);
        return;
    }
    steam.AddP2PPeer(record.MemberID);
    steam.SetPlayedWith(record.MemberID);
    room.SucceedJoining(slot);
}

// The own slot becomes the host and the lobby names it; the caller marks "change host" written.
void TakeHostRole(CGameRoomInfo& room, SGameNetSession& session, mox::ISteam& steam, int slot) {
    MoveHostFlag(session, *session.MySelf);
    // The host addresses every member by its id, linked to this player before or not.
    for (CGameMemberSlot& member : session.Slot) {
        if (member.IsPresent() && &member != session.MySelf) member.PeerAddress.UserID = member.MemberID;
    }
    steam.SetLobbyDataInt(kRoomLobby, kChangeHostKey, 1);
    steam.SetLobbyData(kRoomLobby, kHostNameKey, steam.GetPersonaName().c_str());
    const mox::CSteamID* own = steam.GetMySteamID();
    steam.SetLobbyData(kRoomLobby, kHostIdKey, std::to_string(own != nullptr ? *own : 0).c_str());
    room.SucceedToHost(slot);
}

// A member whose database still names the old host follows the new one once that one owns the
// lobby and has published itself; its broadcasts are accepted from then on.
void FollowPublishedHost(CGameNetworkCtrl& ctrl, mox::ISteam& steam) {
    SGameNetSession& session = ctrl.Database().Session;
    if (session.Host == nullptr || !steam.IsInLobby()) return;
    const std::uint64_t published = ParseId(steam.GetLobbyData(kRoomLobby, kHostIdKey));
    if (published == 0 || published == session.Host->MemberID) return;
    const mox::CSteamID* own = steam.GetMySteamID();
    if (own != nullptr && published == *own) return;
    if (steam.GetLobbyOwner(kRoomLobby) != published) return;
    for (CGameMemberSlot& slot : session.Slot) {
        if (!slot.IsPresent() || slot.MemberID != published) continue;
        MoveHostFlag(session, slot);
        slot.PeerAddress.UserID = published;
        ctrl.UpdateSessionRoles();
        return;
    }
}

}  // namespace

void CGameNetworkServer::ExecDependFunc() {
    FollowRoomData();
    SGameNetSession& session = m_ctrl.Database().Session;
    if (session.MySelf == nullptr) return;

    const int changeHost = m_steam.GetLobbyDataInt(kRoomLobby, kChangeHostKey);
    ChangingHost = changeHost == 1 ? 1 : 0;
    if (changeHost == 1 && ChangeHostWritten) {
        ChangeHostWritten = 0;
        m_steam.SetLobbyDataInt(kRoomLobby, kChangeHostKey, 0);
    }

    Room.Update(session.MySelf->Sequence == kSequencePlay);
    if (!Room.IsHost()) {
        FollowPublishedHost(m_ctrl, m_steam);
        return;
    }
    if (LobbyState != kStateIdle || !m_steam.IsInLobby()) return;

    bool hostChanged = false;
    for (int slot = 0; slot < CGameRoomInfo::kSlotCount; ++slot) {
        if (Room.SignaledJoining(slot)) {
            AdmitMember(Room, m_ctrl, m_steam, slot);
        } else if (Room.SignaledLeaving(slot)) {
            m_ctrl.RemoveSessionMember(slot);
            Room.SucceedLeaving(slot);
        } else if (Room.SignaledToHost(slot)) {
            TakeHostRole(Room, session, m_steam, slot);
            ChangeHostWritten = 1;
            hostChanged = true;
        }
    }
    if (hostChanged) m_ctrl.UpdateSessionRoles();
}

}  // namespace Win
}  // namespace Sample

/*
 * Turns lobby requests into room operations of the XMPP client, and the client's callbacks into
 * facade events. Lobby ids are hashes of room addresses, so an id leads back to its room only
 * after the address has been entered in m_ids. m_table gives the lobbies their small indexes,
 * while m_found keeps member count and owner from the last search. For the room joined, the
 * client's current data is used instead. With a null client, requests end without a result.
 */
#include "mox/SteamLobbies.h"

#include "mox/Logger.h"
#include "online/OnlineIds.h"

namespace mox {

namespace {

unsigned long long Id(CSteamID id) { return static_cast<unsigned long long>(id); }

}  // namespace

SteamLobbies::SteamLobbies(ISteam& facade, online::XmppClient* client, online::OnlineIds& ids)
    : m_facade(facade), m_client(client), m_ids(ids) {
    if (m_client != nullptr) {
        m_client->SetEvents(this);
    }
}

SteamLobbies::~SteamLobbies() {
    // The client must outlive this object and must stop calling it from here on.
    if (m_client != nullptr) {
        m_client->SetEvents(nullptr);
    }
}

bool SteamLobbies::IsLobbyId(CSteamID id) { return online::OnlineIds::IsLobby(id); }

bool SteamLobbies::IsCurrentRoom(CSteamID id) const {
    // Hashes the current address and compares, because an id cannot be reversed; the id table is
    // not touched.
    return m_client != nullptr && IsLobbyId(id) && !m_client->CurrentRoom().empty() &&
           online::OnlineIds::HashLobby(m_client->CurrentRoom()) == id;
}

void SteamLobbies::RememberMembers() {
    if (m_client == nullptr) {
        return;
    }
    for (const std::string& member : m_client->Members()) {
        m_ids.User(member);
    }
}

bool SteamLobbies::Init() {
    m_table.Clear();
    m_inLobby = false;
    m_invited = false;
    return true;
}

void SteamLobbies::Reset() {
    // Must come before the flag is cleared: RequestLeaveLobby acts only while m_inLobby is true,
    // so the client would otherwise stay in the room.
    RequestLeaveLobby();
    m_inLobby = false;
    m_invited = false;
    m_table.Clear();
}

void SteamLobbies::RequestCreateLobby(int maxMembers) {
    // Leaves the old room and empties the table first, so that old lobbies do not mix with the new
    // one.
    Reset();
    if (m_client != nullptr) {
        m_client->CreateRoom(maxMembers);
    }
}

void SteamLobbies::RequestLobbyList() {
    Reset();
    if (m_client != nullptr) {
        m_client->SearchRooms(kSearchLimit, kSearchTimeoutMs);
    }
}

void SteamLobbies::RequestJoinLobby(CSteamID id) {
    Logger::GetInstance()->OutputLog("mox::SteamLobbies::RequestJoinLobby", "id:%llu", Id(id));
    RequestLeaveLobby();
    if (m_client == nullptr || !IsLobbyId(id)) {
        return;
    }
    // A lobby seen before has its address in the table and is joined at once. For an id received
    // without an address, a search is started, and OnRoomList hands its result to JoinFound.
    const std::string address = m_ids.Address(id);
    if (!address.empty()) {
        m_client->JoinRoom(address);
    } else {
        m_joinAfterSearch = id;
        m_client->SearchRooms(kSearchLimit, kSearchTimeoutMs);
    }
}

void SteamLobbies::RequestLeaveLobby() {
    Logger::GetInstance()->OutputLog("mox::SteamLobbies::RequestLeaveLobby", "isconnect:%d",
                                     m_inLobby ? 1 : 0);
    if (m_inLobby) {
        // Cleared before the client is told, so a repeated request sends nothing more.
        m_inLobby = false;
        if (m_client != nullptr) {
            m_client->LeaveRoom();
        }
    }
}

// The room joined is counted live; another lobby has the count of the last search, or 0 if that
// search did not find it.
int SteamLobbies::GetNumLobbyMembers(CSteamID id) {
    if (IsCurrentRoom(id)) {
        return static_cast<int>(m_client->Members().size());
    }
    auto found = m_found.find(id);
    return found != m_found.end() ? found->second.members : 0;
}

CSteamID SteamLobbies::GetLobbyMemberByIndex(CSteamID id, int i) {
    // A search brings only the number of members, so members can be listed for the room joined and
    // no other.
    if (!IsCurrentRoom(id)) {
        return kNilSteamID;
    }
    const std::vector<std::string> members = m_client->Members();
    return i >= 0 && i < static_cast<int>(members.size()) ? m_ids.User(members[static_cast<std::size_t>(i)])
                                                          : kNilSteamID;
}

void SteamLobbies::SetLobbyData(CSteamID id, const std::string& key, const std::string& text) {
    // Data can be set only in the room joined; for another lobby the call is ignored.
    if (IsCurrentRoom(id)) {
        m_client->SetRoomData(key, text);
    }
}

std::string SteamLobbies::GetLobbyData(CSteamID id, const std::string& key) {
    if (m_client == nullptr || !IsLobbyId(id)) {
        return "";
    }
    const online::RoomData data = m_client->Data(m_ids.Address(id));
    auto found = data.find(key);
    // A missing key and a key with empty text look the same to the caller.
    return found != data.end() ? found->second : std::string();
}

void SteamLobbies::SetInvitedLobby(CSteamID id) {
    // The invited lobby becomes the entry at index 0, where GetCurrentLobby reads it. The flag
    // then stays set until Init or Reset, even if the lobby is joined.
    m_table.SetSingle(id);
    m_invited = true;
}

CSteamID SteamLobbies::GetLobbyOwner(CSteamID id) {
    if (IsCurrentRoom(id)) {
        const std::string owner = m_client->Owner();
        return owner.empty() ? kNilSteamID : m_ids.User(owner);
    }
    auto found = m_found.find(id);
    return found != m_found.end() ? found->second.owner : kNilSteamID;
}

void SteamLobbies::OnRoomCreated(bool ok, const std::string& room) {
    Logger* log = Logger::GetInstance();
    log->OutputLog("mox::SteamLobbies::OnCreatedLobbyCallback", "create lobby result:%d", ok ? 1 : 2);
    // A failed creation is only logged; no event tells the listeners.
    if (!ok) {
        return;
    }
    LobbyEntry entry = m_table.Add(m_ids.Lobby(room));
    m_inLobby = true;
    log->OutputLog("mox::SteamLobbies::OnCreatedLobbyCallback", "id:%llu, owner:%llu", Id(entry.id),
                   Id(*m_facade.GetMySteamID()));
    // The entry is a local copy, valid only while the handlers run.
    m_facade.NotifyEvent(kEventLobbyCreated, &entry);
}

void SteamLobbies::OnRoomList(const std::vector<online::RoomInfo>& rooms) {
    Logger* log = Logger::GetInstance();
    log->OutputLog("mox::SteamLobbies::OnFoundLobbyCallback", "found lobby count:%d",
                   static_cast<int>(rooms.size()));
    // This search was made to find one lobby to join, so its rooms are neither stored nor
    // announced as a list.
    if (m_joinAfterSearch != kNilSteamID) {
        JoinFound(rooms);
        return;
    }
    std::vector<std::uint16_t> added;
    // The details of the previous search are dropped here; the table was already emptied by
    // RequestLobbyList.
    m_found.clear();
    for (const online::RoomInfo& room : rooms) {
        const CSteamID id = m_ids.Lobby(room.address);
        log->OutputLog("mox::SteamLobbies::OnFoundLobbyCallback", "id:%llu, %d", Id(id),
                       IsLobbyId(id) ? 1 : 0);
        m_found[id] = Found{room.members, room.owner.empty() ? kNilSteamID : m_ids.User(room.owner)};
        added.push_back(m_table.Add(id).index);
    }
    m_facade.NotifyEvent(kEventLobbyList, &added);
}

void SteamLobbies::JoinFound(const std::vector<online::RoomInfo>& rooms) {
    const CSteamID wanted = m_joinAfterSearch;
    // Cleared at once, so that the next search is treated as an ordinary list again.
    m_joinAfterSearch = kNilSteamID;
    for (const online::RoomInfo& room : rooms) {
        if (online::OnlineIds::HashLobby(room.address) == wanted) {
            // Enters the address in the id table, which GetLobbyData needs to find the room by its
            // id.
            m_ids.Lobby(room.address);
            m_client->JoinRoom(room.address);
            return;
        }
    }
    // No such room: the entry fails.
    CSteamID id = wanted;
    Logger::GetInstance()->OutputLog("mox::SteamLobbies::OnJoinedLobbyCallback", "result:%d", 2);
    m_table.SetSingle(id);
    // The same event as for a successful entry, carrying just the id; m_inLobby is still false
    // from RequestJoinLobby, so IsInLobby tells the two apart.
    m_facade.NotifyEvent(kEventLobbyEntered, &id);
}

void SteamLobbies::OnRoomEntered(const std::string& room, bool ok) {
    Logger::GetInstance()->OutputLog("mox::SteamLobbies::OnJoinedLobbyCallback", "result:%d", ok ? 1 : 2);
    CSteamID id = m_ids.Lobby(room);
    m_table.SetSingle(id);
    // Set before the event, so that handlers asking IsInLobby get the new state.
    if (ok) {
        m_inLobby = true;
    }
    m_facade.NotifyEvent(kEventLobbyEntered, &id);
}

void SteamLobbies::OnRoomDataChanged(const std::string& room, const std::string& member) {
    // An empty member means that the data of the room itself changed; the second field then
    // repeats the lobby id instead of naming a user.
    LobbyDataUpdate update{m_ids.Lobby(room), member.empty() ? m_ids.Lobby(room) : m_ids.User(member), 1};
    Logger::GetInstance()->OutputLog("mox::SteamLobbies::OnLobbyDataUpdate", "id:%llu", Id(update.lobbyId));
    m_facade.NotifyEvent(kEventLobbyDataUpdate, &update);
}

}  // namespace mox

namespace mox {

// Does not join: the lobby is recorded and the event raised without data, so a handler has to read
// the id from index 0 and request the join itself.
void SteamLobbies::OnInvitation(const std::string& room, const std::string& from) {
    const CSteamID lobby = m_ids.Lobby(room);
    Logger::GetInstance()->OutputLog("mox::SteamLobbies::OnReceivedInvitationLobby", "id:%llu, friend:%llu",
                                     Id(lobby), Id(m_ids.User(from)));
    SetInvitedLobby(lobby);
    m_facade.NotifyEvent(kEventInviteAccepted, nullptr);
}

}  // namespace mox

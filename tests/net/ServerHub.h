// Players of online play in one process, for the lobby-session server's tests: each has its own
// facade, database, message buffer, network control, server and sender/receiver tasks; the hub
// holds the lobbies (owner-only data that everyone who lists a lobby reads, a member limit, the
// ownership handed to the longest-present member) and carries packets and lobby events, which
// arrive in the receiver's next frame as the facade's Update delivers them. A change of a room's
// data is announced (event 6) to every member. A facade counts the lobby operations that its own
// callbacks make, which a real facade cannot take while it runs them.
#pragma once

#include "NetTestPeer.h"
#include "net/GameNetworkServer.h"
#include "net/GameP2PNetworkTasks.h"
#include "net/GameWinVoiceChatManager.h"

#include "mox/ISteam.h"
#include "mox/SteamEventDispatcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

struct HubRoom {
    mox::CSteamID id = 0;
    mox::CSteamID owner = 0;
    int maxMembers = 0;
    bool alive = true;
    std::vector<mox::CSteamID> members;  // in joining order
    std::map<std::string, std::string> data;
};

class HubSteam;

class ServerHub {
public:
    // A packet that this returns true for is lost.
    std::function<bool(mox::CSteamID from, mox::CSteamID to, const std::uint8_t* data, std::uint32_t length)>
        drop;
    bool failCreate = false;     // lobby creations raise no event
    bool holdCreations = false;  // a lobby is created only when its player's ReleaseCreation says

    HubRoom& NewRoom(mox::CSteamID owner, int maxMembers) {
        HubRoom& room = m_rooms.emplace_back();
        room.id = 0x8000000000000000ull | m_rooms.size();
        room.owner = owner;
        room.maxMembers = maxMembers;
        if (owner != 0) room.members.push_back(owner);
        return room;
    }
    HubRoom* Find(mox::CSteamID id) {
        for (HubRoom& room : m_rooms) {
            if (room.id == id && room.alive) return &room;
        }
        return nullptr;
    }
    std::vector<mox::CSteamID> Listed() const {
        std::vector<mox::CSteamID> ids;
        for (const HubRoom& room : m_rooms) {
            if (room.alive && !room.members.empty()) ids.push_back(room.id);
        }
        return ids;
    }
    void Leave(HubRoom& room, mox::CSteamID member) {
        room.members.erase(std::remove(room.members.begin(), room.members.end(), member), room.members.end());
        if (room.owner == member) room.owner = room.members.empty() ? 0 : room.members.front();
        if (room.members.empty()) room.alive = false;
    }
    void Register(HubSteam& steam);
    void Unregister(HubSteam& steam);
    HubSteam* Player(mox::CSteamID id) {
        auto found = m_players.find(id);
        return found != m_players.end() ? found->second : nullptr;
    }
    void Send(mox::CSteamID from, mox::CSteamID to, const void* data, std::uint32_t length);
    // Event 6 of room to each of its members.
    void AnnounceData(const HubRoom& room);

private:
    std::deque<HubRoom> m_rooms;
    std::map<mox::CSteamID, HubSteam*> m_players;
};

// One player's facade. Its lobby table holds the listed lobbies after a search and the one lobby
// it is in otherwise.
class HubSteam : public mox::ISteam {
public:
    struct PeerEntry {
        mox::CSteamID id;
        std::uint16_t ping;
    };
    std::vector<PeerEntry> peers;
    std::vector<mox::CSteamID> playedWith;
    std::vector<mox::CSteamID> friendRequests;
    int inviteOverlays = 0;
    bool recording = false;
    bool online = true;
    int lobbyCallsInCallbacks = 0;  // create, search, join or leave from inside an event's handler

    HubSteam(ServerHub& hub, mox::CSteamID id, std::string name)
        : m_hub(hub), m_id(id), m_name(std::move(name)) {
        m_hub.Register(*this);
    }
    ~HubSteam() override { m_hub.Unregister(*this); }

    // The lobby the player is in; null outside one.
    HubRoom* Room() { return m_in != 0 ? m_hub.Find(m_in) : nullptr; }
    // An invitation to the lobby the inviter is in arrives (event 7) in the next frame.
    void Invited(HubSteam& by) {
        const mox::CSteamID lobby = by.m_in;
        Later([this, lobby] {
            SetInvitedLobby(lobby);
            NotifyEvent(mox::kEventInviteAccepted, nullptr);
        });
    }
    void Arrive(mox::CSteamID from, std::vector<std::uint8_t> packet) {
        Later([this, from, packet] {
            mox::P2PPacketRecord record{from, packet.data(), static_cast<std::uint32_t>(packet.size())};
            NotifyEvent(mox::kEventP2PPacket, &record);
        });
    }
    // Event 6 for the room's data in the next frame.
    void DataChanged(mox::CSteamID lobby) {
        Later([this, lobby] {
            mox::LobbyDataUpdate update{lobby, lobby, 1};
            NotifyEvent(mox::kEventLobbyDataUpdate, &update);
        });
    }
    // A held creation arrives now: the lobby is made, entered and announced in the next frame.
    void ReleaseCreation() {
        if (m_heldCreation < 0) return;
        HubRoom& room = m_hub.NewRoom(m_id, m_heldCreation);
        m_heldCreation = -1;
        m_in = room.id;
        m_table = {room.id};
        AnnounceCreation(room.id);
    }
    // Runs what arrived before this frame.
    void Update() override {
        std::vector<std::function<void()>> due;
        due.swap(m_later);
        for (auto& event : due) event();
    }

    std::string Init() override { return ""; }
    void Shutdown() override {}
    void CreateLobby(int maxMembers) override {
        CountCallInCallback();
        ClearLobbies();
        if (m_hub.failCreate) return;
        if (m_hub.holdCreations) {
            m_heldCreation = maxMembers;
            return;
        }
        HubRoom& room = m_hub.NewRoom(m_id, maxMembers);
        m_in = room.id;
        m_table = {room.id};
        AnnounceCreation(room.id);
    }
    void RequestLobbyList() override {
        CountCallInCallback();
        ClearLobbies();
        m_table = m_hub.Listed();
        std::vector<std::uint16_t> indices;
        for (std::size_t i = 0; i < m_table.size(); ++i) indices.push_back(static_cast<std::uint16_t>(i));
        Later([this, indices] {
            std::vector<std::uint16_t> list = indices;
            NotifyEvent(mox::kEventLobbyList, &list);
        });
    }
    void JoinLobby(int index) override {
        CountCallInCallback();
        if (index < 0 || index >= static_cast<int>(m_table.size())) return;
        mox::CSteamID id = m_table[static_cast<std::size_t>(index)];
        LeaveLobby();
        m_table = {id};
        HubRoom* room = m_hub.Find(id);
        if (room != nullptr && static_cast<int>(room->members.size()) < room->maxMembers) {
            room->members.push_back(m_id);
            m_in = id;
        }
        Later([this, id] {
            mox::CSteamID entered = id;
            NotifyEvent(mox::kEventLobbyEntered, &entered);
        });
    }
    void LeaveLobby() override {
        CountCallInCallback();
        if (HubRoom* room = Room()) m_hub.Leave(*room, m_id);
        m_in = 0;
    }
    void DeleteLobby(int index) override {
        if (index >= 0 && index < static_cast<int>(m_table.size())) m_table.erase(m_table.begin() + index);
    }
    mox::CSteamID GetLobbyId(int index) override { return At(index) != nullptr ? At(index)->id : 0; }
    int GetLobbyCount() override { return static_cast<int>(m_table.size()); }
    int GetLobbyOwnerPeerIndex(int) override { return -1; }
    mox::CSteamID GetLobbyOwner(int index) override { return At(index) != nullptr ? At(index)->owner : 0; }
    bool IsInLobby() override { return Room() != nullptr; }
    void SetLobbyData(int index, const char* key, const char* text) override {
        HubRoom* room = At(index);
        if (room == nullptr || room->id != m_in || room->owner != m_id) return;
        room->data[key] = text;
        m_hub.AnnounceData(*room);
    }
    void SetLobbyDataInt(int index, const char* key, int value) override {
        SetLobbyData(index, key, std::to_string(value).c_str());
    }
    void SetLobbyDataFloat(int, const char*, float) override {}
    std::string GetLobbyData(int index, const char* key) override {
        HubRoom* room = At(index);
        if (room == nullptr) return "";
        auto found = room->data.find(key);
        return found != room->data.end() ? found->second : "";
    }
    int GetLobbyDataInt(int index, const char* key) override {
        return std::atoi(GetLobbyData(index, key).c_str());
    }
    float GetLobbyDataFloat(int, const char*) override { return 0; }
    int GetLobbyMemberCount(int index) override {
        return At(index) != nullptr ? static_cast<int>(At(index)->members.size()) : 0;
    }
    mox::CSteamID GetLobbyMemberByIndex(int index, int member) override {
        HubRoom* room = At(index);
        if (room == nullptr || member < 0 || member >= static_cast<int>(room->members.size())) return 0;
        return room->members[static_cast<std::size_t>(member)];
    }
    bool IsInvitedLobby() override { return m_invited; }
    void ClearLobbies() override {
        CountCallInCallback();
        LeaveLobby();
        m_table.clear();
        m_invited = false;
    }
    void SetInvitedLobby(mox::CSteamID lobbyId) override {
        m_table = {lobbyId};
        m_invited = true;
    }
    mox::P2PPeerEntry AddP2PPeer(mox::CSteamID peer) override {
        peers.push_back({peer, mox::kNoPing});
        return {peer, static_cast<std::uint16_t>(peers.size() - 1), mox::kNoPing};
    }
    void SendP2PPacketNoDelay(mox::CSteamID peer, const void* data, std::uint32_t length) override {
        m_hub.Send(m_id, peer, data, length);
    }
    void SendVoicePacket(mox::CSteamID peer, const void* data, std::uint32_t length) override {
        m_hub.Send(m_id, peer, data, length);
    }
    void SendP2PPacket(mox::CSteamID peer, const void* data, std::uint32_t length) override {
        m_hub.Send(m_id, peer, data, length);
    }
    void ClearP2PPeers() override { peers.clear(); }
    mox::P2PPeerEntry FindP2PPeer(mox::CSteamID peer) override {
        for (std::size_t i = 0; i < peers.size(); ++i) {
            if (peers[i].id == peer) return {peer, static_cast<std::uint16_t>(i), peers[i].ping};
        }
        return {};
    }
    std::uint16_t GetP2PPeerIndex(mox::CSteamID peer) override { return FindP2PPeer(peer).index; }
    void SetP2PPeerPing(mox::CSteamID peer, std::uint16_t milliseconds) override {
        for (PeerEntry& entry : peers) {
            if (entry.id == peer) entry.ping = milliseconds;
        }
    }
    std::uint16_t GetP2PPeerPing(mox::CSteamID peer) override { return FindP2PPeer(peer).ping; }
    std::uint16_t GetP2PPeerPingByIndex(std::uint16_t index) override {
        return index < peers.size() ? peers[index].ping : mox::kNoPing;
    }
    mox::SteamEventDispatcher* GetEventDispatcher() override { return &m_dispatcher; }
    void NotifyEvent(int code, void* data) override {
        ++m_notifying;
        m_dispatcher.Notify(code, data);
        --m_notifying;
    }
    const mox::CSteamID* GetMySteamID() override { return &m_id; }
    std::string GetPersonaName() override { return m_name; }
    void ShowInviteOverlay() override { ++inviteOverlays; }
    void SetPlayedWith(mox::CSteamID peer) override { playedWith.push_back(peer); }
    void ShowAddFriendOverlay(mox::CSteamID peer) override { friendRequests.push_back(peer); }
    void UnlockAchievement(int) override {}
    bool IsAchievementUnlocked(int) override { return false; }
    int GetAchievementCount() override { return 0; }
    void SetVoiceRecording(bool on) override { recording = on; }
    bool IsVoiceRecording() override { return recording; }
    // Voice travels as it was captured.
    bool DecompressVoice(mox::CSteamID, mox::PcmRecord& out, const mox::VoiceRecord& in) override {
        if (in.size > sizeof(in.data) || in.size == 0) return false;
        std::memcpy(out.data, in.data, in.size);
        out.size = in.size;
        return true;
    }
    mox::SteamEventDispatcher* GetDispatcher() override { return &m_dispatcher; }
    mox::SteamLobbies* GetLobbies() override { return nullptr; }
    mox::SteamP2P* GetP2P() override { return nullptr; }
    mox::SteamVoiceChat* GetVoiceChat() override { return nullptr; }

private:
    HubRoom* At(int index) {
        if (index < 0 || index >= static_cast<int>(m_table.size())) return nullptr;
        return m_hub.Find(m_table[static_cast<std::size_t>(index)]);
    }
    void Later(std::function<void()> event) { m_later.push_back(std::move(event)); }
    void AnnounceCreation(mox::CSteamID id) {
        Later([this, id] {
            mox::LobbyEntry entry{id, 0};
            NotifyEvent(mox::kEventLobbyCreated, &entry);
        });
    }
    void CountCallInCallback() {
        if (m_notifying > 0) ++lobbyCallsInCallbacks;
    }

    ServerHub& m_hub;
    mox::CSteamID m_id;
    std::string m_name;
    mox::CSteamID m_in = 0;
    bool m_invited = false;
    std::vector<mox::CSteamID> m_table;
    std::vector<std::function<void()>> m_later;
    mox::SteamEventDispatcher m_dispatcher;
    int m_notifying = 0;      // event handlers running
    int m_heldCreation = -1;  // the member limit of a creation held back, -1 for none
};

inline void ServerHub::Register(HubSteam& steam) { m_players[*steam.GetMySteamID()] = &steam; }
inline void ServerHub::Unregister(HubSteam& steam) { m_players.erase(*steam.GetMySteamID()); }

inline void ServerHub::AnnounceData(const HubRoom& room) {
    for (mox::CSteamID member : room.members) {
        if (HubSteam* player = Player(member)) player->DataChanged(room.id);
    }
}

inline void ServerHub::Send(mox::CSteamID from, mox::CSteamID to, const void* data, std::uint32_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (drop && drop(from, to, bytes, length)) return;
    if (HubSteam* player = Player(to)) player->Arrive(from, std::vector<std::uint8_t>(bytes, bytes + length));
}

// A player with everything online play needs, run frame by frame as the game runs it: the
// facade's callbacks, the network control's step (which runs the server and polls its checks),
// then the sender task.
struct Player {
    HubSteam steam;
    Peer peer;
    Sample::Win::CGameNetworkServer server{steam, peer.ctrl};
    CGameP2PNetworkSender sender{steam, peer.messages};
    CGameP2PNetworkReceiver receiver{steam, peer.messages};
    std::uint32_t clock = 1000;
    CGameWinVoiceChatManager voice{steam, *peer.database, nullptr, [this] { return clock; }};

    Player(ServerHub& hub, mox::CSteamID id, const char* name) : steam(hub, id, name), peer(id, name) {
        peer.ctrl.SetServer(&server);
        server.CreateSearchResultNodes();
        server.CreateFriendNodes();
        server.SetClock([this] { return clock; });
        server.SetConnectivityTest([this] { return steam.online; });
        peer.ctrl.SetVoiceChatManager(&voice);
        peer.ctrl.SetLobbyData([this](const char* key, int value) { steam.SetLobbyDataInt(0, key, value); });
        peer.ctrl.SetPeerPing([this](std::uint64_t other) { return steam.GetP2PPeerPing(other); });
    }
    void Frame() {
        steam.Update();
        peer.ctrl.ManagementNetwork();
        sender.Update();
        ++clock;
    }
};

inline constexpr std::uint16_t kGameVersion = 4102;

// A room's creation record: the game version, name, session flags and capacity.
inline void FillRoom(Sample::SNetCreateSessionObj& record, const char* name,
                     std::uint16_t flags = SGameSessionInfo::kLobbyMatch, std::uint8_t capacity = 4) {
    record.GameVersion = kGameVersion;
    record.MemberMax = capacity;
    record.SessionFlags = flags;
    std::strncpy(record.SessionName, name, sizeof(record.SessionName) - 1);
}

// A search record for rooms of the game version; match type 1 finds the rooms without the
// quick-match flag.
inline void FillSearch(Sample::SNetSearchSessionObj& record, std::uint8_t matchType = 1) {
    record.GameVersion = kGameVersion;
    record.MatchType = matchType;
}

// Runs frames of every player until done holds (true) or limit frames have passed (false).
inline bool RunUntil(const std::vector<Player*>& players, const std::function<bool()>& done, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        for (Player* player : players) player->Frame();
        if (done()) return true;
    }
    return false;
}

}  // namespace nettest

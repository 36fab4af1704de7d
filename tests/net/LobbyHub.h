// An in-process lobby service for tests: facades of several players share one lobby model with
// owner-only writes that every member reads at once, a member list in joining order, and the
// ownership handed to the longest-present member when the owner leaves. What the lobby code does
// not use answers neutrally.
#pragma once

#include "mox/ISteam.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace roomhub {

// Keeps lobbies in memory and gives each player a facade on them, so several players can meet in
// one process without the Steam service. LobbyHub owns the lobbies and changes their members and
// owners, while a HubSteam stores just the id of its lobby and looks it up again at each access.
// Every facade therefore works on the same object, and a change needs no callback or packet to
// reach the others. The hub must outlive its facades, which hold a reference to it.
struct HubLobby {
    mox::CSteamID id = 0;
    mox::CSteamID owner = 0;
    std::vector<mox::CSteamID> members;
    std::map<std::string, std::string> data;
};

class LobbyHub {
public:
    HubLobby& Create(mox::CSteamID owner) {
        HubLobby lobby;
        // The top bit beside a number counted from 1 makes the first id 0x8000000000000001. An id
        // is thus never 0, which HubSteam takes as being in no lobby, and stays apart from the
        // small player ids of the tests.
        lobby.id = 0x8000000000000000ull | (m_lobbies.size() + 1);
        lobby.owner = owner;
        lobby.members.push_back(owner);
        m_lobbies.push_back(lobby);
        return m_lobbies.back();
    }
    HubLobby* Find(mox::CSteamID id) {
        for (HubLobby& lobby : m_lobbies) {
            if (lobby.id == id) return &lobby;
        }
        return nullptr;
    }
    void Enter(HubLobby& lobby, mox::CSteamID member) {
        // Entering twice keeps the first position, which matters because the position decides who
        // owns the lobby next.
        if (std::find(lobby.members.begin(), lobby.members.end(), member) == lobby.members.end())
            lobby.members.push_back(member);
    }
    void Leave(HubLobby& lobby, mox::CSteamID member) {
        lobby.members.erase(std::remove(lobby.members.begin(), lobby.members.end(), member),
                            lobby.members.end());
        // Must follow the erase, so that front() is a member still present. With 500, 501, 502 and
        // owner 500 leaving, 501 takes over. If nobody is left the owner becomes 0, and the lobby
        // stays findable with its data.
        if (lobby.owner == member) lobby.owner = lobby.members.empty() ? 0 : lobby.members.front();
    }

private:
    // Emptied lobbies are not removed, so the size gives Create a number not used before.
    std::deque<HubLobby> m_lobbies;  // references stay valid
};

// One player's facade; its lobby table holds at most the lobby it is in, at index 0.
class HubSteam : public mox::ISteam {
public:
    std::vector<mox::CSteamID> peersAdded;
    std::vector<mox::CSteamID> playedWith;

    HubSteam(LobbyHub& hub, mox::CSteamID id, std::string name)
        : m_hub(hub), m_id(id), m_name(std::move(name)) {}

    HubLobby* Lobby() { return m_lobby != 0 ? m_hub.Find(m_lobby) : nullptr; }
    void CreateOwnLobby() { m_lobby = m_hub.Create(m_id).id; }
    // Takes over the other facade's lobby id. If that one is in no lobby, this one ends in none
    // too. A player in another lobby has to call LeaveLobby first, as the old member list is not
    // touched here.
    void EnterLobby(HubSteam& of) {
        m_lobby = of.m_lobby;
        if (HubLobby* lobby = Lobby()) m_hub.Enter(*lobby, m_id);
    }

    std::string Init() override { return ""; }
    void Shutdown() override {}
    void Update() override {}
    void CreateLobby(int) override { CreateOwnLobby(); }
    // Searching and joining by index do nothing at this level; a lobby is entered through
    // EnterLobby.
    void RequestLobbyList() override {}
    void JoinLobby(int) override {}
    void LeaveLobby() override {
        if (HubLobby* lobby = Lobby()) m_hub.Leave(*lobby, m_id);
        // Cleared last, because Lobby() needs the id to find the lobby being left.
        m_lobby = 0;
    }
    void DeleteLobby(int) override {}
    mox::CSteamID GetLobbyId(int index) override { return index == 0 ? m_lobby : 0; }
    int GetLobbyCount() override { return m_lobby != 0 ? 1 : 0; }
    int GetLobbyOwnerPeerIndex(int) override { return -1; }
    mox::CSteamID GetLobbyOwner(int index) override {
        HubLobby* lobby = At(index);
        return lobby != nullptr ? lobby->owner : 0;
    }
    bool IsInLobby() override { return Lobby() != nullptr; }
    void SetLobbyData(int index, const char* key, const char* text) override {
        HubLobby* lobby = At(index);
        // A write by a member who is not the owner is dropped without a sign, so a test has to
        // read the data back to notice it.
        if (lobby != nullptr && lobby->owner == m_id) lobby->data[key] = text;
    }
    void SetLobbyDataInt(int index, const char* key, int value) override {
        // Goes through SetLobbyData so that the owner check holds for numbers too.
        SetLobbyData(index, key, std::to_string(value).c_str());
    }
    void SetLobbyDataFloat(int, const char*, float) override {}
    std::string GetLobbyData(int index, const char* key) override {
        HubLobby* lobby = At(index);
        if (lobby == nullptr) return "";
        auto found = lobby->data.find(key);
        return found != lobby->data.end() ? found->second : "";
    }
    int GetLobbyDataInt(int index, const char* key) override {
        // A missing key and a text that is no number both read as 0, the same as a stored 0.
        return std::atoi(GetLobbyData(index, key).c_str());
    }
    float GetLobbyDataFloat(int, const char*) override { return 0; }
    int GetLobbyMemberCount(int index) override {
        HubLobby* lobby = At(index);
        return lobby != nullptr ? static_cast<int>(lobby->members.size()) : 0;
    }
    mox::CSteamID GetLobbyMemberByIndex(int index, int member) override {
        HubLobby* lobby = At(index);
        if (lobby == nullptr || member < 0 || member >= static_cast<int>(lobby->members.size())) return 0;
        // Members are numbered in joining order, and the numbers above a leaving member's move
        // down by one.
        return lobby->members[member];
    }
    bool IsInvitedLobby() override { return false; }
    void ClearLobbies() override {}
    void SetInvitedLobby(mox::CSteamID) override {}
    mox::P2PPeerEntry AddP2PPeer(mox::CSteamID peer) override {
        peersAdded.push_back(peer);
        // The index is the position in peersAdded: the first peer gets 0, and a peer added twice
        // gets a second index. ClearP2PPeers starts the count again.
        return {peer, static_cast<std::uint16_t>(peersAdded.size() - 1), mox::kNoPing};
    }
    void SendP2PPacketNoDelay(mox::CSteamID, const void*, std::uint32_t) override {}
    void SendVoicePacket(mox::CSteamID, const void*, std::uint32_t) override {}
    void SendP2PPacket(mox::CSteamID, const void*, std::uint32_t) override {}
    void ClearP2PPeers() override { peersAdded.clear(); }
    mox::P2PPeerEntry FindP2PPeer(mox::CSteamID) override { return {}; }
    std::uint16_t GetP2PPeerIndex(mox::CSteamID) override { return mox::kNoIndex; }
    void SetP2PPeerPing(mox::CSteamID, std::uint16_t) override {}
    std::uint16_t GetP2PPeerPing(mox::CSteamID) override { return mox::kNoPing; }
    std::uint16_t GetP2PPeerPingByIndex(std::uint16_t) override { return mox::kNoPing; }
    mox::SteamEventDispatcher* GetEventDispatcher() override { return nullptr; }
    void NotifyEvent(int, void*) override {}
    // Points into this facade, so the pointer is good for as long as the facade lives.
    const mox::CSteamID* GetMySteamID() override { return &m_id; }
    std::string GetPersonaName() override { return m_name; }
    void ShowInviteOverlay() override {}
    void SetPlayedWith(mox::CSteamID peer) override { playedWith.push_back(peer); }
    void ShowAddFriendOverlay(mox::CSteamID) override {}
    void UnlockAchievement(int) override {}
    bool IsAchievementUnlocked(int) override { return false; }
    int GetAchievementCount() override { return 0; }
    void SetVoiceRecording(bool) override {}
    bool IsVoiceRecording() override { return false; }
    bool DecompressVoice(mox::PcmRecord&, const mox::VoiceRecord&) override { return false; }
    mox::SteamEventDispatcher* GetDispatcher() override { return nullptr; }
    mox::SteamLobbies* GetLobbies() override { return nullptr; }
    mox::SteamP2P* GetP2P() override { return nullptr; }
    mox::SteamVoiceChat* GetVoiceChat() override { return nullptr; }

private:
    HubLobby* At(int index) { return index == 0 ? Lobby() : nullptr; }

    LobbyHub& m_hub;
    mox::CSteamID m_id;
    std::string m_name;
    mox::CSteamID m_lobby = 0;
};

}  // namespace roomhub

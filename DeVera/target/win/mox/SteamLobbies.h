// The lobbies the program knows, by 16-bit index, and the requests on them. Results arrive inside
// the facade's Update and are raised as events 3 to 7. Without a connection (the offline service)
// requests bring no results.
#pragma once

#include "mox/ISteam.h"
#include "mox/Singleton.h"
#include "mox/SteamTables.h"

#include "online/XmppClient.h"

#include <map>
#include <string>

namespace online {
class OnlineIds;
}

namespace mox {

// Rooms of the account's server stand for the lobbies; client is null for the offline service.
class SteamLobbies : public NonCopyable, public online::XmppEvents {
public:
    // At most this many rooms per search, their information within this time.
    static constexpr int kSearchLimit = 50;
    static constexpr int kSearchTimeoutMs = 5000;

    SteamLobbies(ISteam& facade, online::XmppClient* client, online::OnlineIds& ids);
    ~SteamLobbies() override;

    virtual bool Init();
    virtual void Term() {}
    virtual void Reset();
    virtual void RequestCreateLobby(int maxMembers);
    virtual void RequestLobbyList();
    virtual void RequestJoinLobby(CSteamID id);
    virtual void RequestLeaveLobby();
    virtual int GetLobbyCount() { return m_table.Count(); }
    virtual LobbyEntry FindLobbyByIndex(std::uint16_t index) { return m_table.FindByIndex(index); }
    virtual LobbyEntry FindLobbyEntry(std::uint16_t index) { return m_table.FindByIndex(index); }
    virtual void DeleteLobby(CSteamID id) { m_table.Remove(id); }
    virtual bool IsInLobby() { return m_inLobby; }
    virtual CSteamID GetCurrentLobby() { return m_table.FindByIndex(0).id; }
    virtual int GetNumLobbyMembers(CSteamID id);
    virtual CSteamID GetLobbyMemberByIndex(CSteamID id, int i);
    virtual void SetLobbyData(CSteamID id, const std::string& key, const std::string& text);
    virtual std::string GetLobbyData(CSteamID id, const std::string& key);
    virtual bool IsInvited() { return m_invited; }
    virtual void SetInvitedLobby(CSteamID id);
    // The owner of a lobby; the nil id when unknown.
    virtual CSteamID GetLobbyOwner(CSteamID id);

    static bool IsLobbyId(CSteamID id);
    // Enters the members of the current room into the id table, so that their ids can be sent to.
    void RememberMembers();
    // The connection to the server was lost, and the room with it.
    void OnConnectionLost() { m_inLobby = false; }

    void OnRoomCreated(bool ok, const std::string& room) override;
    void OnRoomList(const std::vector<online::RoomInfo>& rooms) override;
    void OnRoomEntered(const std::string& room, bool ok) override;
    void OnRoomDataChanged(const std::string& room, const std::string& member) override;
    void OnInvitation(const std::string& room, const std::string& from) override;

private:
    struct Found {
        int members = 0;
        CSteamID owner = kNilSteamID;
    };
    void JoinFound(const std::vector<online::RoomInfo>& rooms);
    // True when id is the room this client is in.
    bool IsCurrentRoom(CSteamID id) const;

    ISteam& m_facade;
    online::XmppClient* m_client;
    online::OnlineIds& m_ids;
    std::map<CSteamID, Found> m_found;
    // A lobby to join whose address is not known yet (an invitation by id): found by a search.
    CSteamID m_joinAfterSearch = kNilSteamID;
    bool m_inLobby = false;
    bool m_invited = false;
    LobbyTable m_table;
};

}  // namespace mox

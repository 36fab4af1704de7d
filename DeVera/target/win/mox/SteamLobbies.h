// The lobbies the program knows, by 16-bit index, and the requests on them. Results arrive inside
// the facade's Update and are raised as events 3 to 7. Without a connection (the offline service)
// requests bring no results.
#pragma once

#include "mox/ISteam.h"
#include "mox/Singleton.h"
#include "mox/SteamTables.h"

#include <string>

namespace mox {

class SteamLobbies : public NonCopyable {
public:
    explicit SteamLobbies(ISteam& facade) : m_facade(facade) {}
    virtual ~SteamLobbies() = default;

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

private:
    ISteam& m_facade;
    bool m_inLobby = false;
    bool m_invited = false;
    LobbyTable m_table;
};

}  // namespace mox

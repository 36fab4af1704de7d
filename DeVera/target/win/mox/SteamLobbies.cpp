#include "mox/SteamLobbies.h"

#include "mox/Logger.h"
#include "online/OnlineIds.h"

namespace mox {

bool SteamLobbies::IsLobbyId(CSteamID id) { return online::OnlineIds::IsLobby(id); }

bool SteamLobbies::Init() {
    m_table.Clear();
    m_inLobby = false;
    m_invited = false;
    return true;
}

void SteamLobbies::Reset() {
    RequestLeaveLobby();
    m_inLobby = false;
    m_invited = false;
    m_table.Clear();
}

void SteamLobbies::RequestCreateLobby(int) { Reset(); }

void SteamLobbies::RequestLobbyList() { Reset(); }

void SteamLobbies::RequestJoinLobby(CSteamID id) {
    Logger::GetInstance()->OutputLog("mox::SteamLobbies::RequestJoinLobby", "id:%llu",
                                     static_cast<unsigned long long>(id));
    RequestLeaveLobby();
}

void SteamLobbies::RequestLeaveLobby() {
    Logger::GetInstance()->OutputLog("mox::SteamLobbies::RequestLeaveLobby", "isconnect:%d",
                                     m_inLobby ? 1 : 0);
    if (m_inLobby) {
        m_inLobby = false;
    }
}

int SteamLobbies::GetNumLobbyMembers(CSteamID id) { return 0; }

CSteamID SteamLobbies::GetLobbyMemberByIndex(CSteamID id, int) { return kNilSteamID; }

void SteamLobbies::SetLobbyData(CSteamID, const std::string&, const std::string&) {}

std::string SteamLobbies::GetLobbyData(CSteamID, const std::string&) { return ""; }

void SteamLobbies::SetInvitedLobby(CSteamID id) {
    m_table.SetSingle(id);
    m_invited = true;
}

CSteamID SteamLobbies::GetLobbyOwner(CSteamID) { return kNilSteamID; }

}  // namespace mox

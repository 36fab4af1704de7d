// The online facade: the service objects behind the ISteam operations. With an account file it logs
// on to the account's XMPP server; without one it is the offline service, which starts, runs its
// callbacks and reports the network as not connected. Not a singleton: tests run several in one
// process. For tests, QZ_STEAM_SHUTDOWN_AFTER=n raises the shutdown event (2) in the n-th update.
#pragma once

#include "mox/ISteam.h"
#include "mox/SteamAchievements.h"
#include "mox/SteamEventDispatcher.h"
#include "mox/SteamLobbies.h"
#include "mox/SteamP2P.h"
#include "mox/SteamVoiceChat.h"

#include <memory>
#include <string>
#include <vector>

namespace online {
class OnlineIds;
class PeerTransport;
class XmppClient;
}  // namespace online

namespace mox {

inline constexpr const char kSteamInitFailedText[] = "Failed initializing Steam.";
inline constexpr const char kSteamNotLoggedOnText[] = "Not logged into Steam.";

class SteamFacade : public ISteam {
public:
    // The game's table of achievement names, in the working folder.
    static constexpr const char kAchievementTable[] = "USRDIR/achievements.txt";

    // accountFile: the account file to read at Init ("" for the user's default one).
    explicit SteamFacade(std::string accountFile = "", std::string achievementTable = kAchievementTable);
    ~SteamFacade() override;
    SteamFacade(const SteamFacade&) = delete;
    SteamFacade& operator=(const SteamFacade&) = delete;

    std::string Init() override;
    void Shutdown() override;
    void Update() override;
    void CreateLobby(int maxMembers) override;
    void RequestLobbyList() override;
    void JoinLobby(int index) override;
    void LeaveLobby() override;
    void DeleteLobby(int index) override;
    CSteamID GetLobbyId(int index) override;
    int GetLobbyCount() override;
    int GetLobbyOwnerPeerIndex(int index) override;
    CSteamID GetLobbyOwner(int index) override;
    bool IsInLobby() override;
    void SetLobbyData(int index, const char* key, const char* text) override;
    void SetLobbyDataInt(int index, const char* key, int value) override;
    void SetLobbyDataFloat(int index, const char* key, float value) override;
    std::string GetLobbyData(int index, const char* key) override;
    int GetLobbyDataInt(int index, const char* key) override;
    float GetLobbyDataFloat(int index, const char* key) override;
    int GetLobbyMemberCount(int index) override;
    CSteamID GetLobbyMemberByIndex(int index, int member) override;
    bool IsInvitedLobby() override;
    void ClearLobbies() override;
    void SetInvitedLobby(CSteamID lobbyId) override;
    P2PPeerEntry AddP2PPeer(CSteamID peer) override;
    void SendP2PPacketNoDelay(CSteamID peer, const void* data, std::uint32_t length) override;
    void SendVoicePacket(CSteamID peer, const void* data, std::uint32_t length) override;
    void SendP2PPacket(CSteamID peer, const void* data, std::uint32_t length) override;
    void ClearP2PPeers() override;
    P2PPeerEntry FindP2PPeer(CSteamID peer) override;
    std::uint16_t GetP2PPeerIndex(CSteamID peer) override;
    void SetP2PPeerPing(CSteamID peer, std::uint16_t milliseconds) override;
    std::uint16_t GetP2PPeerPing(CSteamID peer) override;
    std::uint16_t GetP2PPeerPingByIndex(std::uint16_t peerIndex) override;
    SteamEventDispatcher* GetEventDispatcher() override { return m_dispatcher.get(); }
    void NotifyEvent(int code, void* data) override;
    const CSteamID* GetMySteamID() override { return &m_ownId; }
    std::string GetPersonaName() override;
    // Invites the online mutual contacts into the lobby joined (there is no overlay).
    void ShowInviteOverlay() override;
    // Records the player in the account's list of recent players (kept on the account).
    void SetPlayedWith(CSteamID peer) override;
    // Asks for the player's contact subscription (granted when the player asks too).
    void ShowAddFriendOverlay(CSteamID peer) override;
    void UnlockAchievement(int index) override;
    bool IsAchievementUnlocked(int index) override;
    int GetAchievementCount() override;
    void SetVoiceRecording(bool on) override;
    bool IsVoiceRecording() override;
    bool DecompressVoice(CSteamID sender, PcmRecord& out, const VoiceRecord& in) override;
    SteamEventDispatcher* GetDispatcher() override { return m_dispatcher.get(); }
    SteamLobbies* GetLobbies() override { return m_lobbies.get(); }
    SteamP2P* GetP2P() override { return m_p2p.get(); }
    SteamVoiceChat* GetVoiceChat() override { return m_voice.get(); }

    // True while logged on to the server.
    bool IsConnected() const;
    bool IsInitialised() const { return m_initialised; }
    // The account's recent players, most recent last (empty until the stored list has arrived).
    std::vector<CSteamID> GetPlayedWith();
    // True once the account's unlocked achievements are known, so that an unlock and the answers of
    // IsAchievementUnlocked mean what they say.
    virtual bool AchievementsKnown();
    // The lobby id handed to SetInvitedLobby; the nil id when there was none.
    CSteamID GetInvitedLobby() { return m_lobbies ? m_lobbies->GetCurrentLobby() : kNilSteamID; }

private:
    // The table entry of a facade lobby index; the null entry when not initialised or out of range.
    LobbyEntry CheckedLobby(int index);
    std::string LogOn();
    std::string Fail(const std::string& reason, const char* text);

    std::string m_accountFile;
    std::string m_achievementTable;
    bool m_initialised = false;
    CSteamID m_ownId = kNilSteamID;
    std::unique_ptr<SteamEventDispatcher> m_dispatcher;
    std::unique_ptr<SteamLobbies> m_lobbies;
    std::unique_ptr<SteamP2P> m_p2p;
    std::unique_ptr<SteamAchievements> m_achievements;
    std::unique_ptr<SteamVoiceChat> m_voice;
    std::unique_ptr<online::OnlineIds> m_ids;
    std::unique_ptr<online::XmppClient> m_client;
    std::unique_ptr<online::PeerTransport> m_transport;
    bool m_wasConnected = false;
    long m_shutdownAfter = 0;
    long m_updates = 0;
};

}  // namespace mox

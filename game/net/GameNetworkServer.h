// The lobby-session server over the online facade: rooms are lobbies. Orders start a lobby request
// and set the lobby state; the network control polls the checks once per frame; the facade's
// events and the server messages (kinds 27 to 36) move the state on. Every state that waits for
// the facade or a peer has a frame bound, after which its check answers (done or failed), so no
// order is left pending for ever.
//
// Files: GameNetworkServer.cpp (construction, events, clearing), GameNetworkServerLobby.cpp (the
// orders and checks, lobby data keys, the search filter, the kick list), GameNetworkServerMessages.cpp
// (kinds 27 to 36), GameNetworkServerFriends.cpp (friend list and pools), GameNetworkServerHost.cpp
// (the per-frame admission and host hand-over).
#pragma once

#include "net/GameRoomInfo.h"
#include "net/IGameNetworkServer.h"

#include "mox/ISteam.h"
#include "mox/SteamEventDispatcher.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameNetworkCtrl;

namespace Sample {
namespace Win {

class CGameNetworkServer : public IGameNetworkServer, public mox::Listener {
public:
    // Lobby states.
    enum : std::int32_t {
        kStateNone = 0,
        kStateInitOrdered = 1,
        kStateInitDone = 2,
        kStateCreateOrdered = 3,
        kStateCreated = 4,
        kStateSearchOrdered = 5,
        kStateSearchListed = 6,
        kStateJoinOrdered = 8,
        kStateJoinEntered = 9,
        kStatePinging = 10,
        kStateJoinRequested = 11,
        kStateJoinAnswered = 12,
        kStateInviteOrdered = 13,
        kStateInviteEntered = 14,
        kStateInviteRequested = 15,
        kStateInviteAnswered = 16,
        kStateIdle = 17,
        kStateDeleteOrdered = 18,
        kStateDisconnectOrdered = 19,
        kStateJoinFailed = 21,
        kStateKicked = 22,
    };
    // Frames a state may wait for the facade or a peer before its check answers.
    static constexpr int kCreateWaitFrames = 600;  // the lobby after a creation order
    static constexpr int kListWaitFrames = 600;    // the lobby list after a search order
    static constexpr int kPingWaitFrames = 180;    // the listed hosts' ping echoes
    static constexpr int kEnterWaitFrames = 600;   // entering the lobby to join
    static constexpr int kAnswerWaitFrames = 900;  // the host's answer to the join request

    std::int32_t LobbyState = kStateNone;
    std::uint8_t ServersConnected = 1;
    std::uint8_t ChangingHost = 0;       // 1 while "change host" reads 1
    std::uint8_t ChangeHostWritten = 0;  // 1 after this server wrote "change host" 1, until it writes 0
    CGameRoomInfo Room;
    std::int32_t PendingPings = 0;  // listed hosts that have not echoed the lobby ping
    std::uint8_t NetworkOnline = 1;

    // The server works on ctrl's database and message buffer; it needs nothing else, so it can be
    // made before the game control (for "+connect_lobby").
    CGameNetworkServer(mox::ISteam& steam, CGameNetworkCtrl& ctrl);
    ~CGameNetworkServer() override;

    // The connectivity test of the network initialisation (connected unless set).
    void SetConnectivityTest(std::function<bool()> connected) { m_connected = std::move(connected); }
    // The millisecond clock of the ping stamps (the engine's tick unless set).
    void SetClock(std::function<std::uint32_t()> clock) { m_clock = std::move(clock); }

    std::int32_t NetworkInit(SNetNetworkInitObj* record) override;
    std::int32_t CreateSession(SNetCreateSessionObj* record) override;
    std::int32_t DeleteSession(SNetCreateSessionObj* record) override;
    std::int32_t SearchSession(SNetSearchSessionObj* record) override;
    std::int32_t ConnectSession(SNetConnectSessionObj* record) override;
    std::int32_t ConnectInviteSession(SNetConnectSessionObj* record) override;
    std::int32_t DisconnectSession(SNetConnectSessionObj* record) override;
    std::int32_t StartSession() override;
    std::int32_t ArbitrationRegister() override;
    std::int32_t EndSession() override;
    std::int32_t LeaveSession(std::int32_t slot) override;
    std::int32_t CheckNetworkInit(SNetNetworkInitObj* record) override;
    std::int32_t CheckCreateSession(SNetCreateSessionObj* record) override;
    std::int32_t CheckDeleteSession(SNetCreateSessionObj* record) override;
    std::int32_t CheckSearchSession(SNetSearchSessionObj* record) override;
    std::int32_t CheckConnectSession(SNetConnectSessionObj* record) override;
    std::int32_t CheckConnectInviteSession(SNetConnectSessionObj* record) override;
    std::int32_t CheckDisconnectSession(SNetConnectSessionObj* record) override;
    std::int32_t CheckKickOut(SNetConnectSessionObj* record) override;
    void AfterBattleSessionFinish() override {}
    std::int32_t ClearServerData() override;
    void ReceiveMessage(const std::uint8_t* message, std::size_t length,
                        const SGamePeerAddress& sender) override;
    // The per-frame admission of members and the host hand-over.
    void ExecDependFunc() override;
    bool IsRoomCreater() override;
    bool IsChangingHost() override { return ChangingHost != 0; }
    std::int32_t ManagementPeerJoinLeave_Depend(CGameMemberSlot* slots, const std::uint8_t* identities,
                                                const std::uint8_t* states) override;
    std::int32_t ShowInviteInterface(std::int32_t) override;
    std::int32_t SendAddFriendRequest() override;
    std::int32_t KickOutRoomMember(std::int32_t slot) override;
    void CreateFriendReqList() override;
    bool CheckNetworkLogin() override { return ServersConnected != 0 && NetworkOnline != 0; }

    // Voice chat on or off through the network control's voice-chat manager (without one, only the
    // recording).
    void SetVoiceChatEnable(bool on);
    // True when the own id is one of the digit runs of lobby index's "kick out".
    bool IsKickedOutMember(int lobbyIndex, std::uint64_t id);

    // Event handlers.
    void OnLobbyCreated(mox::CSteamID lobby);
    void OnLobbyListReceived(const std::vector<std::uint16_t>& indices);
    void OnJoindedLobby();
    void OnConnectFail(std::uint64_t peer);
    // Event 6: a guest's voice chat follows the room's "session flag" from its next frame on.
    void OnLobbyDataUpdate(const mox::LobbyDataUpdate& update);

    // Message handlers (lengths are checked before).
    void OnJoinRequest(const std::uint8_t* message, const SGamePeerAddress& sender);
    void OnJoinAccept(const std::uint8_t* message, const SGamePeerAddress& sender);
    void OnKickOut(const SGamePeerAddress& sender);
    void OnLobbyPing(const std::uint8_t* message, const SGamePeerAddress& sender);
    void OnLobbyPingReply(const std::uint8_t* message, const SGamePeerAddress& sender);
    void OnLobbyPingStamp(const std::uint8_t* message, const SGamePeerAddress& sender);
    void OnLobbyPingEcho(const std::uint8_t* message, const SGamePeerAddress& sender);
    void OnPing(const std::uint8_t* message, const SGamePeerAddress& sender);
    void OnPong(const std::uint8_t* message, const SGamePeerAddress& sender);
    void OnVoiceData(const std::uint8_t* message, const SGamePeerAddress& sender);

private:
    // The purpose byte of the lobby pings.
    static constexpr std::uint8_t kPurposeSearch = 0;
    static constexpr std::uint8_t kPurposeLink = 1;
    // The states of one join path (searched or invited room).
    struct SJoinStates {
        std::int32_t ordered, entered, requested, answered;
    };

    std::uint64_t OwnID();
    // Out of every lobby (the room closed), no peers, no pings outstanding.
    void LeaveRoomAndLobbies();
    std::int32_t StartJoin(SNetConnectSessionObj* record, std::int32_t ordered);
    bool IsJoining() const;
    bool PassesSearchFilter(int lobby, const SNetSearchSessionObj& record);
    // A pinged host answered (or cannot be reached): one ping less to wait for.
    void CountPingAnswer(std::uint64_t host);
    bool IsSessionHost() const;
    // True when one of the room's four records in the lobby is the own one.
    bool IsListedInRoom();
    // The join answer (984 bytes) from the database.
    void BuildJoinAccept(std::uint8_t* message);
    // The round trip to peer from a ping stamp of the own clock.
    void StorePing(std::uint64_t peer, std::uint32_t stamp);
    // Sets the lobby state and starts its frame bound.
    void SetLobbyState(std::int32_t state);
    // True once the current state has been polled more than frames times.
    bool WaitedTooLong(int frames);
    // A join that cannot go on: the request stopped, state 21; the check then leaves the lobby.
    void FailJoin(const char* why);
    // The connection check of one join path.
    std::int32_t CheckJoin(const SJoinStates& path);
    void PublishRoom(const SNetCreateSessionObj& record);
    // True when lobby 0's "session flag" asks for voice chat.
    bool RoomWantsVoiceChat();
    // A guest whose room's data changed switches voice chat as the room's flag now says.
    void FollowRoomData();
    // A lobby whose creation arrived after its check had failed is left (outside the callback).
    void LeaveLateLobby();
    void FillSearchResult(CNetSearchResultNode& node, int lobby);
    std::uint64_t LobbyHostId(int lobby);
    void SendLobbyPing(std::uint16_t kind, std::uint64_t to, std::uint8_t purpose, std::uint32_t stamp);
    bool IsLobbyOwner(const SGamePeerAddress& sender);
    bool IsPresentMember(std::uint64_t id) const;
    void OutputLog(const char* operation, const char* format, ...);

    mox::ISteam& m_steam;
    CGameNetworkCtrl& m_ctrl;
    std::function<std::uint32_t()> m_clock;
    std::function<bool()> m_connected;
    int m_stateFrames = 0;                         // checks of the current state so far
    std::vector<std::uint64_t> m_pingedHosts;      // hosts of the search still to echo
    bool m_listedInRoom = false;                   // the own record was seen in the room joined
    bool m_roomDataChanged = false;                // event 6 for the room, not yet followed
    bool m_voiceChatOn = false;                    // as last switched by this server
    mox::CSteamID m_lateLobby = mox::kNilSteamID;  // created after its creation was given up
};

}  // namespace Win
}  // namespace Sample

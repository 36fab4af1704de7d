// The battle synchronisation controller: the scripts drive online play through it. It holds the
// drain of received messages with the per-kind length rule, the session's members and roles
// (GameNetworkCtrl.cpp), and the lockstep key exchange (GameNetworkCtrlKeys.cpp: each battler
// stores its key the input delay ahead and sends its newest keys; a frame is played only when every
// battler's key for it is known; the delay grows under lag).
//
// The controller works on one database, one message buffer and one key buffer, handed to it, so a
// test can run several peers in one process; GetInstance binds the process's own.
#pragma once

#include "net/GameNetworkDatabase.h"
#include "net/NetMessageBuffer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace QZW {
class IQzGameManager;
}
namespace Sample {
class IGameNetworkServer;
struct SNetNetworkInitObj;
struct SNetCreateSessionObj;
struct SNetConnectSessionObj;
}  // namespace Sample
class CGameVoiceChatManager;

class CGameNetworkCtrl {
public:
    // Engine bits of a sent key; a script key never carries them.
    static constexpr std::uint16_t kKeyLag = 0x0400;
    static constexpr std::uint16_t kKeyNotSideZero = 0x0800;
    static constexpr std::uint16_t kKeyStageLoaded = 0x1000;
    static constexpr std::uint16_t kScriptKeyMask = 0xE3FF;
    // Key messages reach at most this many frames ahead of what is known.
    static constexpr int kKeyWindow = 20;
    static constexpr std::uint8_t kMaxDelay = 20;
    static constexpr int kMeasureWindow = 40;

    // What the key-buffer update asks of the game: the held buttons of local pad 0, and the
    // scripts' "ConvertKeyBuffer" / "ReConvertKeyBuffer" (identity when unset).
    struct SKeyHooks {
        std::function<std::uint16_t()> LocalPad;
        std::function<std::uint16_t(std::uint16_t)> Convert;
        std::function<std::uint16_t(std::uint16_t)> ReConvert;
    };

    // Status bits of the current frame: each server check's success and failure, host lost, kicked,
    // and the host's session data waiting to be broadcast.
    static constexpr std::uint64_t kStatusInitSucceeded = 0x100;
    static constexpr std::uint64_t kStatusInitFailed = 0x200;
    static constexpr std::uint64_t kStatusCreateSucceeded = 0x400;
    static constexpr std::uint64_t kStatusCreateFailed = 0x800;
    static constexpr std::uint64_t kStatusDeleteSucceeded = 0x1000;
    static constexpr std::uint64_t kStatusDeleteFailed = 0x2000;
    static constexpr std::uint64_t kStatusSearchSucceeded = 0x4000;
    static constexpr std::uint64_t kStatusSearchFailed = 0x8000;
    static constexpr std::uint64_t kStatusConnectSucceeded = 0x10000;
    static constexpr std::uint64_t kStatusConnectFailed = 0x20000;  // also a failed disconnection
    static constexpr std::uint64_t kStatusInviteSucceeded = 0x40000;
    static constexpr std::uint64_t kStatusInviteFailed = 0x80000;
    static constexpr std::uint64_t kStatusDisconnectSucceeded = 0x100000;
    static constexpr std::uint64_t kStatusHostLost = 0x20000000;
    static constexpr std::uint64_t kStatusSessionDirty = 0x40000000;
    static constexpr std::uint64_t kStatusKicked = std::uint64_t(1) << 60;

    // Heartbeats: a status or broadcast every kStatusPeriod + 1 frames; a peer is given up past
    // kSilenceLimit silent frames, a host without the heartbeat check past kHostChangeWait more.
    static constexpr int kStatusPeriod = 60;
    static constexpr int kSilenceLimit = 300;
    static constexpr int kHostChangeWait = 1800;

    std::uint64_t StatusWord = 0;
    std::uint8_t SkipTimeStep = 0;
    std::uint8_t NetworkWaiting = 0;
    std::uint8_t LoadedStageSignal = 0;
    std::string MemberNameCache[SGameNetSession::kSlotCount];

    CGameNetworkCtrl(CGameNetworkDatabase& database, SNetMessageBuffer& messages, SGameNetKeyBuffer& keys);
    virtual ~CGameNetworkCtrl() = default;
    CGameNetworkCtrl(const CGameNetworkCtrl&) = delete;
    CGameNetworkCtrl& operator=(const CGameNetworkCtrl&) = delete;

    // The process's controller over the process's database, message buffer and key buffer.
    static CGameNetworkCtrl* GetInstance();

    void SetKeyHooks(SKeyHooks hooks) { m_hooks = std::move(hooks); }
    // The lobby-session server, set once by the boot.
    void SetServer(Sample::IGameNetworkServer* server) { m_server = server; }
    Sample::IGameNetworkServer* GetServer() const { return m_server; }
    // The voice-chat manager: updated every frame, asked for the headset (none without it).
    void SetVoiceChatManager(CGameVoiceChatManager* voiceChat) { m_voiceChat = voiceChat; }
    CGameVoiceChatManager* GetVoiceChat() const { return m_voiceChat; }
    // The frame rate the host reports in its broadcasts comes from the game manager (0 without).
    void SetGameManager(QZW::IQzGameManager* gameManager) { m_gameManager = gameManager; }

    // The per-frame step: received messages, heartbeats, the server's work, its checks polled into
    // the status word, and what their results start or end.
    void ManagementNetwork();
    bool HasStatus(std::uint64_t bits) const { return (StatusWord & bits) != 0; }
    // The own identity from the server's network-initialisation record.
    void StoreMySelfInfo(const Sample::SNetNetworkInitObj& record);
    // Session block cleared and every resend slot stopped.
    void ResetSessionData();
    // Frames of silence of every slot at sender's address back to 0 (not for the own id or 0).
    void RefreshPeerHeartBeat(const SGamePeerAddress& sender);
    // Takes every received record in order and dispatches the messages that meet their kind's
    // length rule; the rest are dropped.
    void DrainReceivedMessages();
    void DispatchMessage(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);

    // Members and roles. A member is recognised as the own player by its id (by its name only while
    // the own id is not known).
    bool IsOwnSlot(const CGameMemberSlot& slot) const;
    // The host's new session from the creation record's settings: slot 0 the host and battler of
    // side 0, every link bit set.
    void SetupHostSession(const SGameSessionInfo& info);
    void SetupHostSession(const Sample::SNetCreateSessionObj& record);
    // A member's session from the host's answer to its join request.
    void SetupJoinedSession(const Sample::SNetConnectSessionObj& record);
    // Host: every slot's silence counted, members silent too long removed through the server, the
    // session rebroadcast every kStatusPeriod + 1 frames and whenever a name changed.
    void HostPeer_HeartBeat();
    // Member: the host's silence counted (given up past the limits), the member's status, link
    // checks and a ping sent to the host every kStatusPeriod + 1 frames.
    void AutoPeer_HeartBeat();
    // Round-trip times to peers come from the online service (0xFFFF, unknown, without).
    void SetPeerPing(std::function<std::uint16_t(std::uint64_t)> ping) { m_peerPing = std::move(ping); }
    // Host: a peer joined into slot wanted (the first free slot for -1); its slot index, or -1
    // (nothing changed) when that slot, or every slot, is taken.
    std::int32_t AddSessionMember(const char* name, std::uint64_t id, const SGamePeerAddress& address,
                                  std::int32_t wanted = -1);
    // Host: the member of slot index left; index, or -1 for a slot outside 0..3.
    std::int32_t RemoveSessionMember(std::int32_t index);
    // Member: the host's lists of four identity blocks and four state blocks, from sender.
    void ApplySessionMembers(const std::uint8_t* identities, const std::uint8_t* states,
                             const SGamePeerAddress& sender);
    // After a host change: the role pointers from the slots' flags.
    void UpdateSessionRoles();
    void RecvMemberStatus(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvBattlerLinkCheck(const SGamePeerAddress& sender, const std::uint8_t* message,
                              std::size_t length);

    // Session and battler data. The host is the authority: members send it requests and their own
    // battler data, and copy what it broadcasts; messages that claim the host's part from anyone
    // else are ignored.
    void MarkSessionDirty() { StatusWord |= kStatusSessionDirty; }
    bool IsSessionDirty() const { return (StatusWord & kStatusSessionDirty) != 0; }
    void BroadcastSessionData();
    bool SendBattlerInfo(std::uint8_t side);
    bool SendEasyMessage(std::uint8_t index);
    void RecvSessionData(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvSessionBattlerData(const SGamePeerAddress& sender, const std::uint8_t* message,
                                std::size_t length);
    void RecvBattlerInfo(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvBattlerInfoRes(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvEasyMessage(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);

    // Scene sequence (GameNetworkCtrlSequence.cpp): the host leads every member through the room,
    // character select, loading, play and the result with repeated orders that the members answer.
    // The own player steps to sequence: on the host when every other present member is there
    // already (and, unless allowAlone, there is another member); on a member when the host has
    // sent it there.
    bool UpdateSequence(std::uint16_t sequence, bool allowAlone);
    // The own player is at the battle's loading scene, or steps there now.
    bool CheckGotoBeforeBattleScene();
    bool SendBattleOk(bool cancel);
    bool SendBattleNext();
    bool SendForceStart();
    bool SendGotoCharaSelect();
    bool SendGotoBattle();
    bool SendDecisionCharctar(std::uint8_t side, std::uint8_t index);
    bool CheckRecivedPlayData() const;
    bool SendArrivalPreBattle(std::uint8_t disconnectCount);
    bool SendBattleStart();
    void ArrivalBattleResult();
    bool SendArrivalResultEnd();
    // Before play data or keys are handled: a member still loading (or arrived) enters play.
    void EnterPlaySequence();
    // Lobby data the host writes ("invalid lobby"); nothing is written without the online service.
    void SetLobbyData(std::function<void(const char* key, int value)> write) {
        m_lobbyData = std::move(write);
    }
    void RecvForceStart(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvForceStartRes(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvBattleOK(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvGotoScene(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvGotoSceneRes(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvBattleNext(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvPlayReady(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvBattleStart(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvArrivalResultEnd(const SGamePeerAddress& sender, const std::uint8_t* message,
                              std::size_t length);
    void RecvArrivalResultEndRes(const SGamePeerAddress& sender, const std::uint8_t* message,
                                 std::size_t length);
    void RecvDisisionSelectChar(const SGamePeerAddress& sender, const std::uint8_t* message,
                                std::size_t length);
    void RecvDisisionSelectCharRes(const SGamePeerAddress& sender, const std::uint8_t* message,
                                   std::size_t length);

    // Lockstep.
    void InitKeyData(std::int32_t delay);
    void UpdateNetKeyBuffer();
    void SendKeyData(std::uint16_t key);
    std::uint16_t GetKeyData(std::int32_t player);
    void UpdateNetworkWait();
    void TimeStep();
    // A kind-21 message for player's keys up to frame (frame itself goes out as 0); its length.
    std::size_t BuildKeyDataMsg(int player, std::uint16_t frame, std::uint8_t* message) const;
    void RecvKeyData(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);
    void RecvKeyDataRequest(const SGamePeerAddress& sender, const std::uint8_t* message, std::size_t length);

    CGameNetworkDatabase& Database() { return m_database; }
    SNetMessageBuffer& Messages() { return m_messages; }

private:
    int OwnSide() const;
    bool IsHost() const;
    bool HasHeadset() const;
    bool IsFromHost(const SGamePeerAddress& sender) const;
    // The slot of the member at sender; the own slot for a message looped back; null otherwise.
    CGameMemberSlot* SenderSlot(const SGamePeerAddress& sender);
    void WriteSessionPart(std::uint8_t* message) const;
    void WriteSelectionPart(std::uint8_t* message) const;
    void ReadSessionAndSelection(const std::uint8_t* message, const SGamePeerAddress& sender);
    // The battler of the sender of a side's message: the own side for the own or a looped-back
    // message, else the battler at sender playing side; -1 when there is none.
    int SenderSide(const SGamePeerAddress& sender, int side) const;
    int BattleOKCount() const;
    int PresentCount() const;
    // The scene order kind through the resend slots of every present member but the host.
    void SendSceneOrder(std::uint16_t kind);
    void AppendToMembers(const std::uint8_t* message, const std::uint8_t* followUp);
    bool IsPresentMember(const SGamePeerAddress& sender) const;
    void AppendFor(const CGameMemberSlot& slot, const std::uint8_t* message);
    void StoreKey(SGameKeyRing& ring, std::uint16_t frame, std::uint16_t key, std::uint16_t known);
    void UpdateDelay();
    void PollServer();
    void ReactToStatus();

    CGameNetworkDatabase& m_database;
    SNetMessageBuffer& m_messages;
    SGameNetKeyBuffer& m_keys;
    SKeyHooks m_hooks;
    QZW::IQzGameManager* m_gameManager = nullptr;
    Sample::IGameNetworkServer* m_server = nullptr;
    CGameVoiceChatManager* m_voiceChat = nullptr;
    std::function<std::uint16_t(std::uint64_t)> m_peerPing;
    std::function<void(const char*, int)> m_lobbyData;
};

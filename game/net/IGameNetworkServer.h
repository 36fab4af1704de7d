// The lobby-session server's interface: the game's session layer over lobbies. The scripts order an
// operation (an order answers 0 when it started, 100 when it refuses) and the network control polls
// the matching check once per frame (0 done, 100 or more failed, negative while pending). The
// server keeps one record of each order's arguments, which the scripts fill before ordering.
#pragma once

#include "net/GameNetRecords.h"

#include <cstdint>

namespace Sample {

// The settings of one game of a room.
struct NET_ROOM_GAME_INFO {
    std::int8_t GameType = 0;
    std::int8_t GameTime = 0;
    std::int8_t PlayCount = 0;
    std::int8_t CourseNo = 0;
    char CourseName[32] = {};
    std::int8_t BgmNo = 0;
    std::uint8_t UseExtraPram = 0;
};

struct SNetNetworkInitObj {
    std::uint64_t OwnID = 0;
    char OwnName[CGameMemberSlot::kNameSize] = {};
    std::uint16_t Reserved[2] = {};
};

struct SNetCreateSessionObj {
    std::uint64_t SessionID = 0;
    std::uint64_t HostID = 0;
    char SessionName[61] = {};
    std::uint16_t GameVersion = 0;
    std::uint8_t MemberMax = 0;
    std::uint16_t Reserved0 = 0;
    std::uint16_t Reserved1 = 0;  // copied into the session settings' last word
    std::uint16_t SessionFlags = 0;
    NET_ROOM_GAME_INFO GameInfo[4];
};

struct SNetSearchSessionObj {
    std::uint64_t OwnID = 0;
    std::uint16_t GameVersion = 0;
    std::uint8_t MatchType = 0;  // 0 quick-match rooms, 1 the others
    std::uint8_t InRoomFilter = 0;
    std::uint8_t PlayTypeFilter = 0;
    std::uint8_t PlayFromatFilter = 0;
    std::uint8_t UseEditTeamFilter = 0;
    std::uint8_t UseEditCourseFilter = 0;
    std::uint8_t PlayRuleFilter = 0;
    std::uint8_t MemberNum = 0;
    std::uint8_t HostRTTFilter = 0;
};

// Its first part receives the host's answer to a join request.
struct SNetConnectSessionObj {
    std::uint64_t HostID = 0;
    SGamePeerAddress HostAddress;
    SGameSessionInfo SessionInfo;
    std::uint8_t SessionWord[8] = {};
    std::uint32_t TagType = 0;
    std::uint8_t Identities[4 * CGameMemberSlot::kIdentitySize] = {};
    std::uint8_t States[4 * CGameMemberSlot::kStateSize] = {};
    SGameBattleInfo BattleInfo[4];
    SGameBattlerInfo BattlerInfo[4];
    std::uint64_t SessionID = 0;
    std::uint64_t OwnID = 0;
    char OwnName[CGameMemberSlot::kNameSize] = {};
    std::uint8_t SearchIndex = 0;
    std::uint16_t AppVer = 0;
};

struct SNetRequestFriendObj {
    std::int32_t MemberIndex = -1;
    char ReqMessage[512] = {};
};

class IGameNetworkServer {
public:
    static constexpr std::int32_t kDone = 0;
    static constexpr std::int32_t kFailed = 100;
    static constexpr std::int32_t kPendingInit = -1;
    static constexpr std::int32_t kPending = -100;

    SNetNetworkInitObj NetworkInitObj;
    SNetCreateSessionObj CreateSessionObj;
    SNetSearchSessionObj SearchSessionObj;
    SNetConnectSessionObj ConnectSessionObj;
    SNetRequestFriendObj RequestFriendObj;
    std::uint8_t HeartBeatCheck = 1;  // switches the heartbeat checks of the network control
    std::int32_t LastServerError = 0;
    std::int32_t HostSilenceCount = 0;  // frames past the heartbeat limit without the host
    std::int32_t SearchResultCount = 0;
    std::int32_t FriendCount = 0;
    std::int32_t InviteSeq = 0;

    virtual ~IGameNetworkServer() = default;

    virtual std::int32_t NetworkInit(SNetNetworkInitObj* record) = 0;
    virtual std::int32_t CreateSession(SNetCreateSessionObj* record) = 0;
    virtual std::int32_t DeleteSession(SNetCreateSessionObj* record) = 0;
    virtual std::int32_t SearchSession(SNetSearchSessionObj* record) = 0;
    virtual std::int32_t ConnectSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t ConnectInviteSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t DisconnectSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t LeaveSession(std::int32_t slot) = 0;
    virtual std::int32_t CheckNetworkInit(SNetNetworkInitObj* record) = 0;
    virtual std::int32_t CheckCreateSession(SNetCreateSessionObj* record) = 0;
    virtual std::int32_t CheckDeleteSession(SNetCreateSessionObj* record) = 0;
    virtual std::int32_t CheckSearchSession(SNetSearchSessionObj* record) = 0;
    virtual std::int32_t CheckConnectSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t CheckConnectInviteSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t CheckDisconnectSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t CheckKickOut(SNetConnectSessionObj*) { return kDone; }
    virtual void AfterBattleSessionFinish() = 0;
    virtual std::int32_t ClearServerData() = 0;
    // Every message whose kind is not one of the battle messages.
    virtual void ReceiveMessage(const std::uint8_t*, std::size_t, const SGamePeerAddress&) {}
    virtual void UpdateVoiceChatMember(std::uint64_t) {}
    // The per-frame work (joins, leaves, host hand-over).
    virtual void ExecDependFunc() = 0;
    virtual bool IsRoomCreater() { return false; }
    virtual bool IsChangingHost() { return false; }
    // Called when a member applies the host's member lists, before they are copied into the slots.
    virtual std::int32_t ManagementPeerJoinLeave_Depend(CGameMemberSlot*, const std::uint8_t*,
                                                        const std::uint8_t*) {
        return 0;
    }
    virtual std::int32_t LoadFriendList() { return kFailed; }
    virtual std::int32_t KickOutRoomMember(std::int32_t) { return 0; }
    std::int32_t GetInviteSeq() const { return InviteSeq; }
    void SetInviteSeq(std::int32_t seq) { InviteSeq = seq; }
    virtual bool CheckNetworkLogin() { return true; }
};

}  // namespace Sample

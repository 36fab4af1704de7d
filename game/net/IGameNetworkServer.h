// The lobby-session server's interface: the game's session layer over lobbies. The scripts order an
// operation (an order answers 0 when it started, 100 when it refuses) and the network control polls
// the matching check once per frame (0 done, 100 or more failed, negative while pending). The
// server keeps one record of each order's arguments, which the scripts fill before ordering.
#pragma once

#include "QzLooseList.h"
#include "net/GameNetRecords.h"
#include "net/NetFriendNode.h"
#include "net/NetSearchResultNode.h"

#include <cstdint>

namespace Sample {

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
    std::uint8_t MatchType = 0;  // 0 quick-match rooms (flag 0x01), 1 the others
    std::uint8_t InRoomFilter = 0;
    std::uint8_t PlayTypeFilter = 0;
    std::uint8_t PlayFromatFilter = 0;
    std::uint8_t UseEditTeamFilter = 0;
    std::uint8_t UseEditCourseFilter = 0;
    std::uint8_t PlayRuleFilter = 0;
    std::uint8_t MemberNum = 0;
    std::uint8_t Reserved0 = 0;  // 255 after initialisation
    std::uint8_t HostRTTFilter = 0;
    std::uint16_t Reserved1 = 0;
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
    static constexpr int kSearchResultNodes = 20;
    static constexpr int kFriendNodes = 100;

    SNetNetworkInitObj NetworkInitObj;
    SNetCreateSessionObj CreateSessionObj;
    SNetSearchSessionObj SearchSessionObj;
    SNetConnectSessionObj ConnectSessionObj;
    SNetRequestFriendObj RequestFriendObj;
    std::uint8_t HeartBeatCheck = 1;  // switches the heartbeat checks of the network control
    std::int32_t LastServerError = 0;
    std::int32_t HostSilenceCount = 0;  // frames past the heartbeat limit without the host
    NET::CQzLooseList SearchResultList;
    std::int32_t SearchResultCount = 0;
    CNetSearchResultNode* SearchCursor = nullptr;
    std::int32_t SearchCursorPos = 0;
    NET::CQzLooseList FriendList;
    std::int32_t FriendCount = 0;
    CNetFriendNode* FriendCursor = nullptr;
    std::int32_t FriendCursorPos = 0;
    std::int32_t InviteSeq = 0;  // 0 none, 1 "+connect_lobby", 2 taken by the boot, 3 an invitation

    IGameNetworkServer() = default;
    // Deletes both node pools.
    virtual ~IGameNetworkServer();
    IGameNetworkServer(const IGameNetworkServer&) = delete;
    IGameNetworkServer& operator=(const IGameNetworkServer&) = delete;

    virtual std::int32_t NetworkInit(SNetNetworkInitObj* record) = 0;
    virtual std::int32_t CreateSession(SNetCreateSessionObj* record) = 0;
    virtual std::int32_t DeleteSession(SNetCreateSessionObj* record) = 0;
    virtual std::int32_t SearchSession(SNetSearchSessionObj* record) = 0;
    virtual std::int32_t ConnectSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t ConnectInviteSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t DisconnectSession(SNetConnectSessionObj* record) = 0;
    // What no platform here offers answers 100.
    virtual std::int32_t StartSession() { return kFailed; }
    virtual std::int32_t ArbitrationRegister() { return kFailed; }
    virtual std::int32_t EndSession() { return kFailed; }
    virtual std::int32_t LeaveSession(std::int32_t slot) = 0;
    virtual std::int32_t CheckNetworkInit(SNetNetworkInitObj* record) = 0;
    virtual std::int32_t CheckCreateSession(SNetCreateSessionObj* record) = 0;
    virtual std::int32_t CheckDeleteSession(SNetCreateSessionObj* record) = 0;
    virtual std::int32_t CheckSearchSession(SNetSearchSessionObj* record) = 0;
    virtual std::int32_t CheckConnectSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t CheckConnectInviteSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t CheckDisconnectSession(SNetConnectSessionObj* record) = 0;
    virtual std::int32_t CheckStartSession() { return kFailed; }
    virtual std::int32_t CheckArbitrationRegister() { return kFailed; }
    virtual std::int32_t CheckKickOut(SNetConnectSessionObj*) { return kDone; }
    virtual std::int32_t CheckLeaveSession() { return kFailed; }
    virtual std::int32_t Reserved22() { return 0; }
    // The nodes of the pools; null makes the pool a node shorter.
    virtual CNetSearchResultNode* CreateSearchResultNode() { return new Win::CWinSearchResultNode(); }
    virtual CNetFriendNode* CreateFriendNode() { return new Win::CWinFriendNode(); }
    virtual void AfterBattleSessionFinish() = 0;
    virtual std::int32_t ClearServerData() = 0;
    virtual std::int32_t ObserverClearServerData() { return 0; }
    // Every message whose kind is not one of the battle messages.
    virtual void ReceiveMessage(const std::uint8_t*, std::size_t, const SGamePeerAddress&) {}
    virtual void UpdateVoiceChatMember(std::uint64_t) {}
    // The per-frame work (joins, leaves, host hand-over).
    virtual void ExecDependFunc() = 0;
    virtual std::int32_t Reserved32() { return -1; }
    virtual bool IsRoomCreater() { return false; }
    virtual bool IsChangingHost() { return false; }
    // Called when a member applies the host's member lists, before they are copied into the slots.
    virtual std::int32_t ManagementPeerJoinLeave_Depend(CGameMemberSlot*, const std::uint8_t*,
                                                        const std::uint8_t*) {
        return 0;
    }
    virtual std::int32_t StartUpdateSearchResult(std::int32_t, const std::int32_t*) { return kFailed; }
    virtual std::int32_t StartUpdateAllSearchResult() { return kFailed; }
    virtual std::int32_t CheckUpdateSearchResult() { return kFailed; }
    virtual std::int32_t LoadFriendList() { return kFailed; }
    virtual std::int32_t ShowInviteInterface(std::int32_t) { return 0; }
    virtual std::int32_t SendAddFriendRequest() { return 0; }
    virtual std::int32_t KickOutRoomMember(std::int32_t) { return 0; }
    virtual void CreateFriendReqList() {}
    virtual std::int32_t Reserved44() { return 0; }
    virtual std::int32_t GetInviteSeq() { return InviteSeq; }
    virtual void SetInviteSeq(std::int32_t seq) { InviteSeq = seq; }
    virtual bool CheckNetworkLogin() { return true; }

    // The pools, made once by the boot: 20 search-result nodes and 100 friend nodes.
    bool CreateSearchResultNodes();
    bool CreateFriendNodes();
    // The node at position i (0 or less: the first); null beyond the pool. Each pool keeps a cursor
    // at the node handed out last, from which near positions are walked.
    CNetSearchResultNode* GetSearchResultNode(std::int32_t i);
    CNetFriendNode* GetFriendNode(std::int32_t i);
    void ResetSearchCursor();
};

}  // namespace Sample

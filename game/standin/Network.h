// Stand-in for the lobby-session server until online play stands: an offline server. The network
// is never reached (the initialisation check fails), every other order is refused, and the node
// pools hold the nodes the scripts bind to.
#pragma once

#include "net/IGameNetworkServer.h"

#include <cstdint>

namespace Sample {

class COfflineNetworkServer : public IGameNetworkServer {
public:
    std::int32_t NetworkInit(SNetNetworkInitObj*) override { return kDone; }
    std::int32_t CreateSession(SNetCreateSessionObj*) override { return kFailed; }
    std::int32_t DeleteSession(SNetCreateSessionObj*) override { return kFailed; }
    std::int32_t SearchSession(SNetSearchSessionObj*) override { return kFailed; }
    std::int32_t ConnectSession(SNetConnectSessionObj*) override { return kFailed; }
    std::int32_t ConnectInviteSession(SNetConnectSessionObj*) override { return kFailed; }
    std::int32_t DisconnectSession(SNetConnectSessionObj*) override { return kFailed; }
    std::int32_t LeaveSession(std::int32_t) override { return kDone; }
    std::int32_t CheckNetworkInit(SNetNetworkInitObj*) override { return kFailed; }
    std::int32_t CheckCreateSession(SNetCreateSessionObj*) override { return kPending; }
    std::int32_t CheckDeleteSession(SNetCreateSessionObj*) override { return kPending; }
    std::int32_t CheckSearchSession(SNetSearchSessionObj*) override { return kPending; }
    std::int32_t CheckConnectSession(SNetConnectSessionObj*) override { return kPending; }
    std::int32_t CheckConnectInviteSession(SNetConnectSessionObj*) override { return kPending; }
    std::int32_t CheckDisconnectSession(SNetConnectSessionObj*) override { return kPending; }
    std::int32_t CheckKickOut(SNetConnectSessionObj*) override { return kPending; }
    void AfterBattleSessionFinish() override {}
    std::int32_t ClearServerData() override { return kDone; }
    void ExecDependFunc() override {}
    bool CheckNetworkLogin() override { return false; }
};

COfflineNetworkServer* GetGameNetworkServer();

}  // namespace Sample

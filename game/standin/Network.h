// The process's lobby-session server. With an online facade it is the lobby-session server over
// it; without one (no account: the offline facade) it is the offline server below, so the game
// runs as before: the network is never reached (the initialisation check fails) and every other
// order is refused.
#pragma once

#include "net/IGameNetworkServer.h"

#include <cstdint>

namespace mox {
class SteamFacade;
}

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

// The server, made on the first call: over facade when it is given then and is logged on, else
// the offline server. The entry point makes the first call with the process's facade; later calls
// pass nothing.
IGameNetworkServer* GetGameNetworkServer(mox::SteamFacade* facade = nullptr);

}  // namespace Sample

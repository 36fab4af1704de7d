// A lobby-session server for tests that do not reach it: the initialisation is taken, every other
// order refused, every check pending. Tests override what they use.
#pragma once

#include "net/IGameNetworkServer.h"

namespace nettest {

// Gives fixed answers to the server interface and keeps no state of its own, so a test gets a
// complete server object with no lobby behind it. Starting, leaving and clearing report done, the
// other session orders report failed, and the checks give the same pending answer however often
// they are polled, so a loop waiting on one has to bring its own bound. The records passed in are
// not read. A derived server replaces just the answers its test looks at.
class IdleNetworkServer : public Sample::IGameNetworkServer {
public:
    std::int32_t NetworkInit(Sample::SNetNetworkInitObj*) override { return kDone; }
    std::int32_t CreateSession(Sample::SNetCreateSessionObj*) override { return kFailed; }
    std::int32_t DeleteSession(Sample::SNetCreateSessionObj*) override { return kFailed; }
    std::int32_t SearchSession(Sample::SNetSearchSessionObj*) override { return kFailed; }
    std::int32_t ConnectSession(Sample::SNetConnectSessionObj*) override { return kFailed; }
    std::int32_t ConnectInviteSession(Sample::SNetConnectSessionObj*) override { return kFailed; }
    std::int32_t DisconnectSession(Sample::SNetConnectSessionObj*) override { return kFailed; }
    std::int32_t LeaveSession(std::int32_t) override { return kDone; }
    // The start has a pending value of its own; the other checks share kPending.
    std::int32_t CheckNetworkInit(Sample::SNetNetworkInitObj*) override { return kPendingInit; }
    std::int32_t CheckCreateSession(Sample::SNetCreateSessionObj*) override { return kPending; }
    std::int32_t CheckDeleteSession(Sample::SNetCreateSessionObj*) override { return kPending; }
    std::int32_t CheckSearchSession(Sample::SNetSearchSessionObj*) override { return kPending; }
    std::int32_t CheckConnectSession(Sample::SNetConnectSessionObj*) override { return kPending; }
    std::int32_t CheckConnectInviteSession(Sample::SNetConnectSessionObj*) override { return kPending; }
    std::int32_t CheckDisconnectSession(Sample::SNetConnectSessionObj*) override { return kPending; }
    std::int32_t CheckKickOut(Sample::SNetConnectSessionObj*) override { return kPending; }
    void AfterBattleSessionFinish() override {}
    std::int32_t ClearServerData() override { return kDone; }
    void ExecDependFunc() override {}
};

}  // namespace nettest

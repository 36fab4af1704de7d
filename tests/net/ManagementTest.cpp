// The network control's per-frame step against a scripted lobby server: the poll rule and what the
// results start or end, the host's and the member's heartbeats, and the one broadcast of a dirty
// frame.
#include "NetTestPeer.h"
#include "FakeVoiceChat.h"
#include "net/IGameNetworkServer.h"

#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using nettest::Address;
using nettest::Deliver;
using nettest::Peer;

// A server whose checks answer what the test sets and that counts the calls the control makes.
class ScriptedServer : public Sample::IGameNetworkServer {
public:
    // Each value is an index into answers, so kCheckCount must stay last: it sizes that array and
    // also gives the number of checks.
    enum Check { kInit, kCreate, kDelete, kSearch, kConnect, kInvite, kDisconnect, kKick, kCheckCount };
    // Holds the next result of each check. A value stays until the test changes it, so an answer
    // that is not set back to pending is reported again in the next frame.
    std::array<std::int32_t, kCheckCount> answers;
    std::vector<std::int32_t> left;
    int disconnects = 0;
    std::int32_t disconnectAnswer = 0;

    // With every check pending, a test sees only the results it sets itself, and a frame without a
    // scripted answer brings no session change from the server.
    ScriptedServer() { answers.fill(kPending); }
    std::int32_t NetworkInit(Sample::SNetNetworkInitObj*) override { return kDone; }
    std::int32_t CreateSession(Sample::SNetCreateSessionObj*) override { return kDone; }
    std::int32_t DeleteSession(Sample::SNetCreateSessionObj*) override { return kDone; }
    std::int32_t SearchSession(Sample::SNetSearchSessionObj*) override { return kDone; }
    std::int32_t ConnectSession(Sample::SNetConnectSessionObj*) override { return kDone; }
    std::int32_t ConnectInviteSession(Sample::SNetConnectSessionObj*) override { return kDone; }
    // Counts requests, not completed disconnections: the outcome of a request is polled separately
    // through CheckDisconnectSession, which stays pending unless a test changes it.
    std::int32_t DisconnectSession(Sample::SNetConnectSessionObj*) override {
        ++disconnects;
        return disconnectAnswer;
    }
    // Keeps the slot numbers in call order, so a test can tell both which member was dropped and
    // whether the request was repeated.
    std::int32_t LeaveSession(std::int32_t slot) override {
        left.push_back(slot);
        return kDone;
    }
    std::int32_t CheckNetworkInit(Sample::SNetNetworkInitObj*) override { return answers[kInit]; }
    std::int32_t CheckCreateSession(Sample::SNetCreateSessionObj*) override { return answers[kCreate]; }
    std::int32_t CheckDeleteSession(Sample::SNetCreateSessionObj*) override { return answers[kDelete]; }
    std::int32_t CheckSearchSession(Sample::SNetSearchSessionObj*) override { return answers[kSearch]; }
    std::int32_t CheckConnectSession(Sample::SNetConnectSessionObj*) override { return answers[kConnect]; }
    std::int32_t CheckConnectInviteSession(Sample::SNetConnectSessionObj*) override {
        return answers[kInvite];
    }
    std::int32_t CheckDisconnectSession(Sample::SNetConnectSessionObj*) override {
        return answers[kDisconnect];
    }
    std::int32_t CheckKickOut(Sample::SNetConnectSessionObj*) override { return answers[kKick]; }
    void AfterBattleSessionFinish() override {}
    std::int32_t ClearServerData() override { return kDone; }
    void ExecDependFunc() override {}
};

// Runs every check with every answer, 8 times 7 combinations, and looks at the status word twice:
// after the frame with the answer and after the following frame with the check pending again.
TEST(NetManagement, PollRuleSetsEachBitForOneFrame) {
    using C = CGameNetworkCtrl;
    struct Case {
        ScriptedServer::Check check;
        std::uint64_t succeeded;
        std::uint64_t failed;
    };
    // Two rows break the pattern. A failed disconnection has no bit of its own and reports
    // kStatusConnectFailed, and the kick check has no failure bit, so its failing answers must
    // leave the word at 0.
    const Case cases[] = {
        {ScriptedServer::kInit, C::kStatusInitSucceeded, C::kStatusInitFailed},
        {ScriptedServer::kCreate, C::kStatusCreateSucceeded, C::kStatusCreateFailed},
        {ScriptedServer::kDelete, C::kStatusDeleteSucceeded, C::kStatusDeleteFailed},
        {ScriptedServer::kSearch, C::kStatusSearchSucceeded, C::kStatusSearchFailed},
        {ScriptedServer::kConnect, C::kStatusConnectSucceeded, C::kStatusConnectFailed},
        {ScriptedServer::kInvite, C::kStatusInviteSucceeded, C::kStatusInviteFailed},
        {ScriptedServer::kDisconnect, C::kStatusDisconnectSucceeded, C::kStatusConnectFailed},
        {ScriptedServer::kKick, C::kStatusKicked, 0},
    };
    for (const Case& c : cases) {
        // The answers surround the borders of the rule: 0 succeeds, 100 is the lowest failure and
        // 107 a higher one, while -1, -100, 50 and 99 must set nothing.
        for (const std::int32_t answer : {0, -1, -100, 50, 99, 100, 107}) {
            // A new peer and server for each answer keep a session started or ended by one result
            // from influencing the next combination.
            Peer peer(10, "p");
            ScriptedServer server;
            peer.ctrl.SetServer(&server);
            server.answers[c.check] = answer;
            peer.ctrl.ManagementNetwork();
            // For the create row this gives kStatusCreateSucceeded for 0, kStatusCreateFailed for
            // 100 and 107, and 0 for 99 or any negative answer.
            const std::uint64_t expected = answer == 0 ? c.succeeded : answer >= 100 ? c.failed : 0;
            // The dirty bit is masked out because it reports a changed session rather than a
            // check's result. Without the mask, a result that also marks the session dirty would
            // fail the comparison.
            EXPECT_EQ(peer.ctrl.StatusWord & ~C::kStatusSessionDirty, expected)
                << "check " << c.check << " answer " << answer;
            server.answers[c.check] = Sample::IGameNetworkServer::kPending;
            peer.ctrl.ManagementNetwork();
            EXPECT_EQ(peer.ctrl.StatusWord & ~C::kStatusSessionDirty, 0u) << "bits live one frame";
        }
    }
}

// One peer goes through initialisation, creation and disconnection in sequence, and each stage
// builds on the state the one before it left. The answer just used is therefore set to pending
// before the next is scripted.
TEST(NetManagement, CheckResultsStartAndEndSessions) {
    Peer peer(20, "");
    ScriptedServer server;
    peer.ctrl.SetServer(&server);
    server.NetworkInitObj.OwnID = 20;
    std::strcpy(server.NetworkInitObj.OwnName, "me");
    server.answers[ScriptedServer::kInit] = 0;
    peer.ctrl.ManagementNetwork();
    EXPECT_EQ(peer.database->MySelf.InitState, SGameMySelfInfo::kInitDone);
    EXPECT_STREQ(peer.database->MySelf.OwnName, "me");

    server.answers[ScriptedServer::kInit] = Sample::IGameNetworkServer::kPending;
    std::strcpy(server.CreateSessionObj.SessionName, "room");
    server.CreateSessionObj.MemberMax = 3;
    server.answers[ScriptedServer::kCreate] = 0;
    // Starts from 0 so that the 1 expected below can only come from handling the created session.
    server.HeartBeatCheck = 0;
    peer.ctrl.ManagementNetwork();
    EXPECT_EQ(peer.Session().State, SGameNetSession::kStateInSession);
    EXPECT_STREQ(peer.Session().SessionInfo.SessionName, "room");
    EXPECT_EQ(peer.Session().SessionInfo.MemberMax, 3);
    EXPECT_EQ(server.HeartBeatCheck, 1);
    EXPECT_EQ(peer.Session().MySelf->MemberID, 20u);

    // A failed disconnection sets the one failure bit of both and ends the session.
    server.answers[ScriptedServer::kCreate] = Sample::IGameNetworkServer::kPending;
    // 100 is the smallest answer that counts as a failure. The session still ends, so a failed
    // disconnection leaves neither an active state nor an own slot behind.
    server.answers[ScriptedServer::kDisconnect] = 100;
    peer.ctrl.ManagementNetwork();
    EXPECT_TRUE(peer.ctrl.HasStatus(CGameNetworkCtrl::kStatusConnectFailed));
    EXPECT_EQ(peer.Session().State, SGameNetSession::kStateNone);
    EXPECT_EQ(peer.Session().MySelf, nullptr);
}

// A host with one joined member, each with the scripted server.
struct Pair {
    // Members are built in the order of declaration and destroyed in reverse. The logger and both
    // servers thus exist before the peers and outlive them, which matters because the controls
    // keep pointers to the servers.
    mox::Logger logger{"/dev/null"};
    ScriptedServer hostServer;
    ScriptedServer memberServer;
    Peer host{30, "host"};
    Peer member{31, "member"};

    // Builds the joined state directly, with no request or acceptance passing between the peers:
    // the host opens a session and adds the member, then its slots are encoded into the answer
    // from which the member sets up its own copy.
    Pair() {
        host.ctrl.SetServer(&hostServer);
        member.ctrl.SetServer(&memberServer);
        host.ctrl.SetupHostSession(SGameSessionInfo());
        host.ctrl.AddSessionMember("member", 31, Address(31));
        Sample::SNetConnectSessionObj& answer = memberServer.ConnectSessionObj;
        answer.HostAddress = Address(30);
        // All four slots are encoded, the empty ones too, since the answer is a row of fixed-size
        // blocks: slot 1 starts at kIdentitySize in one array and at kStateSize in the other.
        for (int i = 0; i < 4; ++i) {
            host.Session().Slot[i].EncodeIdentity(answer.Identities + i * CGameMemberSlot::kIdentitySize,
                                                  CGameMemberSlot::kIdentitySize);
            host.Session().Slot[i].EncodeState(answer.States + i * CGameMemberSlot::kStateSize,
                                               CGameMemberSlot::kStateSize);
        }
        member.ctrl.SetupJoinedSession(answer);
    }
    // One frame on both; returns what the member sent.
    std::vector<nettest::Sent> Frame(bool hostTalks) {
        // Both peers step before anything is delivered, so a message sent in frame n is first
        // handled in frame n + 1 by either side. Tests that count frames depend on this delay.
        host.ctrl.ManagementNetwork();
        member.ctrl.ManagementNetwork();
        const std::vector<nettest::Sent> fromMember = Deliver(member, {&host});
        const std::vector<nettest::Sent> fromHost = Deliver(host, {&member});
        // Emptying the queue before the member's next step makes the host appear silent to it,
        // although the host goes on sending and still receives the member's messages.
        if (!hostTalks) member.messages.Receive.Empty();
        return fromMember;
    }
};

TEST(NetManagement, JoinedMemberKnowsItsHost) {
    Pair pair;
    EXPECT_EQ(pair.member.Session().State, SGameNetSession::kStateInSession);
    ASSERT_NE(pair.member.Session().Host, nullptr);
    EXPECT_EQ(pair.member.Session().Host->PeerAddress.UserID, 30u);
    // Compares addresses, not contents: MySelf must point into the member's own slot array, at the
    // place the host gave it, and not at a copy.
    EXPECT_EQ(pair.member.Session().MySelf, &pair.member.Session().Slot[1]);
    EXPECT_EQ(pair.memberServer.HeartBeatCheck, 1);
}

TEST(NetManagement, MemberReportsEvery61FramesAndTheHostRebroadcasts) {
    Pair pair;
    std::vector<int> statusFrames;
    int broadcasts = 0;
    // 130 frames leave room for two reports, in frames 61 and 122; a third would not be due before
    // frame 183.
    for (int frame = 1; frame <= 130; ++frame) {
        for (const nettest::Sent& sent : pair.Frame(true)) {
            if (sent.kind == Msg_MemberStatus) statusFrames.push_back(frame);
            if (sent.kind == Msg_MemberStatus || sent.kind == Msg_Ping || sent.kind == Msg_BattlerLinkCheck) {
                EXPECT_TRUE(sent.to == 30u || sent.to == 0u)
                    << "to the host, or the own link check looped back";
            }
        }
        // Broadcasts are counted through the host's dirty state after the frame, not by looking at
        // its messages.
        broadcasts += pair.host.ctrl.IsSessionDirty() ? 1 : 0;
    }
    EXPECT_EQ(statusFrames, (std::vector<int>{61, 122}));
    EXPECT_GE(broadcasts, 2);
    // The limit lies well below the 130 frames run, so the count must have been set back on the
    // way.
    EXPECT_EQ(pair.host.Session().Slot[1].HeartBeatCount < 61, true)
        << "the member's messages count as heartbeat";
}

TEST(NetManagement, TheMembersHeadsetReachesItsSlotOnTheHost) {
    for (bool headset : {true, false}) {
        Pair pair;
        nettest::FakeVoiceChat voice;
        voice.headset = headset;
        pair.member.ctrl.SetVoiceChatManager(&voice);
        // The host's copy says otherwise before the member's first status (sent in frame 61, read in 62).
        if (!headset) pair.host.Session().Slot[1].Flags |= CGameMemberSlot::kFlagHeadset;
        // Frame 62 is the earliest that can show the result: the member sends its status in frame
        // 61 and the host handles it one step later.
        for (int frame = 1; frame <= 62; ++frame) pair.Frame(true);
        EXPECT_EQ((pair.host.Session().Slot[1].Flags & CGameMemberSlot::kFlagHeadset) != 0, headset);
        EXPECT_EQ(voice.updates, 62) << "once in every frame";
    }
}

TEST(NetManagement, HostRemovesASilentMemberOnceAfter300Frames) {
    Pair pair;
    // Only the host steps and nothing is delivered, so the member's silence grows by one in every
    // frame. The limit is exceeded, not reached, at 300, hence the removal in frame 301.
    for (int frame = 1; frame <= 300; ++frame) pair.host.ctrl.ManagementNetwork();
    EXPECT_TRUE(pair.hostServer.left.empty()) << "at exactly 300 it stays";
    pair.host.ctrl.ManagementNetwork();
    EXPECT_EQ(pair.hostServer.left, (std::vector<std::int32_t>{1}));
    // The silence continues here, so a removal that did not remember its request would add slot 1
    // again in each of these frames.
    for (int frame = 0; frame < 10; ++frame) pair.host.ctrl.ManagementNetwork();
    EXPECT_EQ(pair.hostServer.left.size(), 1u) << "the server is asked once";
}

TEST(NetManagement, MemberGivesTheHostUp) {
    struct Case {
        std::uint8_t heartBeatCheck;
        int framesUntilGivenUp;
    };
    // With the heartbeat check on, the member gives up as soon as the silence passes 300 frames.
    // With it off, it waits 1800 frames more, until frame 2101.
    for (const Case& c : {Case{1, 301}, Case{0, 301 + 1800}}) {
        Pair pair;
        pair.memberServer.HeartBeatCheck = c.heartBeatCheck;
        int givenUpIn = 0;
        // The bound of 2200 lies above the longer case, so a host that is never given up ends the
        // loop with givenUpIn at 0 and fails the comparison instead of running forever.
        for (int frame = 1; frame <= 2200 && givenUpIn == 0; ++frame) {
            pair.member.ctrl.ManagementNetwork();
            if (pair.member.ctrl.HasStatus(CGameNetworkCtrl::kStatusHostLost)) givenUpIn = frame;
            // Frame 301 is the first that counts as silence in either case; the heartbeat setting
            // only decides how large the count may grow.
            if (frame == 301) {
                EXPECT_EQ(pair.memberServer.HostSilenceCount, 1);
            }
        }
        EXPECT_EQ(givenUpIn, c.framesUntilGivenUp) << "heartbeat check " << int(c.heartBeatCheck);
        EXPECT_EQ(pair.memberServer.disconnects, 1);
        EXPECT_EQ(pair.member.Session().State, SGameNetSession::kStateLeftAfterDisconnect);
        pair.member.ctrl.ManagementNetwork();
        EXPECT_EQ(pair.memberServer.disconnects, 1) << "given up once";
    }
}

TEST(NetManagement, HostTrafficResetsTheSilence) {
    Pair pair;
    // With the check on, the member would leave in frame 301 and the count could not reach the
    // value expected below.
    pair.memberServer.HeartBeatCheck = 0;
    for (int frame = 1; frame <= 400; ++frame) pair.member.ctrl.ManagementNetwork();
    // The first 300 frames are not counted: frame 301 gives 1, so frame 400 gives 100.
    EXPECT_EQ(pair.memberServer.HostSilenceCount, 100);
    pair.host.ctrl.BroadcastSessionData();
    Deliver(pair.host, {&pair.member});
    // Delivery only fills the member's receive queue. The count falls back to 0 when this step
    // handles the message.
    pair.member.ctrl.ManagementNetwork();
    EXPECT_EQ(pair.memberServer.HostSilenceCount, 0);
}

}  // namespace

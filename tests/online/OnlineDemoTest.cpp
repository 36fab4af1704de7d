// The online demo's script in two engine processes on a private prosody: one creates the room, the
// other searches for it and joins, both play the lockstep match and log the same hash at every frame.
#include "OnlineDemoEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using onlinetest::DemoEngine;

constexpr int kFrames = 300;

TEST(OnlineDemo, TwoEnginesMeetInARoomAndLogTheSameHashAtEveryFrame) {
    testsupport::ProsodyServer server;
    server.AddUser("alice", "alice-Demo-Pa55");
    server.AddUser("bob", "bob-Demo-Pa55");
    DemoEngine alice(server, "alice", "create", kFrames);
    DemoEngine bob(server, "bob", "join", kFrames);
    const bool aliceDone = alice.process->WaitForOutput("online done", std::chrono::minutes(3));
    const bool bobDone = bob.process->WaitForOutput("online done", std::chrono::minutes(3));
    const std::string aliceOutput = alice.Stop();
    const std::string bobOutput = bob.Stop();
    ASSERT_TRUE(aliceDone && bobDone) << "alice:\n" << aliceOutput << "\nbob:\n" << bobOutput;
    EXPECT_NE(aliceOutput.find("online start as side 0"), std::string::npos) << aliceOutput;
    EXPECT_NE(bobOutput.find("online found lockstep demo of alice"), std::string::npos) << bobOutput;
    EXPECT_NE(bobOutput.find("online start as side 1"), std::string::npos) << bobOutput;
    onlinetest::ExpectSameHashes(aliceOutput, bobOutput, kFrames);
}

}  // namespace

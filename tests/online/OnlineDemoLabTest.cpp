// The online demo's script in two engine processes, each in a node of a network lab whose links
// delay datagrams by 100 ms +- 30 ms and lose 10% of them, with prosody in a third node: they meet
// in a room and log the same hash at every frame of the match. QZ_DEMO_LAB_FRAMES sets the number
// of frames compared (300 unless given; 18000 is a 5-minute match).
#include "NetLab.h"
#include "OnlineDemoEngine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using onlinetest::DemoEngine;
using testsupport::NetLab;

constexpr int kServerNode = 0;
constexpr int kUdpPort = 4600;

int Frames() {
    const char* value = std::getenv("QZ_DEMO_LAB_FRAMES");
    const int frames = value != nullptr ? std::atoi(value) : 0;
    return frames > 0 ? frames : 300;
}

// The test's display in the form a process in another network namespace reaches: the socket file
// in /tmp/.X11-unix (abstract sockets belong to a network namespace). Empty when there is none.
std::string FileSocketDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] != ':') return "";
    const std::string number = std::string(display + 1).substr(0, std::string(display + 1).find('.'));
    const std::string socket = "/tmp/.X11-unix/X" + number;
    struct stat info {};
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return "";
    return "unix:" + std::string(display + 1);
}

TEST(OnlineDemoLab, TwoEnginesInNodesOfADelayedLossyNetworkLogTheSameHashAtEveryFrame) {
    if (!NetLab::Unavailable().empty()) GTEST_SKIP() << "no network lab: " << NetLab::Unavailable();
    const std::string display = FileSocketDisplay();
    if (display.empty()) GTEST_SKIP() << "no X display with a socket file in /tmp/.X11-unix";
    const int frames = Frames();
    const auto limit = std::chrono::minutes(3) + std::chrono::seconds(frames / 60 * 2);
    NetLab lab(testsupport::NetLabOptions{3, 100, 30, 10});
    testsupport::ProsodyServer server(
        testsupport::ServerPlace{lab.Address(kServerNode), lab.Namespace(kServerNode)});
    server.AddUser("alice", "alice-Demo-Pa55");
    server.AddUser("bob", "bob-Demo-Pa55");
    DemoEngine alice(server, "alice", "create", frames, {lab.Namespace(1), kUdpPort, display});
    DemoEngine bob(server, "bob", "join", frames, {lab.Namespace(2), kUdpPort, display});
    const bool aliceDone = alice.process->WaitForOutput("online done", limit);
    const bool bobDone = bob.process->WaitForOutput("online done", limit);
    const std::string aliceOutput = alice.Stop();
    const std::string bobOutput = bob.Stop();
    ASSERT_TRUE(aliceDone && bobDone) << "alice:\n"
                                      << aliceOutput.substr(0, 4000) << "\nbob:\n"
                                      << bobOutput.substr(0, 4000);
    EXPECT_NE(aliceOutput.find("online start as side 0"), std::string::npos);
    EXPECT_NE(bobOutput.find("online found lockstep demo of alice"), std::string::npos);
    EXPECT_NE(bobOutput.find("online start as side 1"), std::string::npos);
    onlinetest::ExpectSameHashes(aliceOutput, bobOutput, frames);
}

}  // namespace

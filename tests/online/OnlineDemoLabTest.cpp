// The online demo's script in two and in four engine processes, each in a node of a network lab
// whose links delay datagrams by 100 ms +- 30 ms and lose 10% of them, with prosody in a node of its
// own: they meet in a room and log the same hash at every frame of the match. QZ_DEMO_LAB_FRAMES
// sets the number of frames compared (300 unless given; 18000 is a 5-minute match).
#include "NetLab.h"
#include "OnlineDemoEngine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using onlinetest::DemoEngine;
using testsupport::NetLab;

constexpr int kServerNode = 0;
constexpr int kUdpPort = 4600;
// The room's owner first.
const char* const kPlayers[] = {"alice", "bob", "carol", "dave"};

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

// The side an engine's output says it started the match as; -1 when it says none.
int StartedSide(const std::string& output) {
    const std::string said = "online start as side ";
    const std::size_t at = output.find(said);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + said.size());
}

class OnlineDemoLab : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NetLab::Unavailable().empty()) GTEST_SKIP() << "no network lab: " << NetLab::Unavailable();
        m_display = FileSocketDisplay();
        if (m_display.empty()) GTEST_SKIP() << "no X display with a socket file in /tmp/.X11-unix";
    }

    // A match of count engines, each in a node of its own: the first creates the room for count
    // members, the others search for it and join; every one plays its own side and logs the same
    // hash at each of the first Frames() frames.
    void PlayMatch(int count) {
        const int frames = Frames();
        const auto limit = std::chrono::minutes(3) + std::chrono::seconds(frames / 60 * 2);
        NetLab lab(testsupport::NetLabOptions{count + 1, 100, 30, 10});
        testsupport::ProsodyServer server(
            testsupport::ServerPlace{lab.Address(kServerNode), lab.Namespace(kServerNode)});
        for (int i = 0; i < count; ++i) server.AddUser(kPlayers[i], std::string(kPlayers[i]) + "-Demo-Pa55");
        std::vector<std::unique_ptr<DemoEngine>> engines;
        for (int i = 0; i < count; ++i) {
            engines.push_back(std::make_unique<DemoEngine>(
                server, kPlayers[i], i == 0 ? "create" : "join", frames,
                onlinetest::DemoPlace{lab.Namespace(i + 1), kUdpPort, m_display, count}));
        }
        bool allDone = true;
        for (auto& engine : engines)
            allDone = engine->process->WaitForOutput("online done", limit) && allDone;
        std::vector<std::string> outputs;
        for (auto& engine : engines) outputs.push_back(engine->Stop());
        std::string excerpts;
        for (int i = 0; i < count; ++i)
            excerpts += std::string(kPlayers[i]) + ":\n" + outputs[i].substr(0, 4000) + "\n";
        ASSERT_TRUE(allDone) << excerpts;

        std::set<int> sides;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(kPlayers[i]);
            if (i != 0) {
                EXPECT_NE(outputs[i].find("online found lockstep demo of alice"), std::string::npos);
            }
            sides.insert(StartedSide(outputs[i]));
        }
        EXPECT_EQ(StartedSide(outputs[0]), 0) << "the room's owner plays side 0";
        std::set<int> expected;
        for (int side = 0; side < count; ++side) expected.insert(side);
        EXPECT_EQ(sides, expected) << "each engine plays a side of its own";
        for (int i = 1; i < count; ++i) {
            SCOPED_TRACE(kPlayers[i]);
            onlinetest::ExpectSameHashes(outputs[0], outputs[i], frames);
        }
    }

    std::string m_display;
};

TEST_F(OnlineDemoLab, TwoEnginesInNodesOfADelayedLossyNetworkLogTheSameHashAtEveryFrame) { PlayMatch(2); }

TEST_F(OnlineDemoLab, FourEnginesInNodesOfADelayedLossyNetworkLogTheSameHashAtEveryFrame) { PlayMatch(4); }

}  // namespace

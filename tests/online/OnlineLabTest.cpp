// Players in processes of their own, each in a node of a network lab whose links delay datagrams by
// 100 ms +- 30 ms and lose 10% of them, with the XMPP server in a node of its own: packets of send
// type 0 sent before the connection is up wait for it, those that arrive come in the order they were
// sent, and a killed player is reported as a time-out.
#include "NetLab.h"
#include "OnlineTestSupport.h"
#include "ProsodyServer.h"

#include <gtest/gtest.h>

#include <csignal>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::NetLab;

constexpr int kServerNode = 0;
constexpr int kPackets = 100;
constexpr int kUdpPort = 4600;
constexpr auto kLimit = std::chrono::seconds(90);
constexpr int kMatchFrames = 1800;
constexpr auto kMatchLimit = std::chrono::seconds(600);

class OnlineLabTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NetLab::Unavailable().empty()) GTEST_SKIP() << "no network lab: " << NetLab::Unavailable();
    }

    // A lab with the server's node and one node for each of the players, who have accounts.
    void Open(const std::vector<std::string>& players) {
        m_server.reset();
        m_lab.reset();
        m_lab = std::make_unique<NetLab>(testsupport::NetLabOptions{int(players.size()) + 1, 100, 30, 10});
        m_server = std::make_unique<testsupport::ProsodyServer>(
            testsupport::ServerPlace{m_lab->Address(kServerNode), m_lab->Namespace(kServerNode)});
        for (const std::string& name : players) m_server->AddUser(name, name + "-pw-1");
        m_players = players;
    }

    // The player's program in node, with its arguments after the account file and the log file
    // after the first of them.
    std::unique_ptr<ChildProcess> Start(const std::string& program, const std::string& name, int node,
                                        std::vector<std::string> args) {
        onlinetest::AccountFields fields;
        fields.server = m_server->Address();
        fields.port = m_server->Port();
        fields.account = name + "@localhost";
        fields.password = name + "-pw-1";
        fields.udpPort = kUdpPort;
        fields.caFile = m_server->CaFile();
        const std::string account =
            onlinetest::WriteAccount(m_scratch, name + "/online.conf", onlinetest::AccountText(fields));
        std::vector<std::string> argv = {program, account};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.begin() + 3, (m_scratch.Path() / (name + ".log")).string());
        return std::make_unique<ChildProcess>(argv, m_lab->In(node));
    }

    // The players' logs, for a failure's message.
    std::string Logs() const {
        std::string logs;
        for (const std::string& name : m_players) {
            logs += "\n" + name + "'s log:\n" +
                    onlinetest::ReadAll((m_scratch.Path() / (name + ".log")).string());
        }
        return logs;
    }

    testsupport::ScratchDir m_scratch;
    std::unique_ptr<NetLab> m_lab;
    std::unique_ptr<testsupport::ProsodyServer> m_server;
    std::vector<std::string> m_players;
};

// The lobby id a host printed, empty when it printed none.
std::string LobbyOf(const std::string& output) {
    const std::size_t at = output.find("lobby ");
    return at == std::string::npos ? std::string() : output.substr(at + 6, output.find('\n', at) - at - 6);
}

// The "lockstep <frame> <hash>" lines of output, in order.
std::vector<std::string> KeyHashes(const std::string& output) {
    std::vector<std::string> hashes;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("lockstep ", 0) == 0) hashes.push_back(line);
    }
    return hashes;
}

// The numbers of the "echo <n>" lines of output, in order.
std::vector<int> Echoes(const std::string& output) {
    std::vector<int> numbers;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("echo ", 0) == 0) numbers.push_back(std::stoi(line.substr(5)));
    }
    return numbers;
}

TEST_F(OnlineLabTest, PacketsWaitForTheConnectionArriveInOrderAndAKilledPeerTimesOut) {
    Open({"alice", "bob"});
    std::unique_ptr<ChildProcess> alice =
        Start(QZ_LAB_PEER, "alice", 1, {"host", std::to_string(kPackets)});
    ASSERT_TRUE(alice->WaitForOutput("lobby ", kLimit)) << alice->Output();
    std::unique_ptr<ChildProcess> bob = Start(QZ_LAB_PEER, "bob", 2, {LobbyOf(alice->Output())});
    ASSERT_TRUE(bob->WaitForOutput("joined\n", kLimit)) << bob->Output();
    EXPECT_EQ(bob->Output(), "joined\n");

    // Sent at once, before the link is up: they wait for it. 10% are lost each way.
    ASSERT_TRUE(alice->WaitForOutput("echo ", kLimit)) << alice->Output() << Logs();
    for (std::size_t seen = 0; seen != alice->Output().size();) {
        seen = alice->Output().size();
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    const std::size_t before = alice->Output().size();
    bob->Kill(SIGKILL);
    ASSERT_TRUE(alice->WaitForOutput("timeout\n", kLimit, before)) << alice->Output() << Logs();
    const std::vector<int> echoes = Echoes(alice->Output());
    ASSERT_FALSE(echoes.empty());
    for (std::size_t i = 0; i < echoes.size(); ++i) {
        EXPECT_GE(echoes[i], 0);
        EXPECT_LT(echoes[i], kPackets);
        if (i > 0) {
            EXPECT_LT(echoes[i - 1], echoes[i]) << "at " << i;
        }
    }
}

// A lockstep match between 2 and between 4 processes, each battler pressing its own pattern: every
// process plays every frame on the same keys.
TEST_F(OnlineLabTest, LockstepMatchesPlayTheSameKeysInEveryProcess) {
    for (int players : {2, 4}) {
        SCOPED_TRACE(std::to_string(players) + " players");
        std::vector<std::string> names;
        for (int i = 0; i < players; ++i) names.push_back("player" + std::to_string(i));
        Open(names);
        const std::vector<std::string> counts = {std::to_string(players), std::to_string(kMatchFrames)};
        std::vector<std::unique_ptr<ChildProcess>> processes;
        processes.push_back(Start(QZ_LOCKSTEP_PEER, names[0], 1, {"host", counts[0], counts[1]}));
        ASSERT_TRUE(processes[0]->WaitForOutput("lobby ", kLimit)) << processes[0]->Output();
        const std::string lobby = LobbyOf(processes[0]->Output());
        for (int i = 1; i < players; ++i)
            processes.push_back(
                Start(QZ_LOCKSTEP_PEER, names[std::size_t(i)], i + 1, {lobby, counts[0], counts[1]}));
        for (auto& process : processes) {
            ASSERT_TRUE(process->WaitForOutput("done", kMatchLimit))
                << process->Output().substr(0, 2000) << Logs();
        }
        const std::vector<std::string> first = KeyHashes(processes[0]->Output());
        ASSERT_EQ(first.size(), std::size_t(kMatchFrames));
        for (std::size_t i = 1; i < processes.size(); ++i) {
            EXPECT_EQ(KeyHashes(processes[i]->Output()), first) << "process " << i;
        }
        processes.clear();
    }
}

}  // namespace

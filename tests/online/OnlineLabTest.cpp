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

class OnlineLabTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NetLab::Unavailable().empty()) GTEST_SKIP() << "no network lab: " << NetLab::Unavailable();
        m_lab = std::make_unique<NetLab>(testsupport::NetLabOptions{3, 100, 30, 10});
        m_server = std::make_unique<testsupport::ProsodyServer>(
            testsupport::ServerPlace{m_lab->Address(kServerNode), m_lab->Namespace(kServerNode)});
        for (const char* name : {"alice", "bob"}) m_server->AddUser(name, std::string(name) + "-pw-1");
    }

    // The player's process in node, with its arguments after the account file.
    std::unique_ptr<ChildProcess> Start(const std::string& name, int node, std::vector<std::string> args) {
        onlinetest::AccountFields fields;
        fields.server = m_server->Address();
        fields.port = m_server->Port();
        fields.account = name + "@localhost";
        fields.password = name + "-pw-1";
        fields.udpPort = kUdpPort;
        fields.caFile = m_server->CaFile();
        const std::string account =
            onlinetest::WriteAccount(m_scratch, name + "/online.conf", onlinetest::AccountText(fields));
        std::vector<std::string> argv = {QZ_ONLINE_PEER, account};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.begin() + 3, (m_scratch.Path() / (name + ".log")).string());
        return std::make_unique<ChildProcess>(argv, m_lab->In(node));
    }

    // The players' logs, for a failure's message.
    std::string Logs() const {
        return "\nalice's log:\n" + onlinetest::ReadAll((m_scratch.Path() / "alice.log").string()) +
               "\nbob's log:\n" + onlinetest::ReadAll((m_scratch.Path() / "bob.log").string());
    }

    testsupport::ScratchDir m_scratch;
    std::unique_ptr<NetLab> m_lab;
    std::unique_ptr<testsupport::ProsodyServer> m_server;
};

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
    std::unique_ptr<ChildProcess> alice = Start("alice", 1, {"host", std::to_string(kPackets)});
    ASSERT_TRUE(alice->WaitForOutput("lobby ", kLimit)) << alice->Output();
    const std::string output = alice->Output();
    const std::size_t at = output.find("lobby ") + 6;
    const std::string lobby = output.substr(at, output.find('\n', at) - at);
    std::unique_ptr<ChildProcess> bob = Start("bob", 2, {lobby});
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

}  // namespace

// A player in a process of its own: it joins a lobby by id alone (as "+connect_lobby" does), packets
// go both ways between the processes, and when the process is killed the other end hears of the
// time-out as event 10.
#include "OnlinePlayers.h"

#include <signal.h>
#include <sys/wait.h>

namespace {

using mox::CSteamID;
using onlinetest::Player;

class OnlineProcessTest : public onlinetest::OnlinePlayersTest {
protected:
    ~OnlineProcessTest() override { Kill(); }

    // Starts bob's process on the lobby; its output goes to a file in the scratch folder.
    void StartBob(CSteamID lobby) {
        onlinetest::AccountFields fields = Fields("bob");
        const std::string account =
            onlinetest::WriteAccount(m_scratch, "bob/online.conf", onlinetest::AccountText(fields));
        m_output = (m_scratch.Path() / "bob.out").string();
        testsupport::RunAs(
            {QZ_ONLINE_PEER, account, std::to_string(lobby), (m_scratch.Path() / "bob.log").string()},
            static_cast<uid_t>(-1), 0, false, &m_pid, m_output);
    }
    std::string Output() const { return onlinetest::ReadAll(m_output); }
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    std::string m_output;
};

TEST_F(OnlineProcessTest, APlayerJoinsByIdAlonePacketsGoBothWaysAndItsDeathIsATimeOut) {
    Player& alice = LogOn("alice");
    const CSteamID lobby = CreateRoom(alice, 4);
    StartBob(lobby);
    ASSERT_TRUE(PumpUntil([&] { return Output().find("joined") != std::string::npos; })) << Output();
    EXPECT_EQ(Output(), "joined\n");
    ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
    const CSteamID bob = online::OnlineIds::HashUser("bob@localhost");
    const std::vector<CSteamID> members = {alice.steam->GetLobbyMemberByIndex(0, 0),
                                           alice.steam->GetLobbyMemberByIndex(0, 1)};
    EXPECT_NE(std::find(members.begin(), members.end(), bob), members.end());

    const std::string ping = "ping across processes";
    alice.steam->SendP2PPacket(bob, ping.data(), static_cast<std::uint32_t>(ping.size()));
    ASSERT_TRUE(PumpUntil([&] {
        const auto& packets = alice.events->packets;
        return std::find(packets.begin(), packets.end(), std::make_pair(bob, ping)) != packets.end();
    }));

    Kill();
    ASSERT_TRUE(PumpUntil([&] { return !alice.events->failures.empty(); }));
    EXPECT_EQ(alice.events->failures.front().remote, bob);
    EXPECT_EQ(alice.events->failures.front().error, mox::kP2PErrorTimeout);
}

TEST_F(OnlineProcessTest, JoiningAnIdThatNamesNoRoomFails) {
    Player& alice = LogOn("alice");
    CreateRoom(alice, 4);
    StartBob(online::OnlineIds::HashLobby("nothing-here@conference.localhost"));
    EXPECT_TRUE(PumpUntil([&] { return Output().find("not joined") != std::string::npos; })) << Output();
}

}  // namespace

// Players in processes of their own (the online_peer helper, driven through its command file) with
// alice in the test's process, all on one private prosody: a room is found with its data, member
// count and owner and joined; only the owner's data writes hold and every member sees them; the
// owner's leaving hands the room on; an invitation from a mutual contact arrives and is joined, one
// from a stranger does not; a lobby known by id alone is joined; packets go both ways and a killed
// player is a time-out.
#include "OnlinePlayers.h"
#include "PlainXmppClient.h"

#include <gloox/rostermanager.h>

#include <signal.h>
#include <sys/wait.h>

#include <fstream>

namespace {

using mox::CSteamID;
using onlinetest::Player;

std::string Id(CSteamID id) { return std::to_string(static_cast<unsigned long long>(id)); }

// One helper process: its account, its command file and its output, a line per answer.
class PeerProcess {
public:
    PeerProcess(onlinetest::OnlinePlayersTest& test, const std::string& name) : m_test(test) {
        const std::string account = onlinetest::WriteAccount(test.m_scratch, name + "/online.conf",
                                                             onlinetest::AccountText(test.Fields(name)));
        const std::filesystem::path folder = test.m_scratch.Path() / name;
        m_commands = (folder / "commands").string();
        m_output = (folder / "out").string();
        std::ofstream(m_commands).flush();
        testsupport::RunAs({QZ_ONLINE_PEER, account, m_commands, (folder / "run.log").string()},
                           static_cast<uid_t>(-1), 0, false, &m_pid, m_output);
        id = online::OnlineIds::HashUser(name + "@localhost");
        EXPECT_EQ(Next(), "ready " + Id(id));
    }
    ~PeerProcess() { Kill(); }

    // Hands the process a command and answers its reply, running alice's frames meanwhile.
    std::string Ask(const std::string& command) {
        std::ofstream(m_commands, std::ios::app) << command << "\n";
        return Next();
    }
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    CSteamID id = mox::kNilSteamID;

private:
    std::string Next() {
        std::string line;
        m_test.PumpUntil([&] {
            std::istringstream lines(onlinetest::ReadAll(m_output));
            std::size_t count = 0;
            for (std::string text; std::getline(lines, text) && count <= m_answered; ++count) {
                line = text;
            }
            return count > m_answered;
        });
        ++m_answered;
        return line;
    }

    onlinetest::OnlinePlayersTest& m_test;
    std::string m_commands;
    std::string m_output;
    std::size_t m_answered = 0;
    pid_t m_pid = -1;
};

using OnlineProcessTest = onlinetest::OnlinePlayersTest;

TEST_F(OnlineProcessTest, ARoomIsFoundJoinedAndRunByItsOwnerAcrossProcesses) {
    Player& alice = LogOn("alice");
    const CSteamID lobby = CreateRoom(alice, 4);
    alice.steam->SetLobbyData(0, "round", "1");
    PeerProcess bob(*this, "bob");
    PeerProcess carol(*this, "carol");
    // The search sees what the server holds, which the owner's write reaches in a moment.
    std::string found;
    for (int attempt = 0; attempt < 10 && found.find("round=1") == std::string::npos; ++attempt) {
        found = bob.Ask("search " + Id(lobby) + " round");
    }
    EXPECT_EQ(found, "found members=1 owner=" + Id(alice.id) + " round=1");
    EXPECT_EQ(bob.Ask("join-found"), "joined");
    EXPECT_EQ(carol.Ask("search " + Id(lobby) + " round"),
              "found members=2 owner=" + Id(alice.id) + " round=1");
    EXPECT_EQ(carol.Ask("join-found"), "joined");
    EXPECT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 3; }));
    EXPECT_EQ(carol.Ask("wait-members 3"), "members 3");

    // A member's write is refused by the server; the owner's reaches everyone.
    EXPECT_EQ(bob.Ask("set round 99"), "set");
    EXPECT_EQ(carol.Ask("wait-data round 99"), "data round=1");
    EXPECT_EQ(alice.steam->GetLobbyData(0, "round"), "1");
    alice.steam->SetLobbyData(0, "round", "2");
    EXPECT_EQ(bob.Ask("wait-data round 2"), "data round=2");
    EXPECT_EQ(carol.Ask("wait-data round 2"), "data round=2");

    // The owner leaves: the longest-present member owns the room and its writes hold.
    alice.steam->LeaveLobby();
    EXPECT_EQ(bob.Ask("wait-owner " + Id(bob.id)), "owner " + Id(bob.id));
    EXPECT_EQ(carol.Ask("wait-owner " + Id(bob.id)), "owner " + Id(bob.id));
    EXPECT_EQ(carol.Ask("wait-members 2"), "members 2");
    EXPECT_EQ(bob.Ask("set host bob"), "set");
    EXPECT_EQ(carol.Ask("wait-data host bob"), "data host=bob");
}

TEST_F(OnlineProcessTest, AStrangersInvitationIsDroppedAndAMutualContactsArrivesInAnotherProcessAndIsJoined) {
    Player& alice = LogOn("alice");
    PeerProcess bob(*this, "bob");
    // They meet in alice's room (so each knows the other's address) and ask for each other.
    const CSteamID lobby = CreateRoom(alice, 4);
    EXPECT_EQ(bob.Ask("join-id " + Id(lobby)), "joined");
    ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
    alice.steam->ShowAddFriendOverlay(bob.id);
    EXPECT_EQ(bob.Ask("friend " + Id(alice.id)), "asked");
    EXPECT_EQ(bob.Ask("leave"), "left");
    ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 1; }));

    // An account that is no mutual contact (a plain client that asked for bob's subscription)
    // invites him into a room of its own: nothing reaches his game.
    onlinetest::PlainXmppClient carol(s_server->Port(), "carol@localhost/other", "carol-pw-1");
    carol.JoinRoom("strangers-room@conference.localhost/carol");
    eachFrame = [&carol] { carol.Poll(); };
    ASSERT_TRUE(PumpUntil([&] { return carol.joined; }));
    carol.Client().rosterManager()->subscribe(gloox::JID("bob@localhost"));
    carol.Room().invite(gloox::JID("bob@localhost"), "come");
    carol.Room().invite(gloox::JID("bob@localhost/game"), "come");
    EXPECT_EQ(bob.Ask("wait-invitation"), "no invitation");
    EXPECT_TRUE(carol.online);
    eachFrame = nullptr;
    // The subscriptions become mutual in a moment; until then an invitation does not get through.
    std::string answer;
    for (int attempt = 0; attempt < 5 && answer.rfind("invitation", 0) != 0; ++attempt) {
        alice.steam->ShowInviteOverlay();
        answer = bob.Ask("wait-invitation");
    }
    EXPECT_EQ(answer, "invitation " + Id(lobby));
    EXPECT_EQ(bob.Ask("join-invited"), "joined");
    EXPECT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
}

TEST_F(OnlineProcessTest, APlayerJoinsByIdAlonePacketsGoBothWaysAndItsDeathIsATimeOut) {
    Player& alice = LogOn("alice");
    const CSteamID lobby = CreateRoom(alice, 4);
    PeerProcess bob(*this, "bob");
    EXPECT_EQ(bob.Ask("join-id " + Id(lobby)), "joined");
    ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
    const std::vector<CSteamID> members = {alice.steam->GetLobbyMemberByIndex(0, 0),
                                           alice.steam->GetLobbyMemberByIndex(0, 1)};
    EXPECT_NE(std::find(members.begin(), members.end(), bob.id), members.end());

    const std::string ping = "ping across processes";
    alice.steam->SendP2PPacket(bob.id, ping.data(), static_cast<std::uint32_t>(ping.size()));
    ASSERT_TRUE(PumpUntil([&] {
        const auto& packets = alice.events->packets;
        return std::find(packets.begin(), packets.end(), std::make_pair(bob.id, ping)) != packets.end();
    }));

    bob.Kill();
    ASSERT_TRUE(PumpUntil([&] { return !alice.events->failures.empty(); }));
    EXPECT_EQ(alice.events->failures.front().remote, bob.id);
    EXPECT_EQ(alice.events->failures.front().error, mox::kP2PErrorTimeout);
}

TEST_F(OnlineProcessTest, JoiningAnIdThatNamesNoRoomFails) {
    Player& alice = LogOn("alice");
    CreateRoom(alice, 4);
    PeerProcess bob(*this, "bob");
    EXPECT_EQ(bob.Ask("join-id " + Id(online::OnlineIds::HashLobby("nothing-here@conference.localhost"))),
              "not joined");
}

}  // namespace

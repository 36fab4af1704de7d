// The server goes away and comes back: the facade raises event 1, logs on again by itself without
// holding up its frames, raises event 0, and the account serves as before; what was unlocked while
// the server was away reaches the account.
#include "OnlinePlayers.h"

namespace {

using mox::CSteamID;
using onlinetest::Player;
using OnlineReconnectTest = onlinetest::OnlinePlayersTest;

TEST_F(OnlineReconnectTest, ALostConnectionIsEvent1ItsReturnEvent0AndTheAccountServesAgain) {
    m_scratch.Write("achievements.txt", "ACH_ALL\nACH_AWAY\n");
    const std::string table = (m_scratch.Path() / "achievements.txt").string();
    Player& alice = LogOn("alice", table);
    Player& bob = LogOn("bob");
    ASSERT_TRUE(PumpUntil([&] { return alice.steam->AchievementsKnown(); }));
    const CSteamID lobby = CreateRoom(alice, 4);
    ASSERT_TRUE(Join(bob, lobby));

    s_server->Stop();
    ASSERT_TRUE(PumpUntil([&] { return alice.events->disconnected == 1 && bob.events->disconnected == 1; }));
    EXPECT_FALSE(alice.steam->IsConnected());
    EXPECT_FALSE(alice.steam->IsInLobby());
    EXPECT_EQ(alice.steam->GetLobbyMemberCount(0), 0);
    alice.steam->UnlockAchievement(1);
    EXPECT_TRUE(alice.steam->IsAchievementUnlocked(1));
    // A room asked for while the server is away fails: no event 3.
    alice.steam->CreateLobby(4);
    Pump(50);
    EXPECT_EQ(alice.events->created.size(), 1u);
    EXPECT_EQ(alice.events->connected, 0);

    s_server->Start();
    ASSERT_TRUE(PumpUntil([&] { return alice.events->connected == 1 && bob.events->connected == 1; }));
    EXPECT_TRUE(alice.steam->IsConnected());
    EXPECT_EQ(alice.events->disconnected, 1);
    const CSteamID again = CreateRoom(alice, 4);
    ASSERT_TRUE(Join(bob, again));
    EXPECT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
    Pump(40);
    alice.steam->Shutdown();

    Player& later = LogOn("alice", table);
    ASSERT_TRUE(PumpUntil([&] { return later.steam->AchievementsKnown(); }));
    EXPECT_TRUE(later.steam->IsAchievementUnlocked(1));
    EXPECT_FALSE(later.steam->IsAchievementUnlocked(0));
    // The ended facade logs on no more.
    Pump(20);
    EXPECT_EQ(alice.events->connected, 1);
}

// A second log-on of the same account takes the session over; the first one does not take it back.
TEST_F(OnlineReconnectTest, ASessionTakenOverByAnotherLogOnIsNotTakenBack) {
    Player& first = LogOn("carol");
    Player& second = LogOn("carol");
    ASSERT_TRUE(PumpUntil([&] { return first.events->disconnected == 1; }));
    Pump(400);
    EXPECT_EQ(first.events->connected, 0);
    EXPECT_TRUE(second.steam->IsConnected());
    EXPECT_EQ(second.events->disconnected, 0);
}

}  // namespace

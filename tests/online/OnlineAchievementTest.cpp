// Achievements on the account: unknown until the stored set has arrived (so nothing is unlocked
// blindly), then unlocked by name and still unlocked at the next log-on.
#include "OnlinePlayers.h"

namespace {

using onlinetest::Player;
using OnlineAchievementTest = onlinetest::OnlinePlayersTest;

TEST_F(OnlineAchievementTest, AnUnlockedAchievementSurvivesAFreshLogOn) {
    m_scratch.Write("achievements.txt", "ACH_ALL\r\nACH_FIRST_WIN\nACH_TEN_WINS\n");
    const std::string table = (m_scratch.Path() / "achievements.txt").string();
    {
        Player& alice = LogOn("alice", table);
        EXPECT_EQ(alice.steam->GetAchievementCount(), 3);
        ASSERT_TRUE(PumpUntil([&] { return !alice.steam->IsAchievementUnlocked(1); }));
        EXPECT_FALSE(alice.steam->IsAchievementUnlocked(2));
        EXPECT_FALSE(alice.steam->IsAchievementUnlocked(3));
        alice.steam->UnlockAchievement(1);
        alice.steam->UnlockAchievement(7);
        EXPECT_TRUE(alice.steam->IsAchievementUnlocked(1));
        Pump(40);
        EXPECT_NE(m_log.Text().find("id:ACH_FIRST_WIN"), std::string::npos);
        alice.steam->Shutdown();
    }
    Player& again = LogOn("alice", table);
    EXPECT_TRUE(again.steam->IsAchievementUnlocked(1));  // not known yet: counts as unlocked
    ASSERT_TRUE(PumpUntil([&] { return !again.steam->IsAchievementUnlocked(0); }));
    EXPECT_TRUE(again.steam->IsAchievementUnlocked(1));
    EXPECT_FALSE(again.steam->IsAchievementUnlocked(2));
}

TEST_F(OnlineAchievementTest, WithoutATableThereAreNone) {
    Player& bob = LogOn("bob");
    EXPECT_EQ(bob.steam->GetAchievementCount(), 0);
    bob.steam->UnlockAchievement(0);
    EXPECT_FALSE(bob.steam->IsAchievementUnlocked(0));
}

}  // namespace

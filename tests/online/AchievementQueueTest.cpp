// The achievement queue: one entry per id, at most 46, handed to the facade by the check, which
// unlocks achievement 0 once every other one is unlocked; while the account's achievements are not
// known the queue waits. Then the whole path on a private prosody: queued before the stored set
// arrived, unlocked after it, and still unlocked at a fresh log-on.
#include "AchievementManager.h"
#include "OnlinePlayers.h"

#include <set>

namespace {

using onlinetest::Player;

// A facade whose achievement answers the test sets; it records the unlocks asked of it.
class RecordingSteam : public mox::SteamFacade {
public:
    RecordingSteam() : mox::SteamFacade("/nonexistent/online.conf", "") {}
    void UnlockAchievement(int index) override {
        calls.push_back(index);
        unlocked.insert(index);
    }
    bool IsAchievementUnlocked(int index) override {
        ++queries;
        return unlocked.count(index) != 0;
    }
    int GetAchievementCount() override { return count; }
    bool AchievementsKnown() override { return known; }

    std::vector<int> calls;
    std::set<int> unlocked;
    int queries = 0;
    int count = 4;
    bool known = true;
};

std::vector<int> Queue(const Sample::AchievementManager& manager) {
    std::vector<int> ids;
    for (int i = 0; i < manager.GetCount(); ++i) {
        ids.push_back(manager.GetRequest(i));
    }
    return ids;
}

TEST(AchievementQueue, KeepsOneEntryPerIdAndDropsThe47th) {
    onlinetest::TraceCapture traces;
    Sample::AchievementManager manager;
    manager.AddRequest(5);
    manager.AddRequest(5);
    for (int id = 100; id < 146; ++id) {
        manager.AddRequest(id);
    }
    EXPECT_EQ(manager.GetCount(), Sample::AchievementManager::kQueueSize);
    EXPECT_EQ(Queue(manager).front(), 5);
    EXPECT_EQ(Queue(manager).back(), 144);
    const std::string& text = traces.Text();
    EXPECT_EQ(text.find("Reset Achivement Que"), 0u);
    EXPECT_NE(text.find("AchivementRequest ID = 5\nAchivementRequest ID = 100\n"), std::string::npos);
    EXPECT_NE(text.find("AchivementRequest ID = 144\nQue count over 46\n"), std::string::npos);
    EXPECT_EQ(text.find("ID = 145"), std::string::npos);
}

TEST(AchievementQueue, TheCheckUnlocksTheQueueAndAchievement0OnceAllOthersAre) {
    RecordingSteam steam;
    Sample::AchievementManager manager;
    manager.CheckAchievement(steam);
    EXPECT_TRUE(steam.calls.empty());
    EXPECT_EQ(steam.queries, 0);  // an empty queue asks nothing, not even for achievement 0

    manager.AddRequest(2);
    manager.AddRequest(1);
    manager.CheckAchievement(steam);
    EXPECT_EQ(steam.calls, (std::vector<int>{2, 1}));
    EXPECT_EQ(manager.GetCount(), 0);

    manager.AddRequest(3);
    manager.CheckAchievement(steam);
    EXPECT_EQ(steam.calls, (std::vector<int>{2, 1, 3, 0}));
}

TEST(AchievementQueue, WithAtMostOneAchievementTheCheckUnlocks0AtOnce) {
    RecordingSteam steam;
    steam.count = 1;
    Sample::AchievementManager manager;
    manager.AddRequest(7);
    manager.CheckAchievement(steam);
    EXPECT_EQ(steam.calls, (std::vector<int>{7, 0}));
}

TEST(AchievementQueue, WhileTheAccountsAchievementsAreUnknownTheQueueWaits) {
    RecordingSteam steam;
    steam.known = false;
    Sample::AchievementManager manager;
    manager.AddRequest(1);
    manager.CheckAchievement(steam);
    EXPECT_TRUE(steam.calls.empty());
    EXPECT_EQ(Queue(manager), std::vector<int>{1});
    steam.known = true;
    manager.CheckAchievement(steam);
    EXPECT_EQ(steam.calls, std::vector<int>{1});
    EXPECT_EQ(manager.GetCount(), 0);
}

using AchievementQueueOnlineTest = onlinetest::OnlinePlayersTest;

// The table names 0 "all", 1 and 2; carol's stored set starts empty.
TEST_F(AchievementQueueOnlineTest, QueuedUnlocksReachTheAccountAndAchievement0FollowsTheLast) {
    m_scratch.Write("achievements.txt", "ACH_ALL\nACH_ONE\nACH_TWO\n");
    const std::string table = (m_scratch.Path() / "achievements.txt").string();
    Sample::AchievementManager manager;
    {
        Player& carol = LogOn("carol", table);
        manager.AddRequest(1);
        manager.AddRequest(9);  // no such achievement: ignored
        manager.CheckAchievement(*carol.steam);
        if (!carol.steam->AchievementsKnown()) {
            EXPECT_EQ(manager.GetCount(), 2);
        }
        ASSERT_TRUE(PumpUntil([&] { return carol.steam->AchievementsKnown(); }));
        manager.CheckAchievement(*carol.steam);
        EXPECT_EQ(manager.GetCount(), 0);
        EXPECT_TRUE(carol.steam->IsAchievementUnlocked(1));
        EXPECT_FALSE(carol.steam->IsAchievementUnlocked(0));
        manager.AddRequest(2);
        manager.AddRequest(1);  // unlocked already: not unlocked again
        manager.CheckAchievement(*carol.steam);
        EXPECT_TRUE(carol.steam->IsAchievementUnlocked(0));
        Pump(40);
        const std::string log = m_log.Text();
        for (const char* line : {"id:ACH_ONE", "id:ACH_TWO", "id:ACH_ALL"}) {
            EXPECT_NE(log.find(line), std::string::npos) << line;
        }
        EXPECT_EQ(log.find("id:ACH_ONE"), log.rfind("id:ACH_ONE"));
        carol.steam->Shutdown();
    }
    Player& again = LogOn("carol", table);
    ASSERT_TRUE(PumpUntil([&] { return again.steam->AchievementsKnown(); }));
    for (int id : {0, 1, 2}) {
        EXPECT_TRUE(again.steam->IsAchievementUnlocked(id)) << id;
    }
}

}  // namespace

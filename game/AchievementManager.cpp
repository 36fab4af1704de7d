#include "AchievementManager.h"

#include "mox/DebugTrace.h"
#include "mox/SteamFacade.h"

#include <algorithm>

namespace Sample {

AchievementManager::AchievementManager() { Reset(); }

void AchievementManager::Reset() {
    DebugTrace("Reset Achivement Que");
    m_count = 0;
}

void AchievementManager::AddRequest(int id) {
    if (std::find(m_queue, m_queue + m_count, id) != m_queue + m_count) {
        return;
    }
    if (m_count >= kQueueSize) {
        DebugTrace("Que count over %d\n", m_count);
        return;
    }
    DebugTrace("AchivementRequest ID = %d\n", id);
    m_queue[m_count++] = id;
}

void AchievementManager::CheckAchievement(mox::SteamFacade& steam) {
    if (m_count == 0 || !steam.AchievementsKnown()) {
        return;
    }
    for (int i = 0; i < m_count; ++i) {
        steam.UnlockAchievement(m_queue[i]);
    }
    Reset();
    const int count = steam.GetAchievementCount();
    for (int id = 1; id < count; ++id) {
        if (!steam.IsAchievementUnlocked(id)) {
            return;
        }
    }
    steam.UnlockAchievement(0);
}

AchievementManager& GetAchievementManager() {
    static AchievementManager manager;
    return manager;
}

}  // namespace Sample

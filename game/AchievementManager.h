// The achievement queue: the ids the scripts asked to unlock, handed to the online facade by
// CheckAchievement. One process-wide instance (GetAchievementManager), made on first use.
#pragma once

namespace mox {
class SteamFacade;
}

namespace Sample {

class AchievementManager {
public:
    static constexpr int kQueueSize = 46;

    AchievementManager();
    virtual ~AchievementManager() = default;
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // Queues the id once; a full queue drops it with a trace.
    void AddRequest(int id);
    // Unlocks every queued id, empties the queue, then unlocks achievement 0 once every other one
    // is unlocked. While the facade does not know the account's achievements yet, nothing can be
    // decided: the queue stays for the next check.
    void CheckAchievement(mox::SteamFacade& steam);

    int GetCount() const { return m_count; }
    // The queued id at position i (0 <= i < GetCount()).
    int GetRequest(int i) const { return m_queue[i]; }

private:
    void Reset();

    int m_queue[kQueueSize] = {};
    int m_count = 0;
};

AchievementManager& GetAchievementManager();

}  // namespace Sample

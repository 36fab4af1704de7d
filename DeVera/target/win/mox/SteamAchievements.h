// Achievements by api name. Without a connection (the offline service) there are none.
#pragma once

#include "mox/ISteam.h"
#include "mox/Singleton.h"

#include <string>

namespace mox {

class SteamAchievements : public NonCopyable {
public:
    explicit SteamAchievements(ISteam& facade) : m_facade(facade) {}
    virtual ~SteamAchievements() = default;

    virtual bool Init() { return true; }
    virtual void Term() {}
    virtual void UnlockAhievement(const std::string&) {}
    // True when it cannot be answered, so that nothing is unlocked blindly.
    virtual bool IsAchieved(const std::string&) { return true; }
    virtual int GetNumAchievements() { return 0; }
    // "" for an index outside the list.
    virtual std::string GetAchievementName(int index) { return ""; }

protected:
    ISteam& m_facade;
};

}  // namespace mox

// Achievements by api name: the names are the lines of the game's table (an achievement's id is its
// line number), the unlocked ones live in the account's private storage. Until the stored set has
// arrived, and for the offline service, every achievement counts as unlocked, so none is unlocked
// blindly.
#pragma once

#include "mox/ISteam.h"
#include "mox/Singleton.h"

#include <string>
#include <vector>

namespace online {
class XmppClient;
}

namespace mox {

class SteamAchievements : public NonCopyable {
public:
    // tablePath: the table of api names ("" or a missing file: no achievements); client: null for
    // the offline service.
    SteamAchievements(ISteam& facade, online::XmppClient* client, const std::string& tablePath);
    virtual ~SteamAchievements() = default;

    virtual bool Init();
    virtual void Term() {}
    virtual void UnlockAhievement(const std::string& name);
    virtual bool IsAchieved(const std::string& name);
    virtual int GetNumAchievements() { return static_cast<int>(m_names.size()); }
    // "" for an index outside the table.
    virtual std::string GetAchievementName(int index);
    // True once the account's stored set has arrived (never for the offline service).
    bool IsKnown() const;

protected:
    ISteam& m_facade;

private:
    online::XmppClient* m_client;
    std::vector<std::string> m_names;
};

}  // namespace mox

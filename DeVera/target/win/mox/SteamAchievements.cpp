/*
 * Loads the achievement names from a text table once, at construction, and passes requests,
 * unlocks and queries on to the online client when there is one. Init asks for the stored set, and
 * until it arrives IsAchieved answers true while IsKnown answers false.
 */
#include "mox/SteamAchievements.h"

#include "mox/Logger.h"
#include "online/XmppClient.h"

#include <fstream>

namespace mox {

SteamAchievements::SteamAchievements(ISteam& facade, online::XmppClient* client, const std::string& tablePath)
    : m_facade(facade), m_client(client) {
    std::ifstream table(tablePath);
    std::string line;
    while (std::getline(table, line)) {
        // getline leaves the CR of a CR LF line end, which would otherwise become part of the
        // name.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Blank lines are kept too, because dropping one would shift the index of every later
        // name.
        m_names.push_back(line);
    }
}

bool SteamAchievements::Init() {
    if (m_client != nullptr) {
        m_client->RequestAchievements();
    }
    return true;
}

void SteamAchievements::UnlockAhievement(const std::string& name) {
    Logger::GetInstance()->OutputLog("UnlockAhievement", "id:%s", name.c_str());
    if (m_client != nullptr) {
        m_client->StoreAchievement(name);
    }
}

bool SteamAchievements::IsAchieved(const std::string& name) {
    return m_client == nullptr || !m_client->AchievementsKnown() || m_client->HasAchievement(name);
}

bool SteamAchievements::IsKnown() const { return m_client != nullptr && m_client->AchievementsKnown(); }

std::string SteamAchievements::GetAchievementName(int index) {
    return index >= 0 && index < GetNumAchievements() ? m_names[static_cast<std::size_t>(index)]
                                                      : std::string();
}

}  // namespace mox

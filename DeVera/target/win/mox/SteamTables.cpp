#include "mox/SteamTables.h"

#include <algorithm>

namespace mox {

namespace {

std::uint16_t Advance(std::uint16_t& counter) {
    const std::uint16_t index = counter;
    counter = static_cast<std::uint16_t>((counter + 1) % 0xFFFF);
    return index;
}

}  // namespace

LobbyEntry LobbyTable::Add(CSteamID id) {
    const LobbyEntry entry{id, Advance(m_next)};
    m_entries.push_back(entry);
    return entry;
}

void LobbyTable::Clear() {
    m_entries.clear();
    m_next = 0;
}

void LobbyTable::SetSingle(CSteamID id) {
    m_entries.assign(1, LobbyEntry{id, 0});
    m_next = 1;
}

void LobbyTable::Remove(CSteamID id) {
    auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const LobbyEntry& e) { return e.id == id; });
    if (found == m_entries.end() || id == kNilSteamID) {
        return;
    }
    const LobbyEntry gone = *found;
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(),
                       [&gone](const LobbyEntry& e) { return e.id == gone.id && e.index == gone.index; }),
        m_entries.end());
    std::uint16_t index = 0;
    for (LobbyEntry& entry : m_entries) {
        entry.index = index++;
    }
}

LobbyEntry LobbyTable::FindByIndex(std::uint16_t index) const {
    for (const LobbyEntry& entry : m_entries) {
        if (entry.index == index) {
            return entry;
        }
    }
    return LobbyEntry();
}

P2PPeerEntry P2PPeerTable::Add(CSteamID id) {
    const P2PPeerEntry entry{id, Advance(m_next), kNoPing};
    m_entries.push_back(entry);
    return entry;
}

void P2PPeerTable::Clear() {
    m_entries.clear();
    m_next = 0;
}

P2PPeerEntry P2PPeerTable::Find(CSteamID id) const {
    for (const P2PPeerEntry& entry : m_entries) {
        if (entry.id == id) {
            return entry;
        }
    }
    return P2PPeerEntry();
}

P2PPeerEntry P2PPeerTable::FindByIndex(std::uint16_t index) const {
    for (const P2PPeerEntry& entry : m_entries) {
        if (entry.index == index) {
            return entry;
        }
    }
    return P2PPeerEntry();
}

void P2PPeerTable::SetPing(CSteamID id, std::uint16_t milliseconds) {
    if (id == kNilSteamID) {
        return;
    }
    for (P2PPeerEntry& entry : m_entries) {
        if (entry.id == id) {
            entry.ping = milliseconds;
            return;
        }
    }
}

}  // namespace mox

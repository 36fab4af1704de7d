// The lobby table and the peer table: entries in insertion order, each with a 16-bit index from a
// counter that wraps before 0xFFFF, which never names an entry.
#pragma once

#include "mox/ISteam.h"

#include <vector>

namespace mox {

class LobbyTable {
public:
    LobbyEntry Add(CSteamID id);
    void Clear();
    // The table := the single entry {id, 0}; counter 1.
    void SetSingle(CSteamID id);
    // Removes the entries equal to the first one with the id, then renumbers 0, 1, ...
    void Remove(CSteamID id);
    LobbyEntry FindByIndex(std::uint16_t index) const;
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    std::vector<LobbyEntry> m_entries;
    std::uint16_t m_next = 0;
};

class P2PPeerTable {
public:
    P2PPeerEntry Add(CSteamID id);
    void Clear();
    P2PPeerEntry Find(CSteamID id) const;
    P2PPeerEntry FindByIndex(std::uint16_t index) const;
    void SetPing(CSteamID id, std::uint16_t milliseconds);

private:
    std::vector<P2PPeerEntry> m_entries;
    std::uint16_t m_next = 0;
};

}  // namespace mox

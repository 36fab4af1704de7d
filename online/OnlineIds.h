// 64-bit ids for XMPP addresses: a user id from a bare account address, a lobby id from a room
// address. Both are hashes; the top bit marks lobbies, so IsLobby needs no table. The table maps the
// ids this client has seen back to their addresses.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace online {

class OnlineIds {
public:
    static constexpr std::uint64_t kLobbyMarker = 0x8000000000000000ull;

    // The ids of an address, not remembered (equal on every machine for one address).
    static std::uint64_t HashUser(const std::string& bareAddress);
    static std::uint64_t HashLobby(const std::string& roomAddress);
    static bool IsLobby(std::uint64_t id) { return (id & kLobbyMarker) != 0 && id != kLobbyMarker; }
    static bool IsUser(std::uint64_t id) { return id != 0 && (id & kLobbyMarker) == 0; }

    // The id, remembering the address for Address.
    std::uint64_t User(const std::string& bareAddress);
    std::uint64_t Lobby(const std::string& roomAddress);
    // "" for an id never seen.
    std::string Address(std::uint64_t id) const;

private:
    std::map<std::uint64_t, std::string> m_addresses;
};

}  // namespace online

#include "online/OnlineIds.h"

#include <nettle/sha2.h>

#include <cctype>

namespace online {

namespace {

// Addresses compare without case (the server treats them so).
std::string Folded(const std::string& address) {
    std::string folded = address;
    for (char& c : folded) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

std::uint64_t Hash64(const char* domain, const std::string& address) {
    sha256_ctx context;
    sha256_init(&context);
    const std::string text = std::string(domain) + '\0' + Folded(address);
    sha256_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | digest[i];
    }
    return value;
}

}  // namespace

std::uint64_t OnlineIds::HashUser(const std::string& bareAddress) {
    std::uint64_t id = Hash64("user", bareAddress) & ~kLobbyMarker;
    return id != 0 ? id : 1;
}

std::uint64_t OnlineIds::HashLobby(const std::string& roomAddress) {
    std::uint64_t id = Hash64("lobby", roomAddress) | kLobbyMarker;
    return id != kLobbyMarker ? id : kLobbyMarker | 1;
}

std::uint64_t OnlineIds::User(const std::string& bareAddress) {
    const std::uint64_t id = HashUser(bareAddress);
    m_addresses[id] = Folded(bareAddress);
    return id;
}

std::uint64_t OnlineIds::Lobby(const std::string& roomAddress) {
    const std::uint64_t id = HashLobby(roomAddress);
    m_addresses[id] = Folded(roomAddress);
    return id;
}

std::string OnlineIds::Address(std::uint64_t id) const {
    auto found = m_addresses.find(id);
    return found != m_addresses.end() ? found->second : std::string();
}

}  // namespace online

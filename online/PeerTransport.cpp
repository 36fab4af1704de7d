#include "online/PeerTransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

namespace online {

namespace {

using Clock = std::chrono::steady_clock;

constexpr enet_uint8 kDataChannel = 0;
constexpr enet_uint8 kControlChannel = 1;
constexpr std::size_t kMaxWaiting = 64;
constexpr std::size_t kMaxConnections = 64;
// ENet doubles the wait before each repeat of a connection request (0.5, 1, 2, 4 s), so a few lost
// datagrams use up the whole time-out; a request not answered within this is made again afresh.
constexpr auto kRedial = std::chrono::milliseconds(1000);
// Disconnect data: a peer that closes on purpose says so; a time-out carries 0.
constexpr enet_uint32 kClosed = 1;
constexpr char kIntroWord[] = "peer-intro";
constexpr char kHelloWord[] = "hello";
constexpr char kAcceptWord[] = "accept";

std::string NewToken() {
    std::random_device device;
    char token[40];
    std::snprintf(token, sizeof token, "%08x%08x%08x%08x", device(), device(), device(), device());
    return token;
}

void SendControl(ENetPeer* peer, const std::string& text) {
    enet_peer_send(peer, kControlChannel,
                   enet_packet_create(text.data(), text.size(), ENET_PACKET_FLAG_RELIABLE));
}

}  // namespace

struct PeerTransport::Impl {
    struct Link {
        ENetPeer* peer = nullptr;  // the connection in use, once up
        ENetPeer* dialing = nullptr;
        ENetAddress dialAddress{};  // where dialing goes, and since when the current request runs
        Clock::time_point dialedAt;
        std::vector<ENetPeer*> verified;  // every connection this account has proven
        bool up = false;
        std::string token;  // the one-time token handed to this account, until it is presented
        Clock::time_point since;
        // Since when the account no longer shares a lobby with this end (unset while it does).
        std::optional<Clock::time_point> outside;
        std::deque<std::vector<std::uint8_t>> waiting;
    };

    Impl(IntroSender sender, Admission admission)
        : introSender(std::move(sender)), admit(std::move(admission)) {}
    ~Impl() {
        if (host != nullptr) {
            for (auto& [name, link] : links) {
                for (ENetPeer* peer : link.verified) {
                    enet_peer_disconnect_now(peer, kClosed);
                }
            }
            enet_host_flush(host);
            enet_host_destroy(host);
        }
    }

    Link* LinkOf(ENetPeer* peer, std::string* name) {
        for (auto& [bare, link] : links) {
            if (link.dialing == peer ||
                std::find(link.verified.begin(), link.verified.end(), peer) != link.verified.end()) {
                *name = bare;
                return &link;
            }
        }
        return nullptr;
    }

    void Introduce(const std::string& peer, Link& link) {
        link.token = NewToken();
        link.since = Clock::now();
        introSender(
            peer, std::string(kIntroWord) + " " + advertised + " " + std::to_string(port) + " " + link.token);
    }

    void Up(Link& link, ENetPeer* peer) {
        link.peer = peer;
        link.verified.push_back(peer);
        link.up = true;
        enet_peer_timeout(peer, 0, kConnectTimeoutMs / 2, kConnectTimeoutMs);
        for (const std::vector<std::uint8_t>& packet : link.waiting) {
            enet_peer_send(peer, kDataChannel,
                           enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_UNSEQUENCED));
        }
        link.waiting.clear();
    }

    void OnControl(ENetPeer* peer, const std::string& text) {
        std::istringstream words(text);
        std::string word, token;
        words >> word >> token;
        std::string name;
        if (word == kAcceptWord) {
            Link* link = LinkOf(peer, &name);
            if (link != nullptr && link->dialing == peer) {
                link->dialing = nullptr;
                Up(*link, peer);
            }
            return;
        }
        if (word == kHelloWord && !token.empty()) {
            for (auto& [bare, link] : links) {
                if (!link.token.empty() && link.token == token) {
                    link.token.clear();
                    unverified.erase(peer);
                    SendControl(peer, kAcceptWord);
                    Up(link, peer);
                    return;
                }
            }
        }
        // No account stands behind this connection.
        unverified.erase(peer);
        enet_peer_reset(peer);
    }

    void OnDisconnect(ENetPeer* peer, enet_uint32 data, const TimeOutHandler& onTimeOut) {
        unverified.erase(peer);
        std::string name;
        Link* link = LinkOf(peer, &name);
        if (link == nullptr) {
            return;
        }
        if (link->dialing == peer) {
            link->dialing = nullptr;
        }
        link->verified.erase(std::remove(link->verified.begin(), link->verified.end(), peer),
                             link->verified.end());
        if (link->peer == peer && !link->verified.empty()) {
            link->peer = link->verified.front();
        } else if (link->peer == peer) {
            links.erase(name);
            if (data != kClosed) {
                onTimeOut(name);
            }
        }
    }

    // Opens a connection to the link's address that presents token once it is up.
    void Dial(Link& link, const std::string& token) {
        link.dialedAt = Clock::now();
        link.dialing = enet_host_connect(host, &link.dialAddress, 2, 0);
        if (link.dialing != nullptr) {
            enet_peer_timeout(link.dialing, 0, kConnectTimeoutMs / 2, kConnectTimeoutMs);
            dialTokens[link.dialing] = token;
        }
    }

    void DropDial(Link& link) {
        dialTokens.erase(link.dialing);
        enet_peer_reset(link.dialing);
        link.dialing = nullptr;
    }

    // A request the other end has not answered yet is replaced by a new one.
    void RedialUnanswered() {
        const Clock::time_point now = Clock::now();
        for (auto& [name, link] : links) {
            if (link.dialing != nullptr && link.dialing->state == ENET_PEER_STATE_CONNECTING &&
                now - link.dialedAt >= kRedial) {
                const std::string token = dialTokens[link.dialing];
                DropDial(link);
                Dial(link, token);
            }
        }
    }

    void ExpireSlowStarts(const TimeOutHandler& onTimeOut) {
        const Clock::time_point now = Clock::now();
        const auto limit = std::chrono::milliseconds(kConnectTimeoutMs);
        for (auto it = links.begin(); it != links.end();) {
            if (!it->second.up && now - it->second.since > limit) {
                if (it->second.dialing != nullptr) {
                    DropDial(it->second);
                }
                const std::string name = it->first;
                it = links.erase(it);
                onTimeOut(name);
            } else {
                ++it;
            }
        }
        for (auto it = unverified.begin(); it != unverified.end();) {
            if (now - it->second > limit) {
                enet_peer_reset(it->first);
                it = unverified.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The connection of an account that no longer shares a lobby with this end carries nothing. It
    // ends as usual: closed by the other end, or a time-out when that end died; one that the other
    // end keeps open is closed here after a grace of twice the time-out.
    void CloseUnadmitted() {
        const Clock::time_point now = Clock::now();
        for (auto it = links.begin(); it != links.end();) {
            Link& link = it->second;
            if (admit(it->first)) {
                link.outside.reset();
                ++it;
                continue;
            }
            if (!link.outside) {
                link.outside = now;
            }
            if (now - *link.outside <= std::chrono::milliseconds(2 * kConnectTimeoutMs)) {
                ++it;
                continue;
            }
            for (ENetPeer* connection : link.verified) {
                enet_peer_disconnect(connection, kClosed);
            }
            if (link.dialing != nullptr) {
                DropDial(link);
            }
            it = links.erase(it);
        }
    }

    IntroSender introSender;
    Admission admit;
    ENetHost* host = nullptr;
    std::string advertised;
    int port = 0;
    std::string failure;
    std::map<std::string, Link> links;
    std::map<ENetPeer*, Clock::time_point> unverified;
    // Connections this end opened, with the token to present once they are up.
    std::map<ENetPeer*, std::string> dialTokens;
};

PeerTransport::PeerTransport(IntroSender introSender, Admission admit)
    : m_impl(std::make_unique<Impl>(std::move(introSender), std::move(admit))) {}

PeerTransport::~PeerTransport() = default;

bool PeerTransport::Open(const std::string& host, int port) {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(port);
    m_impl->host = enet_host_create(&address, kMaxConnections, 2, 0, 0);
    if (m_impl->host == nullptr) {
        m_impl->failure = "UDP port " + std::to_string(port) + " cannot be opened";
        return false;
    }
    m_impl->advertised = host;
    m_impl->port = port;
    return true;
}

const std::string& PeerTransport::Failure() const { return m_impl->failure; }

PeerTransport::Send PeerTransport::SendTo(const std::string& peer, const std::uint8_t* data,
                                          std::size_t length, bool waitForConnection) {
    if (length > kMaxPacket) {
        return Send::TooLong;
    }
    if (m_impl->host == nullptr || peer.empty() || !m_impl->admit(peer)) {
        return Send::Dropped;
    }
    Impl::Link& link = m_impl->links[peer];
    if (link.up) {
        enet_peer_send(link.peer, kDataChannel,
                       enet_packet_create(data, length, ENET_PACKET_FLAG_UNSEQUENCED));
        return Send::Sent;
    }
    if (link.token.empty() && link.dialing == nullptr) {
        m_impl->Introduce(peer, link);
    }
    if (waitForConnection && link.waiting.size() < kMaxWaiting) {
        link.waiting.emplace_back(data, data + length);
        return Send::Queued;
    }
    return Send::Dropped;
}

void PeerTransport::OnIntroduction(const std::string& from, const std::string& text) {
    std::istringstream words(text);
    std::string word, host, token;
    int port = 0;
    words >> word >> host >> port >> token;
    ENetAddress address{};
    if (m_impl->host == nullptr || !m_impl->admit(from) || word != kIntroWord || token.empty() || port <= 0 ||
        port > 65535 || enet_address_set_host_ip(&address, host.c_str()) != 0) {
        return;
    }
    address.port = static_cast<enet_uint16>(port);
    Impl::Link& link = m_impl->links[from];
    // A new token means the other end started over (its earlier attempt timed out there): the
    // connection or request this end holds is no longer what it waits for.
    if (link.dialing != nullptr) {
        if (m_impl->dialTokens[link.dialing] == token) {
            return;
        }
        m_impl->DropDial(link);
    }
    if (!link.up) {
        link.since = Clock::now();
    }
    link.dialAddress = address;
    m_impl->Dial(link, token);
}

void PeerTransport::Close(const std::string& peer) {
    auto found = m_impl->links.find(peer);
    if (found == m_impl->links.end()) {
        return;
    }
    for (ENetPeer* connection : found->second.verified) {
        enet_peer_disconnect(connection, kClosed);
    }
    if (found->second.dialing != nullptr) {
        m_impl->DropDial(found->second);
    }
    m_impl->links.erase(found);
}

bool PeerTransport::IsConnected(const std::string& peer) const {
    auto found = m_impl->links.find(peer);
    return found != m_impl->links.end() && found->second.up;
}

void PeerTransport::Poll(const PacketHandler& onPacket, const TimeOutHandler& onTimeOut) {
    Impl& impl = *m_impl;
    if (impl.host == nullptr) {
        return;
    }
    ENetEvent event;
    while (enet_host_service(impl.host, &event, 0) > 0) {
        std::string name;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                auto dialed = impl.dialTokens.find(event.peer);
                if (dialed != impl.dialTokens.end()) {
                    SendControl(event.peer, std::string(kHelloWord) + " " + dialed->second);
                    impl.dialTokens.erase(dialed);
                } else {
                    impl.unverified[event.peer] = Clock::now();
                }
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const std::uint8_t* bytes = event.packet->data;
                const std::size_t size = event.packet->dataLength;
                if (event.channelID == kControlChannel) {
                    impl.OnControl(event.peer, std::string(reinterpret_cast<const char*>(bytes), size));
                } else {
                    Impl::Link* link = impl.LinkOf(event.peer, &name);
                    const bool admitted = link != nullptr && impl.admit(name);
                    // The other end of a connection this end opened sends data only once it took the
                    // token, right behind its accept: data that overtakes a lost accept counts as it.
                    if (admitted && link->dialing == event.peer) {
                        link->dialing = nullptr;
                        impl.Up(*link, event.peer);
                    }
                    // Only an introduced account's connection delivers, and nothing beyond the limit.
                    if (admitted && size <= kMaxPacket) {
                        onPacket(name, bytes, size);
                    }
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                impl.dialTokens.erase(event.peer);
                impl.OnDisconnect(event.peer, event.data, onTimeOut);
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    impl.RedialUnanswered();
    impl.ExpireSlowStarts(onTimeOut);
    impl.CloseUnadmitted();
    enet_host_flush(impl.host);
}

}  // namespace online

// Datagrams straight between players over ENet. Two ends are introduced through the XMPP server: the
// sender's introduction carries its UDP address and a one-time token, and the connection the other
// end opens counts only once it presents that token, so a packet's sender is the account the server
// vouched for, and only accounts that share a lobby with this end are introduced and heard.
// Everything runs inside Poll on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace online {

class PeerTransport {
public:
    // Sends an introduction text to the account through the XMPP server.
    using IntroSender = std::function<void(const std::string& to, const std::string& text)>;
    using PacketHandler =
        std::function<void(const std::string& from, const std::uint8_t* data, std::size_t length)>;
    using TimeOutHandler = std::function<void(const std::string& peer)>;
    // Whether the account may be talked to now (it shares a lobby with this end).
    using Admission = std::function<bool(const std::string& peer)>;

    static constexpr std::size_t kMaxPacket = 1200;
    // A connection not up within this time, or silent this long, has timed out.
    static constexpr int kConnectTimeoutMs = 8000;

    enum class Send { Sent, Queued, Dropped, TooLong };

    // Only accounts that admit answers true for are introduced, heard and sent to; a connection
    // whose account stops being admitted is closed.
    PeerTransport(IntroSender introSender, Admission admit);
    ~PeerTransport();
    PeerTransport(const PeerTransport&) = delete;
    PeerTransport& operator=(const PeerTransport&) = delete;

    // Listens on the UDP port; host is the address peers are told to reach. False (see Failure) when
    // the port cannot be had.
    bool Open(const std::string& host, int port);
    const std::string& Failure() const;

    // To a bare account address. While the connection is not up the packet waits when
    // waitForConnection is set and is dropped otherwise; either way the connection is started.
    Send SendTo(const std::string& peer, const std::uint8_t* data, std::size_t length,
                bool waitForConnection);
    // An introduction that the XMPP server delivered from the account from.
    void OnIntroduction(const std::string& from, const std::string& text);
    void Close(const std::string& peer);
    bool IsConnected(const std::string& peer) const;
    // Handles what has arrived, without waiting.
    void Poll(const PacketHandler& onPacket, const TimeOutHandler& onTimeOut);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace online

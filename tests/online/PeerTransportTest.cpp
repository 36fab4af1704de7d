// Two transports in one process, introduced to each other directly, over a loopback relay that loses
// the first datagrams of one direction as a lossy network does while a connection is being made.
#include "ProsodyServer.h"
#include "online/PeerTransport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using online::PeerTransport;

// Forwards datagrams between the one end that dials it and the listener's port, dropping the first
// datagrams towards the listener and towards the dialer.
class LossyRelay {
public:
    LossyRelay(int listenerPort, int dropToListener, int dropToDialer)
        : m_dropToListener(dropToListener), m_dropToDialer(dropToDialer) {
        m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in self = Loopback(0);
        bind(m_socket, reinterpret_cast<sockaddr*>(&self), sizeof self);
        socklen_t length = sizeof self;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&self), &length);
        m_port = ntohs(self.sin_port);
        m_listener = Loopback(listenerPort);
    }
    ~LossyRelay() { close(m_socket); }
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    int Port() const { return m_port; }

    void Pump() {
        unsigned char buffer[2048];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        for (ssize_t size; (size = recvfrom(m_socket, buffer, sizeof buffer, 0,
                                            reinterpret_cast<sockaddr*>(&from), &length)) >= 0;
             length = sizeof from) {
            const bool fromListener = from.sin_port == m_listener.sin_port;
            if (!fromListener) m_dialer = from;
            int& drops = fromListener ? m_dropToDialer : m_dropToListener;
            if (drops > 0) {
                --drops;
                continue;
            }
            const sockaddr_in& to = fromListener ? m_dialer : m_listener;
            sendto(m_socket, buffer, std::size_t(size), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
    }

private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    int m_socket = -1;
    int m_port = 0;
    int m_dropToListener;
    int m_dropToDialer;
    sockaddr_in m_listener{};
    sockaddr_in m_dialer{};
};

// The introduction text with its address replaced by the relay's.
std::string ThroughRelay(const std::string& text, int relayPort) {
    std::istringstream words(text);
    std::string word, host, port, token;
    words >> word >> host >> port >> token;
    return word + " 127.0.0.1 " + std::to_string(relayPort) + " " + token;
}

struct LossCase {
    const char* name;
    int dropToListener;
    int dropToDialer;
};

void PrintTo(const LossCase& loss, std::ostream* out) { *out << loss.name; }

class PeerTransportLossTest : public ::testing::TestWithParam<LossCase> {};

// Five datagrams lost in a row is past what ENet's doubling waits repeat within the time-out.
TEST_P(PeerTransportLossTest, AConnectionComesUpWhenItsFirstHandshakeDatagramsAreLost) {
    const int alicePort = testsupport::FreePort(SOCK_DGRAM);
    LossyRelay relay(alicePort, GetParam().dropToListener, GetParam().dropToDialer);
    PeerTransport* bobEnd = nullptr;
    const auto admit = [](const std::string&) { return true; };
    // Alice introduces herself; bob dials her through the relay.
    PeerTransport alice(
        [&](const std::string&, const std::string& text) {
            bobEnd->OnIntroduction("alice@test", ThroughRelay(text, relay.Port()));
        },
        admit);
    PeerTransport bob([](const std::string&, const std::string&) {}, admit);
    bobEnd = &bob;
    ASSERT_TRUE(alice.Open("127.0.0.1", alicePort)) << alice.Failure();
    ASSERT_TRUE(bob.Open("127.0.0.1", testsupport::FreePort(SOCK_DGRAM))) << bob.Failure();

    const std::uint8_t ping[] = {'p', 'i', 'n', 'g'};
    ASSERT_EQ(alice.SendTo("bob@test", ping, sizeof ping, true), PeerTransport::Send::Queued);
    std::string timedOut, heard;
    const auto onTimeOut = [&](const std::string& peer) { timedOut += peer + " "; };
    const auto onPacket = [&](const std::string& from, const std::uint8_t* data, std::size_t length) {
        heard = from + ": " + std::string(reinterpret_cast<const char*>(data), length);
    };
    // Bounded by the transport's own time-out, which ends the wait with a report.
    for (int frame = 0; frame < 4000 && heard.empty() && timedOut.empty(); ++frame) {
        alice.Poll(onPacket, onTimeOut);
        relay.Pump();
        bob.Poll(onPacket, onTimeOut);
        relay.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(timedOut, "");
    EXPECT_EQ(heard, "alice@test: ping");
    EXPECT_TRUE(alice.IsConnected("bob@test"));
}

INSTANTIATE_TEST_SUITE_P(Handshake, PeerTransportLossTest,
                         ::testing::Values(LossCase{"RequestsLost", 5, 0}, LossCase{"AnswersLost", 0, 5},
                                           LossCase{"BothWaysLost", 3, 3}),
                         [](const ::testing::TestParamInfo<LossCase>& param) { return param.param.name; });

}  // namespace

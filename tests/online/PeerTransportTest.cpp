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

// Alice introduces herself to bob, who dials her through the relay.
class LinkedPair {
public:
    LinkedPair(int dropToListener, int dropToDialer)
        : m_alicePort(testsupport::FreePort(SOCK_DGRAM)),
          relay(m_alicePort, dropToListener, dropToDialer),
          alice(
              [this](const std::string&, const std::string& text) {
                  bob.OnIntroduction("alice@test", ThroughRelay(text, relay.Port()));
              },
              Anyone),
          bob([](const std::string&, const std::string&) {}, Anyone) {}

    void Open() {
        ASSERT_TRUE(alice.Open("127.0.0.1", m_alicePort)) << alice.Failure();
        ASSERT_TRUE(bob.Open("127.0.0.1", testsupport::FreePort(SOCK_DGRAM))) << bob.Failure();
    }
    void SendPing() {
        const std::uint8_t ping[] = {'p', 'i', 'n', 'g'};
        ASSERT_EQ(alice.SendTo("bob@test", ping, sizeof ping, true), PeerTransport::Send::Queued);
    }
    // Runs both ends for the frames, or until bob hears something or either end reports a time-out.
    void Pump(int frames) {
        const auto onTimeOut = [&](const std::string& peer) { timedOut += peer + " "; };
        const auto onPacket = [&](const std::string& from, const std::uint8_t* data, std::size_t length) {
            heard = from + ": " + std::string(reinterpret_cast<const char*>(data), length);
        };
        for (int frame = 0; frame < frames && heard.empty() && timedOut.empty(); ++frame) {
            alice.Poll(onPacket, onTimeOut);
            relay.Pump();
            bob.Poll(onPacket, onTimeOut);
            relay.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Bounded by the transport's own time-out, which ends the wait with a report.
    void PumpUntilHeard() { Pump(4000); }

private:
    static bool Anyone(const std::string&) { return true; }
    int m_alicePort;

public:
    LossyRelay relay;
    PeerTransport alice;
    PeerTransport bob;
    std::string timedOut;
    std::string heard;
};

struct LossCase {
    const char* name;
    int dropToListener;
    int dropToDialer;
};

void PrintTo(const LossCase& loss, std::ostream* out) { *out << loss.name; }

class PeerTransportLossTest : public ::testing::TestWithParam<LossCase> {};

// Five datagrams lost in a row is past what ENet's doubling waits repeat within the time-out.
TEST_P(PeerTransportLossTest, AConnectionComesUpWhenItsFirstHandshakeDatagramsAreLost) {
    LinkedPair pair(GetParam().dropToListener, GetParam().dropToDialer);
    pair.Open();
    pair.SendPing();
    pair.PumpUntilHeard();
    EXPECT_EQ(pair.timedOut, "");
    EXPECT_EQ(pair.heard, "alice@test: ping");
    EXPECT_TRUE(pair.alice.IsConnected("bob@test"));
}

INSTANTIATE_TEST_SUITE_P(Handshake, PeerTransportLossTest,
                         ::testing::Values(LossCase{"RequestsLost", 5, 0}, LossCase{"AnswersLost", 0, 5},
                                           LossCase{"BothWaysLost", 3, 3}),
                         [](const ::testing::TestParamInfo<LossCase>& param) { return param.param.name; });

// Alice gave up on bob and introduced herself again with a new token while bob was still dialing
// with the old one: bob dials with the new token and the two meet.
TEST(PeerTransportTest, ANewIntroductionReplacesARequestWithAStaleToken) {
    LinkedPair pair(3, 0);
    pair.Open();
    pair.SendPing();
    pair.Pump(20);
    ASSERT_EQ(pair.heard, "");
    pair.alice.Close("bob@test");
    pair.SendPing();
    pair.PumpUntilHeard();
    EXPECT_EQ(pair.timedOut, "");
    EXPECT_EQ(pair.heard, "alice@test: ping");
}

}  // namespace

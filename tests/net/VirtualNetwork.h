// A frame-stepped network between in-process peers: seeded loss, loss bursts, latency with jitter
// (so reordering) and duplication, and a sender's messages cut off at will.
#pragma once

#include "net/NetMessageBuffer.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace nettest {

struct Impairment {
    std::string name;
    int peers;
    int firstDelay;
    double loss;
    int burstEvery;  // every this many packets a burst of lost packets starts (0: none)
    int burstLength;
    int maxLatency;  // frames; each packet takes 0..maxLatency
    double duplicate;
    int frames;
};

inline void PrintTo(const Impairment& impairment, std::ostream* out) { *out << impairment.name; }

class VirtualNetwork {
public:
    explicit VirtualNetwork(const Impairment& impairment) : m_impairment(impairment), m_random(12345) {}

    void Send(std::uint64_t from, std::uint64_t to, const std::uint8_t* message, std::size_t length,
              int now) {
        if (from == m_cut) return;
        ++m_sent;
        if (m_impairment.burstEvery > 0 && m_sent % m_impairment.burstEvery == 0)
            m_burst = m_impairment.burstLength;
        if (m_burst > 0) {
            --m_burst;
            return;
        }
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        if (chance(m_random) < m_impairment.loss) return;
        const int copies = chance(m_random) < m_impairment.duplicate ? 2 : 1;
        std::uniform_int_distribution<int> latency(0, m_impairment.maxLatency);
        for (int i = 0; i < copies; ++i) {
            m_flying.push_back(
                {now + latency(m_random), from, to, std::vector<std::uint8_t>(message, message + length)});
        }
    }

    // Hands every packet due by now to the message buffer of its destination.
    void Deliver(int now, const std::function<SNetMessageBuffer&(std::uint64_t)>& bufferOf) {
        for (auto it = m_flying.begin(); it != m_flying.end();) {
            if (it->arrival > now) {
                ++it;
                continue;
            }
            bufferOf(it->to).AppendReceived(it->from, it->bytes.data(), it->bytes.size());
            it = m_flying.erase(it);
        }
    }

    // The sender task of peer from: its resend slots, then its queue onto the network, messages to
    // its own id or 0 back into its receive queue.
    void Flush(std::uint64_t from, SNetMessageBuffer& messages, int now) {
        messages.UpdateResendSlots();
        messages.Send.Drain([&](const SGamePeerAddress& to, const std::uint8_t* message, std::size_t length) {
            if (to.UserID == from || to.UserID == 0) {
                messages.Receive.Append(message, to);
            } else {
                Send(from, to.UserID, message, length, now);
            }
        });
    }

    // Messages from this peer are lost until another is cut (0: none).
    void Cut(std::uint64_t from) { m_cut = from; }

private:
    struct Packet {
        int arrival;
        std::uint64_t from;
        std::uint64_t to;
        std::vector<std::uint8_t> bytes;
    };
    Impairment m_impairment;
    std::mt19937 m_random;
    std::vector<Packet> m_flying;
    long m_sent = 0;
    int m_burst = 0;
    std::uint64_t m_cut = 0;
};

}  // namespace nettest

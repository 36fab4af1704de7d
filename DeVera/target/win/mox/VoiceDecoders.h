// One Opus decoder for each sender of voice: a decoder carries the state of its sender's stream, so
// two people talking at once must not share one. Bounded in count (the least recently heard sender
// gives way), and a decoder is dropped when its sender leaves or has been silent for a while.
#pragma once

#include "mox/ISteam.h"
#include "mox/Singleton.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct OpusDecoder;

namespace mox {

class VoiceDecoders : public NonCopyable {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMaxSenders = 16;
    static constexpr std::chrono::seconds kSilence{2};

    VoiceDecoders(int rate, int maxFrameSamples) : m_rate(rate), m_maxFrameSamples(maxFrameSamples) {}
    ~VoiceDecoders();

    // The samples of the record's Opus packets (each after its 16-bit length) from sender, decoded in
    // the sender's own stream; empty when nothing decodes.
    std::vector<std::int16_t> Decode(CSteamID sender, const VoiceRecord& in, Clock::time_point now);
    void Forget(CSteamID sender);
    // Drops the decoders of senders silent for longer than kSilence.
    void DropSilent(Clock::time_point now);
    std::size_t Count() const { return m_decoders.size(); }

private:
    struct Stream {
        OpusDecoder* decoder = nullptr;
        Clock::time_point heard;
    };
    OpusDecoder* DecoderOf(CSteamID sender, Clock::time_point now);

    int m_rate;
    int m_maxFrameSamples;
    std::map<CSteamID, Stream> m_decoders;
};

}  // namespace mox

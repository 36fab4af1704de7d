/*
 * Turns records of length-prefixed Opus packets into mono 16-bit samples, with a separate decoder
 * for each sender. Decode finds or creates that decoder through DecoderOf, which also refreshes
 * the sender's heard time. That time decides both who gives way when the map is full and whom
 * DropSilent removes. The map owns its decoders through raw pointers, so whatever erases an entry
 * must destroy the decoder first.
 */
#include "mox/VoiceDecoders.h"

#include <opus/opus.h>

#include <algorithm>

namespace mox {

VoiceDecoders::~VoiceDecoders() {
    for (auto& [sender, stream] : m_decoders) {
        opus_decoder_destroy(stream.decoder);
    }
}

void VoiceDecoders::Forget(CSteamID sender) {
    auto found = m_decoders.find(sender);
    if (found != m_decoders.end()) {
        opus_decoder_destroy(found->second.decoder);
        m_decoders.erase(found);
    }
}

void VoiceDecoders::DropSilent(Clock::time_point now) {
    for (auto it = m_decoders.begin(); it != m_decoders.end();) {
        // A gap of exactly kSilence still keeps the decoder.
        if (now - it->second.heard > kSilence) {
            opus_decoder_destroy(it->second.decoder);
            it = m_decoders.erase(it);
        } else {
            ++it;
        }
    }
}

OpusDecoder* VoiceDecoders::DecoderOf(CSteamID sender, Clock::time_point now) {
    auto found = m_decoders.find(sender);
    if (found == m_decoders.end()) {
        // Making room before the insert keeps the map within its limit: with 16 senders held, a
        // 17th pushes out the one with the earliest heard time.
        if (m_decoders.size() >= kMaxSenders) {
            auto oldest = std::min_element(
                m_decoders.begin(), m_decoders.end(),
                [](const auto& a, const auto& b) { return a.second.heard < b.second.heard; });
            Forget(oldest->first);
        }
        int error = OPUS_OK;
        OpusDecoder* decoder = opus_decoder_create(m_rate, 1, &error);
        if (decoder == nullptr) {
            return nullptr;
        }
        found = m_decoders.emplace(sender, Stream{decoder, now}).first;
    }
    found->second.heard = now;
    return found->second.decoder;
}

std::vector<std::int16_t> VoiceDecoders::Decode(CSteamID sender, const VoiceRecord& in,
                                                Clock::time_point now) {
    std::vector<std::int16_t> decoded;
    OpusDecoder* decoder = DecoderOf(sender, now);
    if (decoder == nullptr) {
        return decoded;
    }
    std::vector<std::int16_t> frame(static_cast<std::size_t>(m_maxFrameSamples));
    const std::uint32_t size = std::min<std::uint32_t>(in.size, sizeof in.data);
    std::uint32_t at = 0;
    while (at + 2 <= size) {
        // The length is little-endian: bytes 0x2C 0x01 give 300.
        const std::uint32_t length = in.data[at] | (static_cast<std::uint32_t>(in.data[at + 1]) << 8);
        at += 2;
        // A zero length or a packet running past the record ends the loop, but samples already
        // decoded are kept.
        if (length == 0 || at + length > size) {
            break;
        }
        const int samples = opus_decode(decoder, in.data + at, static_cast<opus_int32>(length), frame.data(),
                                        m_maxFrameSamples, 0);
        at += length;
        // A negative result is an Opus error; only that packet is lost, since at already points to
        // the next one.
        if (samples > 0) {
            decoded.insert(decoded.end(), frame.begin(), frame.begin() + samples);
        }
    }
    return decoded;
}

}  // namespace mox

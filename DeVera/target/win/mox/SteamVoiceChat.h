// Voice capture: SDL's capture device, compressed with Opus. Each frame's capture fills the voice
// record (Opus packets, each after its 16-bit length) and is raised as event 11; DecompressVoice turns
// a sender's record back into 16-bit PCM at 11000 samples per second.
#pragma once

#include "mox/ISteam.h"
#include "mox/Singleton.h"
#include "mox/VoiceDecoders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct OpusEncoder;

namespace mox {

class SteamVoiceChat : public NonCopyable {
public:
    // The capture rate and the Opus frame (20 ms).
    static constexpr int kCaptureRate = 12000;
    static constexpr int kFrameSamples = kCaptureRate / 50;
    static constexpr int kPcmRate = kVoicePcmRate;

    explicit SteamVoiceChat(ISteam& facade) : m_facade(facade), m_decoders(kCaptureRate, kFrameSamples * 6) {}
    virtual ~SteamVoiceChat();

    virtual bool Init() { return true; }
    virtual void Term() { StopRecording(); }
    virtual void Update();
    virtual void StartRecording();
    virtual void StopRecording();
    virtual bool IsRecording() { return m_recording; }
    virtual bool IsNotRecording() { return !m_recording; }
    virtual VoiceRecord* GetVoiceData() { return &m_voice; }
    // Each sender's voice is decoded in a stream of its own.
    virtual bool DecompressVoice(CSteamID sender, PcmRecord& out, const VoiceRecord& in);
    // The sender left: its stream ends.
    void ForgetSender(CSteamID sender);
    // The senders with a stream of their own.
    std::size_t SenderStreams() const { return m_decoders.Count(); }
    virtual void OnRecordingStopped();

protected:
    ISteam& m_facade;
    bool m_recording = false;
    bool m_stopPending = false;
    VoiceRecord m_voice;

private:
    void CloseDevice();

    std::uint32_t m_device = 0;
    OpusEncoder* m_encoder = nullptr;
    VoiceDecoders m_decoders;
    std::vector<std::int16_t> m_captured;
};

}  // namespace mox

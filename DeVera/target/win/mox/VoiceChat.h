// Playback of the other players' voice: one source voice per peer on the audio device's own FAudio
// engine (so it shares the output device and mastering voice with the sound engine), fed from a
// queue of decompressed packets through two one-second buffers. A buffer is refilled only after the
// voice has finished it: at most two are queued, and the one filled is the one submitted before the
// last. Main thread only; FAudio reads the submitted buffers on its own threads.
#pragma once

#include "mox/ISteam.h"
#include "mox/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

struct FAudio;
struct FAudioVoice;
typedef struct FAudioVoice FAudioSourceVoice;

namespace mox {

struct VoiceChannel {
    // One second of the voice format.
    static constexpr std::size_t kBufferBytes =
        static_cast<std::size_t>(kVoicePcmRate) * kVoicePcmChannels * kVoicePcmBytesPerSample;

    struct Packet {
        std::vector<std::uint8_t> bytes;
        std::uint32_t consumed = 0;
    };

    CSteamID peer = kNilSteamID;
    FAudioSourceVoice* voice = nullptr;
    std::vector<std::uint8_t> front = std::vector<std::uint8_t>(kBufferBytes);
    std::vector<std::uint8_t> back = std::vector<std::uint8_t>(kBufferBytes);
    std::deque<Packet> packets;
    std::size_t queuedBytes = 0;  // not yet consumed, over every packet
    bool started = false;
};

class VoiceChat : public NonCopyable {
public:
    static constexpr float kMaxFrequencyRatio = 2.0f;
    // A peer's queue holds at most two seconds; older voice is dropped for newer.
    static constexpr std::size_t kMaxBacklogBytes = 2 * VoiceChannel::kBufferBytes;
    static constexpr std::size_t kBlockAlign =
        static_cast<std::size_t>(kVoicePcmChannels) * kVoicePcmBytesPerSample;

    VoiceChat() = default;
    virtual ~VoiceChat();

    // Plays on audio, which the caller keeps alive until Term; false without one.
    virtual bool Init(FAudio* audio);
    // Destroys every source voice (before the engine's output goes down) and forgets the channels.
    virtual void Term();
    // Every frame: keeps each channel's voice fed, starts it when data came, stops it when dry.
    virtual void Update();
    // Queues a copy of the bytes for the peer, dropping the oldest queued voice beyond
    // kMaxBacklogBytes; dropped when no channel can be made for it.
    virtual void Submit(CSteamID peer, const void* data, int bytes);
    // The peer's channel, made with its source voice on first use; null when the voice cannot be made.
    virtual VoiceChannel* GetChannel(CSteamID peer);

    // The peer's channel if it exists (for tests and diagnosis).
    const VoiceChannel* FindChannel(CSteamID peer) const;
    std::size_t GetChannelCount() const { return m_channels.size(); }
    // Buffers the channel's voice has queued now.
    std::uint32_t QueuedBuffers(const VoiceChannel& channel) const;

protected:
    // A source voice in the voice format with the default output; null when it cannot be made.
    virtual FAudioSourceVoice* CreateSourceVoice();

private:
    void UpdateChannel(VoiceChannel& channel);
    // Fills the back buffer from the queue and submits it; false when nothing playable was queued.
    bool SubmitNext(VoiceChannel& channel);
    // Takes bytes from the front of the queue into out (discarded when out is null).
    static void Take(VoiceChannel& channel, std::size_t bytes, std::uint8_t* out);

    FAudio* m_audio = nullptr;
    std::map<CSteamID, VoiceChannel> m_channels;
};

}  // namespace mox

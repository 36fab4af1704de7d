#include "mox/VoiceChat.h"

#include "mox/DebugTrace.h"

#include <FAudio.h>

#include <algorithm>
#include <cstring>

namespace mox {

VoiceChat::~VoiceChat() { Term(); }

bool VoiceChat::Init(FAudio* audio) {
    m_audio = audio;
    return m_audio != nullptr;
}

void VoiceChat::Term() {
    for (auto& entry : m_channels) FAudioVoice_DestroyVoice(entry.second.voice);
    m_channels.clear();
    m_audio = nullptr;
}

FAudioSourceVoice* VoiceChat::CreateSourceVoice() {
    if (m_audio == nullptr) return nullptr;
    FAudioWaveFormatEx format{};
    format.wFormatTag = FAUDIO_FORMAT_PCM;
    format.nChannels = kVoicePcmChannels;
    format.nSamplesPerSec = kVoicePcmRate;
    format.wBitsPerSample = 8 * kVoicePcmBytesPerSample;
    format.nBlockAlign = static_cast<uint16_t>(kBlockAlign);
    format.nAvgBytesPerSec = static_cast<uint32_t>(kVoicePcmRate * kBlockAlign);
    FAudioSourceVoice* voice = nullptr;
    if (FAudio_CreateSourceVoice(m_audio, &voice, &format, 0, kMaxFrequencyRatio, nullptr, nullptr,
                                 nullptr) != 0) {
        return nullptr;
    }
    return voice;
}

VoiceChannel* VoiceChat::GetChannel(CSteamID peer) {
    const auto found = m_channels.find(peer);
    if (found != m_channels.end()) return &found->second;
    // Without its voice a channel could never play: none is made, and the next packet tries again.
    FAudioSourceVoice* voice = CreateSourceVoice();
    if (voice == nullptr) {
        DebugTrace("VoiceChat: no voice could be made for peer %llu\n",
                   static_cast<unsigned long long>(peer));
        return nullptr;
    }
    VoiceChannel& channel = m_channels[peer];
    channel.peer = peer;
    channel.voice = voice;
    return &channel;
}

const VoiceChannel* VoiceChat::FindChannel(CSteamID peer) const {
    const auto found = m_channels.find(peer);
    return found != m_channels.end() ? &found->second : nullptr;
}

void VoiceChat::Submit(CSteamID peer, const void* data, int bytes) {
    if (data == nullptr || bytes <= 0) return;
    VoiceChannel* channel = GetChannel(peer);
    if (channel == nullptr) return;
    const auto* first = static_cast<const std::uint8_t*>(data);
    channel->packets.push_back({std::vector<std::uint8_t>(first, first + bytes), 0});
    channel->queuedBytes += static_cast<std::size_t>(bytes);
    if (channel->queuedBytes > kMaxBacklogBytes) {
        // Whole samples, so that what stays is still read sample by sample.
        const std::size_t excess = channel->queuedBytes - kMaxBacklogBytes;
        Take(*channel, std::min(channel->queuedBytes, (excess + kBlockAlign - 1) / kBlockAlign * kBlockAlign),
             nullptr);
    }
}

void VoiceChat::Take(VoiceChannel& channel, std::size_t bytes, std::uint8_t* out) {
    std::size_t taken = 0;
    while (taken < bytes) {
        VoiceChannel::Packet& packet = channel.packets.front();
        const std::size_t take = std::min(bytes - taken, packet.bytes.size() - packet.consumed);
        if (out != nullptr) std::memcpy(out + taken, packet.bytes.data() + packet.consumed, take);
        taken += take;
        packet.consumed += static_cast<std::uint32_t>(take);
        if (packet.consumed == packet.bytes.size()) channel.packets.pop_front();
    }
    channel.queuedBytes -= taken;
}

std::uint32_t VoiceChat::QueuedBuffers(const VoiceChannel& channel) const {
    FAudioVoiceState state{};
    FAudioSourceVoice_GetState(channel.voice, &state, 0);
    return state.BuffersQueued;
}

void VoiceChat::Update() {
    for (auto& entry : m_channels) UpdateChannel(entry.second);
}

void VoiceChat::UpdateChannel(VoiceChannel& channel) {
    const std::uint32_t queued = QueuedBuffers(channel);
    if (queued == 0) {
        if (SubmitNext(channel)) {
            FAudioSourceVoice_Start(channel.voice, 0, FAUDIO_COMMIT_NOW);
        } else if (channel.started) {
            FAudioSourceVoice_Stop(channel.voice, 0, FAUDIO_COMMIT_NOW);
            channel.started = false;
        }
    } else if (queued == 1) {
        SubmitNext(channel);
    }
}

bool VoiceChat::SubmitNext(VoiceChannel& channel) {
    // Whole samples only: a byte that would split one waits for the rest of it.
    const std::size_t fill =
        std::min(channel.queuedBytes, VoiceChannel::kBufferBytes) / kBlockAlign * kBlockAlign;
    if (fill == 0) return false;
    Take(channel, fill, channel.back.data());
    FAudioBuffer buffer{};
    buffer.AudioBytes = static_cast<std::uint32_t>(fill);
    buffer.pAudioData = channel.back.data();
    if (FAudioSourceVoice_SubmitSourceBuffer(channel.voice, &buffer, nullptr) != 0) return false;
    std::swap(channel.front, channel.back);
    channel.started = true;
    return true;
}

}  // namespace mox

#include "mox/SteamVoiceChat.h"

#include "mox/Logger.h"

#include <SDL2/SDL.h>
#include <opus/opus.h>

#include <algorithm>
#include <cstring>

namespace mox {

namespace {

constexpr int kMaxOpusPacket = 400;

}  // namespace

SteamVoiceChat::~SteamVoiceChat() {
    CloseDevice();
    if (m_encoder != nullptr) {
        opus_encoder_destroy(m_encoder);
    }
}

void SteamVoiceChat::CloseDevice() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_device = 0;
    }
    m_captured.clear();
}

void SteamVoiceChat::StartRecording() {
    if (m_recording) {
        return;
    }
    m_recording = true;
    int error = OPUS_OK;
    if (m_encoder == nullptr) {
        m_encoder = opus_encoder_create(kCaptureRate, 1, OPUS_APPLICATION_VOIP, &error);
    }
    if (m_encoder == nullptr || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Logger::GetInstance()->OutputLog("mox::SteamVoiceChat::StartRecording",
                                         "no voice encoder or audio: %s", SDL_GetError());
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kCaptureRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(kFrameSamples);
    SDL_AudioSpec got{};
    m_device = SDL_OpenAudioDevice(nullptr, 1, &wanted, &got, 0);
    if (m_device == 0) {
        Logger::GetInstance()->OutputLog("mox::SteamVoiceChat::StartRecording", "no capture device: %s",
                                         SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(m_device, 0);
}

void SteamVoiceChat::StopRecording() {
    if (m_stopPending || !m_recording) {
        return;
    }
    m_stopPending = true;
    CloseDevice();
}

void SteamVoiceChat::OnRecordingStopped() {
    m_recording = false;
    m_stopPending = false;
}

void SteamVoiceChat::Update() {
    m_decoders.DropSilent(VoiceDecoders::Clock::now());
    if (!m_recording) {
        return;
    }
    if (m_stopPending) {
        OnRecordingStopped();
        return;
    }
    if (m_device == 0) {
        return;
    }
    std::int16_t samples[2048];
    Uint32 got = 0;
    while ((got = SDL_DequeueAudio(m_device, samples, sizeof samples)) > 0) {
        m_captured.insert(m_captured.end(), samples, samples + got / sizeof(std::int16_t));
    }
    // Whole frames into the record while they fit.
    m_voice.size = 0;
    std::size_t used = 0;
    while (m_captured.size() - used >= static_cast<std::size_t>(kFrameSamples) &&
           m_voice.size + 2 + kMaxOpusPacket <= sizeof m_voice.data) {
        unsigned char* packet = m_voice.data + m_voice.size + 2;
        const opus_int32 length =
            opus_encode(m_encoder, m_captured.data() + used, kFrameSamples, packet, kMaxOpusPacket);
        used += kFrameSamples;
        if (length <= 0) {
            continue;
        }
        m_voice.data[m_voice.size] = static_cast<std::uint8_t>(length & 0xFF);
        m_voice.data[m_voice.size + 1] = static_cast<std::uint8_t>(length >> 8);
        m_voice.size += 2 + static_cast<std::uint32_t>(length);
    }
    m_captured.erase(m_captured.begin(), m_captured.begin() + static_cast<std::ptrdiff_t>(used));
    if (m_voice.size > 0) {
        m_facade.NotifyEvent(kEventVoiceCaptured, &m_voice);
    }
}

void SteamVoiceChat::ForgetSender(CSteamID sender) { m_decoders.Forget(sender); }

bool SteamVoiceChat::DecompressVoice(CSteamID sender, PcmRecord& out, const VoiceRecord& in) {
    out.size = 0;
    const std::vector<std::int16_t> decoded = m_decoders.Decode(sender, in, VoiceDecoders::Clock::now());
    // From the capture rate to 11000 samples per second, linearly, as far as the record holds.
    const std::size_t room = sizeof out.data / sizeof(std::int16_t);
    std::size_t count = 0;
    for (; count < room && !decoded.empty(); ++count) {
        const double position = static_cast<double>(count) * kCaptureRate / kPcmRate;
        const std::size_t first = static_cast<std::size_t>(position);
        if (first + 1 >= decoded.size()) {
            break;
        }
        const double part = position - static_cast<double>(first);
        const double value = decoded[first] * (1.0 - part) + decoded[first + 1] * part;
        const std::int16_t sample = static_cast<std::int16_t>(value);
        std::memcpy(out.data + count * sizeof sample, &sample, sizeof sample);
    }
    out.size = static_cast<std::uint32_t>(count * sizeof(std::int16_t));
    return out.size > 0;
}

}  // namespace mox

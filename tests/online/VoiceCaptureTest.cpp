// Voice capture through SDL's disk capture driver: a tone fed in as the microphone arrives as event 11
// pieces whose decompressed PCM (16-bit, 11000 samples per second) follows the tone.
#include "OnlineTestSupport.h"
#include "mox/SteamFacade.h"
#include "mox/VoiceDecoders.h"

#include <opus/opus.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr double kTone = 440.0;
constexpr double kPi = 3.14159265358979323846;

std::vector<double> Tone(int rate, int count, double pitch = kTone) {
    std::vector<double> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        samples[static_cast<std::size_t>(i)] = 8000.0 * std::sin(2.0 * kPi * pitch * i / rate);
    }
    return samples;
}

// The best normalised correlation of got with the tone over lags of up to one period and a bit.
double BestCorrelation(const std::vector<double>& got, std::size_t start, std::size_t length,
                       double pitch = kTone) {
    const std::vector<double> tone =
        Tone(mox::SteamVoiceChat::kPcmRate, static_cast<int>(start + length + 64), pitch);
    double best = -1.0;
    for (std::size_t lag = 0; lag < 40; ++lag) {
        double dot = 0.0, a = 0.0, b = 0.0;
        for (std::size_t i = 0; i < length; ++i) {
            const double x = got[start + i];
            const double y = tone[start + i + lag];
            dot += x * y;
            a += x * x;
            b += y * y;
        }
        if (a > 0.0 && b > 0.0) {
            best = std::max(best, dot / std::sqrt(a * b));
        }
    }
    return best;
}

void AppendSamples(const mox::PcmRecord& record, std::vector<double>& pcm) {
    ASSERT_EQ(record.size % 2, 0u);
    for (std::uint32_t i = 0; i < record.size; i += 2) {
        std::int16_t sample;
        std::memcpy(&sample, record.data + i, sizeof sample);
        pcm.push_back(sample);
    }
}

// A tone as voice records of three 20 ms Opus packets each, as the capture makes them.
std::vector<mox::VoiceRecord> VoiceOf(double pitch, int seconds) {
    constexpr int kRate = mox::SteamVoiceChat::kCaptureRate;
    constexpr int kFrame = mox::SteamVoiceChat::kFrameSamples;
    int error = OPUS_OK;
    OpusEncoder* encoder = opus_encoder_create(kRate, 1, OPUS_APPLICATION_VOIP, &error);
    std::vector<mox::VoiceRecord> records;
    const std::vector<double> tone = Tone(kRate, kRate * seconds, pitch);
    std::int16_t frame[kFrame];
    for (std::size_t at = 0; at + 3 * kFrame <= tone.size();) {
        mox::VoiceRecord record;
        for (int n = 0; n < 3; ++n, at += kFrame) {
            for (int i = 0; i < kFrame; ++i) frame[i] = static_cast<std::int16_t>(tone[at + std::size_t(i)]);
            unsigned char* packet = record.data + record.size + 2;
            const int length = opus_encode(encoder, frame, kFrame, packet, 300);
            record.data[record.size] = static_cast<std::uint8_t>(length & 0xFF);
            record.data[record.size + 1] = static_cast<std::uint8_t>(length >> 8);
            record.size += 2 + static_cast<std::uint32_t>(length);
        }
        records.push_back(record);
    }
    opus_encoder_destroy(encoder);
    return records;
}

// Two people talking at once: their records come in turn, and each decodes to its own tone.
TEST(VoiceCaptureTest, TwoSendersAtOnceEachDecompressToTheirOwnVoice) {
    onlinetest::RunLog log;
    testsupport::ScratchDir scratch;
    mox::SteamFacade steam((scratch.Path() / "no-account.conf").string());
    ASSERT_EQ(steam.Init(), "");
    const struct {
        mox::CSteamID id;
        double pitch;
    } senders[] = {{11, 440.0}, {12, 620.0}};
    std::vector<mox::VoiceRecord> records[2] = {VoiceOf(senders[0].pitch, 2), VoiceOf(senders[1].pitch, 2)};
    std::vector<double> pcm[2];
    for (std::size_t n = 0; n < records[0].size(); ++n) {
        for (int who = 0; who < 2; ++who) {
            mox::PcmRecord out;
            ASSERT_TRUE(steam.DecompressVoice(senders[who].id, out, records[who][n]));
            AppendSamples(out, pcm[who]);
        }
    }
    for (int who = 0; who < 2; ++who) {
        SCOPED_TRACE("sender " + std::to_string(senders[who].id));
        ASSERT_GE(pcm[who].size(), 11000u);
        EXPECT_GT(BestCorrelation(pcm[who], 2000, 6000, senders[who].pitch), 0.9);
    }
    steam.Shutdown();
}

// The streams are bounded: the least recently heard sender gives way, a silent one is dropped, and
// one that left is forgotten; a dropped sender that talks again gets a fresh stream.
TEST(VoiceCaptureTest, DecoderStreamsAreBoundedAndDroppedAfterSilenceOrLeaving) {
    using Decoders = mox::VoiceDecoders;
    Decoders decoders(mox::SteamVoiceChat::kCaptureRate, mox::SteamVoiceChat::kFrameSamples * 6);
    const mox::VoiceRecord piece = VoiceOf(kTone, 1).front();
    const Decoders::Clock::time_point start = Decoders::Clock::now();
    for (mox::CSteamID id = 1; id <= Decoders::kMaxSenders + 1; ++id) {
        EXPECT_FALSE(decoders.Decode(id, piece, start + std::chrono::milliseconds(id)).empty());
    }
    EXPECT_EQ(decoders.Count(), Decoders::kMaxSenders);
    decoders.Forget(2);
    EXPECT_EQ(decoders.Count(), Decoders::kMaxSenders - 1);
    const Decoders::Clock::time_point later = start + Decoders::kSilence + std::chrono::milliseconds(100);
    EXPECT_FALSE(decoders.Decode(5, piece, later).empty());
    decoders.DropSilent(later);
    EXPECT_EQ(decoders.Count(), 1u);
    decoders.DropSilent(later + Decoders::kSilence + std::chrono::milliseconds(1));
    EXPECT_EQ(decoders.Count(), 0u);
}

TEST(VoiceCaptureTest, ACapturedToneArrivesInPiecesAndDecompressesToTheTone) {
    onlinetest::RunLog log;
    testsupport::ScratchDir scratch;
    std::string input;
    for (double sample : Tone(mox::SteamVoiceChat::kCaptureRate, mox::SteamVoiceChat::kCaptureRate * 2)) {
        const std::int16_t value = static_cast<std::int16_t>(sample);
        input.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    scratch.Write("microphone.raw", input);
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string previousDriver = driver != nullptr ? driver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (scratch.Path() / "microphone.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (scratch.Path() / "speaker.raw").c_str(), 1);

    mox::SteamFacade steam((scratch.Path() / "no-account.conf").string());
    ASSERT_EQ(steam.Init(), "");
    std::vector<mox::VoiceRecord> pieces;
    mox::Listener listener;
    steam.GetEventDispatcher()->Attach(mox::kEventVoiceCaptured, &listener, [&pieces](void* data) {
        pieces.push_back(*static_cast<mox::VoiceRecord*>(data));
    });
    steam.SetVoiceRecording(true);
    EXPECT_TRUE(steam.IsVoiceRecording());
    std::vector<double> pcm;
    for (int frame = 0; frame < 1000 && pcm.size() < 11000; ++frame) {
        steam.Update();
        for (const mox::VoiceRecord& piece : pieces) {
            EXPECT_GT(piece.size, 0u);
            EXPECT_LE(piece.size, sizeof piece.data);
            mox::PcmRecord out;
            ASSERT_TRUE(steam.DecompressVoice(7, out, piece));
            AppendSamples(out, pcm);
        }
        pieces.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(pcm.size(), 11000u);
    EXPECT_GT(BestCorrelation(pcm, 2000, 6000), 0.9);

    steam.SetVoiceRecording(false);
    steam.Update();
    EXPECT_FALSE(steam.IsVoiceRecording());
    steam.SetVoiceRecording(true);
    EXPECT_TRUE(steam.IsVoiceRecording());
    steam.Shutdown();
    unsetenv("SDL_DISKAUDIOFILEIN");
    unsetenv("SDL_DISKAUDIOFILE");
    driver != nullptr ? setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
}

TEST(VoiceCaptureTest, ARecordThatIsNoVoiceDecompressesToNothing) {
    onlinetest::RunLog log;
    testsupport::ScratchDir scratch;
    mox::SteamFacade steam((scratch.Path() / "no-account.conf").string());
    ASSERT_EQ(steam.Init(), "");
    mox::VoiceRecord noise;
    noise.size = 5000;  // more than the record holds
    std::memset(noise.data, 0xFF, sizeof noise.data);
    mox::PcmRecord out;
    EXPECT_FALSE(steam.DecompressVoice(7, out, noise));
    EXPECT_EQ(out.size, 0u);
    mox::VoiceRecord empty;
    EXPECT_FALSE(steam.DecompressVoice(7, out, empty));
}

}  // namespace

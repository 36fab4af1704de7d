// Voice capture through SDL's disk capture driver: a tone fed in as the microphone arrives as event 11
// pieces whose decompressed PCM (16-bit, 11000 samples per second) follows the tone.
#include "OnlineTestSupport.h"
#include "mox/SteamFacade.h"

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

std::vector<double> Tone(int rate, int count) {
    std::vector<double> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        samples[static_cast<std::size_t>(i)] = 8000.0 * std::sin(2.0 * kPi * kTone * i / rate);
    }
    return samples;
}

// The best normalised correlation of got with the tone over lags of up to one period and a bit.
double BestCorrelation(const std::vector<double>& got, std::size_t start, std::size_t length) {
    const std::vector<double> tone =
        Tone(mox::SteamVoiceChat::kPcmRate, static_cast<int>(start + length + 64));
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
            ASSERT_TRUE(steam.DecompressVoice(out, piece));
            ASSERT_EQ(out.size % 2, 0u);
            for (std::uint32_t i = 0; i < out.size; i += 2) {
                std::int16_t sample;
                std::memcpy(&sample, out.data + i, sizeof sample);
                pcm.push_back(sample);
            }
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
    EXPECT_FALSE(steam.DecompressVoice(out, noise));
    EXPECT_EQ(out.size, 0u);
    mox::VoiceRecord empty;
    EXPECT_FALSE(steam.DecompressVoice(out, empty));
}

}  // namespace

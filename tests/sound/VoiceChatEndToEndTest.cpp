// Voice chat end to end in one process: alice's microphone is SDL's disk capture driver reading a
// 440 Hz tone; her captured pieces go as voice messages through the hub to bob, whose sound manager
// plays them on the disk output driver. What bob's output holds follows the tone, and bob's talk
// timer shows alice speaking while she talks and not a quarter second after.
#include "SoundTestSupport.h"
#include "VoiceHub.h"

#include "QzSoundManagerAL.h"
#include "mox/AudioDevice.h"
#include "mox/Logger.h"
#include "net/GameNetworkDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace soundtest;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTone = 440.0;
constexpr int kOutputRate = 48000;  // the disk driver's output: 32-bit float stereo

// The best normalised correlation of out[from, from + count) with the tone, over one period of lags.
double ToneCorrelation(const std::vector<float>& out, size_t from, size_t count, double hertz) {
    double best = -1.0;
    const int period = static_cast<int>(kOutputRate / hertz) + 1;
    for (int lag = 0; lag < period; ++lag) {
        double dot = 0.0, a = 0.0, b = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const double x = out[from + i];
            const double y = std::sin(2.0 * kPi * hertz * static_cast<double>(i + lag) / kOutputRate);
            dot += x * y;
            a += x * x;
            b += y * y;
        }
        if (a > 0.0) best = std::max(best, dot / std::sqrt(a * b));
    }
    return best;
}

TEST(VoiceChatEndToEndTest, WhatAliceSaysBobsSpeakerPlaysAndBobSeesHerTalking) {
    BankFolder banks;
    WorkingFolder folder(banks.Root());
    mox::Logger log((banks.Root() / "run.log").c_str());
    WriteBytes("microphone.raw",
               ToneBytes(kTone, mox::SteamVoiceChat::kCaptureRate, 4 * mox::SteamVoiceChat::kCaptureRate));
    const std::string speaker = (banks.Root() / "speaker.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (banks.Root() / "microphone.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", speaker.c_str(), 1);
    {
        voicetest::VoiceHub hub;
        const std::string noAccount = (banks.Root() / "no-account.conf").string();
        voicetest::HubFacade alice(hub, 100, noAccount), bob(hub, 200, noAccount);
        alice.realCodec = bob.realCodec = true;
        ASSERT_EQ(alice.Init(), "");
        ASSERT_EQ(bob.Init(), "");
        CGameNetworkDatabase aliceRoom, bobRoom;
        for (CGameNetworkDatabase* room : {&aliceRoom, &bobRoom}) {
            room->Session.Slot[0].State = room->Session.Slot[1].State = CGameMemberSlot::kStatePresent;
            room->Session.Slot[0].MemberID = 100;
            room->Session.Slot[1].MemberID = 200;
        }
        QZW::Win::CQzSoundManagerAL bobSound;
        bobSound.Init(nullptr);
        std::uint32_t now = 0;
        CGameWinVoiceChatManager aliceVoice(alice, aliceRoom, nullptr, [&now] { return now; });
        CGameWinVoiceChatManager bobVoice(bob, bobRoom, &bobSound, [&now] { return now; });
        hub.managers = {{100, &aliceVoice}, {200, &bobVoice}};

        const auto frame = [&] {
            alice.Update();
            hub.Deliver();
            now += 10;
            aliceVoice.Update();
            bobVoice.Update();
            bobSound.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        aliceVoice.SetVoiceChatEnable(true);
        const uintmax_t before = std::filesystem::file_size(speaker);
        bool heard = false;
        for (int i = 0; i < 1000 && !heard; ++i) {
            frame();
            heard = bobVoice.IsTalking(100);
        }
        ASSERT_TRUE(heard) << "no voice of alice reached bob";
        // Two seconds of bob's output after the voice came.
        const uintmax_t wanted = before + 2 * kOutputRate * 2 * sizeof(float);
        for (int i = 0; i < 2000 && std::filesystem::file_size(speaker) < wanted; ++i) {
            frame();
            EXPECT_TRUE(bobVoice.IsTalking(100));
        }
        EXPECT_FALSE(bobVoice.IsTalking(200));

        aliceVoice.SetVoiceChatEnable(false);
        for (int i = 0; i < 5; ++i) frame();
        hub.Deliver();
        now += CGameWinVoiceChatManager::kTalkTimeMs;
        bobVoice.Update();
        EXPECT_FALSE(bobVoice.IsTalking(100)) << "a quarter second after the last piece";
        bobSound.Term();
        alice.Shutdown();
        bob.Shutdown();
    }
    unsetenv("SDL_DISKAUDIOFILEIN");
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::vector<float> out = DiskOutputLeft(speaker);
    size_t start = 0;
    while (start < out.size() && std::fabs(out[start]) < 0.01) ++start;
    ASSERT_LT(start + kOutputRate, out.size()) << "bob's speaker played no second of voice";
    // Tenth-second windows over the second after the start: the tone, not the same tone at another
    // speed.
    int matching = 0, windows = 0;
    for (size_t from = start + kOutputRate / 10; from + kOutputRate / 10 <= start + kOutputRate;
         from += kOutputRate / 10, ++windows) {
        const double tone = ToneCorrelation(out, from, kOutputRate / 10, kTone);
        const double twice = ToneCorrelation(out, from, kOutputRate / 10, 2 * kTone);
        if (tone > 0.8 && twice < 0.5) ++matching;
    }
    EXPECT_GE(matching, windows * 3 / 4) << matching << " of " << windows << " windows follow the tone";
}

}  // namespace

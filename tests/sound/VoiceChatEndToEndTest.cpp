// Voice chat end to end in one process: alice's microphone is SDL's disk capture driver reading a
// 440 Hz tone; her captured pieces go as voice messages through the hub to bob, whose sound manager
// plays them on the disk output driver. What bob's output holds follows the tone, and bob's talk
// timer shows alice speaking while she talks and not a quarter second after.
#include "SoundTestSupport.h"
#include "ToneMatch.h"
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

constexpr double kTone = 440.0;
constexpr int kOutputRate = 48000;  // the disk driver's output: 32-bit float stereo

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
    const tonematch::Windows windows = tonematch::SecondAfterOnset(out, kTone, kOutputRate);
    ASSERT_GT(windows.total, 0) << "bob's speaker played no second of voice";
    EXPECT_GE(windows.matching, windows.total * 3 / 4)
        << windows.matching << " of " << windows.total << " windows follow the tone";
}

}  // namespace

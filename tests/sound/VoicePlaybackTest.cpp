// Voice playback on the audio device's output: submitted voice (16-bit mono at the voice rate) plays
// in order and at its own speed, split across the two buffers without losing a byte, stops when the
// queue runs dry and starts again with the next packet; a voice that cannot be made drops its packet
// and leaves the next update unharmed. The headset follows its probe every 25th update.
#include "SoundTestSupport.h"

#include "QzSoundManagerAL.h"
#include "mox/AudioDevice.h"
#include "mox/Headset.h"
#include "mox/VoiceChat.h"

#include <FAudio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace soundtest;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kOutputRate = 48000;  // the disk driver's output: 32-bit float stereo
constexpr int kSegmentSamples = mox::kVoicePcmRate / 4;
constexpr float kSilence = 0.01f;

std::vector<uint8_t> VoiceTone(double hertz, int count) {
    return ToneBytes(hertz, mox::kVoicePcmRate, count);
}

// The power of one frequency in samples [from, from + count) (Goertzel).
double Power(const std::vector<float>& samples, size_t from, size_t count, double hertz) {
    const double coefficient = 2.0 * std::cos(2.0 * kPi * hertz / kOutputRate);
    double previous = 0.0, older = 0.0;
    for (size_t i = from; i < from + count && i < samples.size(); ++i) {
        const double current = samples[i] + coefficient * previous - older;
        older = previous;
        previous = current;
    }
    return previous * previous + older * older - coefficient * previous * older;
}

// The index of the loudest of the frequencies in the window.
size_t Dominant(const std::vector<float>& samples, size_t from, size_t count,
                const std::vector<double>& hertz) {
    size_t best = 0;
    for (size_t i = 1; i < hertz.size(); ++i) {
        if (Power(samples, from, count, hertz[i]) > Power(samples, from, count, hertz[best])) best = i;
    }
    return best;
}

size_t FirstSound(const std::vector<float>& samples, size_t from) {
    while (from < samples.size() && std::fabs(samples[from]) < kSilence) ++from;
    return from;
}

float PeakOf(const std::vector<float>& samples, size_t from, size_t count) {
    float peak = 0.0f;
    for (size_t i = from; i < from + count && i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

class VoicePlaybackTest : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("SDL_DISKAUDIOFILE");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::string Output() const { return (m_banks.Root() / "speaker.raw").string(); }
    // Frames until the output file holds at least seconds of sound after sample from.
    bool PlayUntil(mox::AudioDevice& device, size_t from, double seconds) {
        const uintmax_t wanted = (from + static_cast<uintmax_t>(seconds * kOutputRate)) * 2 * sizeof(float);
        return RunFramesUntil(&device, [&] { return std::filesystem::file_size(Output()) > wanted; });
    }

    BankFolder m_banks;
};

TEST_F(VoicePlaybackTest, SubmittedPacketsPlayInOrderAtTheVoiceRateAcrossBothBuffers) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", Output().c_str(), 1);
    mox::AudioDevice device;
    EXPECT_FALSE(device.SubmitVoice(7, "ab", 2)) << "nothing is taken before Init";
    ASSERT_TRUE(m_banks.Init(device));

    // Five quarter-second tones, 27500 bytes: more than one buffer. The packets cut through samples
    // and tones, one of them only 3 bytes long.
    const std::vector<double> tones = {300, 450, 600, 750, 900};
    std::vector<uint8_t> stream;
    for (double hertz : tones) {
        const std::vector<uint8_t> tone = VoiceTone(hertz, kSegmentSamples);
        stream.insert(stream.end(), tone.begin(), tone.end());
    }
    const size_t cuts[] = {5001, 17000, 3, stream.size() - 22004};
    RunFrames(&device, 100);
    const size_t before = DiskOutputLeft(Output()).size();
    size_t at = 0;
    for (size_t cut : cuts) {
        ASSERT_TRUE(device.SubmitVoice(7, stream.data() + at, static_cast<int>(cut)));
        at += cut;
    }
    ASSERT_EQ(at, stream.size());
    // The peer's channel is made and started in the same update as its first packet; the next
    // update queues the second buffer behind it.
    device.Update();
    const mox::VoiceChannel* channel = device.GetVoiceChat()->FindChannel(7);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->started);
    EXPECT_EQ(device.GetVoiceChat()->QueuedBuffers(*channel), 1u);
    device.Update();
    EXPECT_EQ(device.GetVoiceChat()->QueuedBuffers(*channel), 2u);
    EXPECT_EQ(channel->queuedBytes, 0u);

    ASSERT_TRUE(PlayUntil(device, before, 2.0));
    std::vector<float> out = DiskOutputLeft(Output());
    const size_t start = FirstSound(out, before);
    ASSERT_LT(start, out.size()) << "no voice reached the output";
    const size_t segment = kOutputRate / 4;
    for (size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(Dominant(out, start + i * segment + segment / 5, segment * 3 / 5, tones), i)
            << "quarter " << i << " of the voice";
    }
    // It ends when the submitted second and a quarter has played, and the channel stops.
    EXPECT_LT(PeakOf(out, start + 5 * segment + segment / 5, segment), kSilence);
    RunFrames(&device, 50);
    EXPECT_FALSE(channel->started);

    // The next packet starts it again.
    const std::vector<uint8_t> again = VoiceTone(450, kSegmentSamples);
    const size_t silentUntil = out.size();
    ASSERT_TRUE(device.SubmitVoice(7, again.data(), static_cast<int>(again.size())));
    device.Update();
    EXPECT_TRUE(channel->started);
    ASSERT_TRUE(PlayUntil(device, silentUntil, 0.6));
    out = DiskOutputLeft(Output());
    const size_t restart = FirstSound(out, silentUntil);
    ASSERT_LT(restart, out.size()) << "the channel did not start again";
    EXPECT_EQ(Dominant(out, restart + segment / 5, segment * 3 / 5, tones), 1u);
    EXPECT_EQ(device.GetVoiceChat()->GetChannelCount(), 1u);
    device.Term();
    EXPECT_FALSE(device.SubmitVoice(7, again.data(), 2));
}

// Its voices fail to be made while told so.
class FailingVoiceChat : public mox::VoiceChat {
public:
    bool fail = true;

protected:
    FAudioSourceVoice* CreateSourceVoice() override {
        return fail ? nullptr : VoiceChat::CreateSourceVoice();
    }
};

// FAudio with its mastering voice on SDL's dummy driver, for a voice chat of the test's own.
class VoiceChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FAudioCreate(&m_audio, 0, FAUDIO_DEFAULT_PROCESSOR), 0u);
        ASSERT_EQ(FAudio_CreateMasteringVoice(m_audio, &m_master, FAUDIO_DEFAULT_CHANNELS,
                                              FAUDIO_DEFAULT_SAMPLERATE, 0, 0, nullptr),
                  0u);
    }
    void TearDown() override {
        if (m_master != nullptr) FAudioVoice_DestroyVoice(m_master);
        if (m_audio != nullptr) FAudio_Release(m_audio);
    }

    FAudio* m_audio = nullptr;
    FAudioMasteringVoice* m_master = nullptr;
};

TEST_F(VoiceChatTest, AVoiceThatCannotBeMadeDropsItsPacketAndTheNextOneTriesAgain) {
    FailingVoiceChat voice;
    ASSERT_TRUE(voice.Init(m_audio));
    const std::vector<uint8_t> tone = VoiceTone(300, 1000);
    voice.Submit(3, tone.data(), static_cast<int>(tone.size()));
    EXPECT_EQ(voice.FindChannel(3), nullptr);
    EXPECT_EQ(voice.GetChannel(3), nullptr);
    voice.Update();
    voice.Update();

    voice.fail = false;
    voice.Submit(3, tone.data(), static_cast<int>(tone.size()));
    voice.Submit(4, nullptr, 10);
    voice.Submit(4, tone.data(), 0);
    EXPECT_EQ(voice.GetChannelCount(), 1u) << "empty packets make no channel";
    voice.Update();
    const mox::VoiceChannel* channel = voice.FindChannel(3);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->started);
    EXPECT_EQ(channel->queuedBytes, 0u);
    // Term destroys the voices while the mastering voice still exists.
    voice.Term();
    EXPECT_EQ(voice.GetChannelCount(), 0u);
    voice.Update();
}

TEST_F(VoiceChatTest, AFloodingPeerKeepsOnlyItsNewestTwoSeconds) {
    mox::VoiceChat voice;
    ASSERT_TRUE(voice.Init(m_audio));
    // Five seconds and a byte, in packets of 3001 bytes; each byte tells its place.
    std::vector<uint8_t> stream(5 * mox::VoiceChannel::kBufferBytes + 1);
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i % 251);
    for (size_t at = 0; at < stream.size(); at += 3001) {
        voice.Submit(5, stream.data() + at, static_cast<int>(std::min<size_t>(3001, stream.size() - at)));
        EXPECT_LE(voice.FindChannel(5)->queuedBytes, mox::VoiceChat::kMaxBacklogBytes);
    }
    const mox::VoiceChannel& channel = *voice.FindChannel(5);
    EXPECT_EQ(channel.queuedBytes, mox::VoiceChat::kMaxBacklogBytes - 1) << "whole samples dropped";
    voice.Update();
    // The first buffer played is the second before last, from a sample's first byte.
    const size_t first = stream.size() - channel.queuedBytes - mox::VoiceChannel::kBufferBytes;
    EXPECT_EQ(first % 2, 0u);
    EXPECT_TRUE(std::equal(channel.front.begin(), channel.front.end(), stream.begin() + first));
}

TEST(HeadsetTest, ThePresenceFollowsTheProbeEvery25thUpdate) {
    bool device = true;
    int probes = 0;
    mox::Headset headset([&] {
        ++probes;
        return device;
    });
    ASSERT_TRUE(headset.Init());
    // update number -> the capture device's presence before it, and the answer after it
    const struct {
        int update;
        bool device, present;
    } steps[] = {{1, true, false},  {24, true, false},  {25, true, true},  {26, false, true},
                 {49, false, true}, {50, false, false}, {74, true, false}, {75, true, true}};
    int done = 0;
    for (const auto& step : steps) {
        device = step.device;
        while (done < step.update) {
            headset.Update();
            ++done;
        }
        EXPECT_EQ(headset.IsPresent(), step.present) << "update " << step.update;
    }
    EXPECT_EQ(probes, 3);
    headset.Term();
    for (int i = 0; i < 50; ++i) headset.Update();
    EXPECT_EQ(probes, 3) << "no probe after Term";
}

TEST(SoundManagerHeadsetTest, TheManagerAnswersTheHeadsetAfterItsProbeAndPlaysVoice) {
    BankFolder banks;
    WorkingFolder folder(banks.Root());
    struct Case {
        const char* name;
        mox::Headset::Probe probe;
        bool present;
    };
    // SDL's dummy driver lists one capture device.
    const Case cases[] = {{"SDL's capture devices", {}, true},
                          {"no capture device", [] { return false; }, false}};
    for (const Case& c : cases) {
        QZW::Win::CQzSoundManagerAL manager(c.probe);
        manager.Init(nullptr);
        EXPECT_FALSE(manager.IsHeadsetPresent()) << c.name;
        for (int i = 0; i < mox::Headset::kProbeInterval; ++i) manager.Update();
        EXPECT_EQ(manager.IsHeadsetPresent(), c.present) << c.name;
        const std::vector<uint8_t> tone = VoiceTone(300, 100);
        manager.SubmitVoice(9, tone.data(), static_cast<int>(tone.size()));
        manager.Update();
        const mox::VoiceChannel* channel = manager.GetAudioDevice()->GetVoiceChat()->FindChannel(9);
        ASSERT_NE(channel, nullptr) << c.name;
        EXPECT_TRUE(channel->started) << c.name;
        manager.BeginVoiceChat();
        manager.EndVoiceChat();
        manager.Term();
        EXPECT_FALSE(manager.IsHeadsetPresent()) << c.name;
    }
}

}  // namespace

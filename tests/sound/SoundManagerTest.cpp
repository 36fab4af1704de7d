// The sound manager on the four files below USRDIR/sound/ of the working folder: cue names from
// paths, effects and music through the audio device, volumes x 255, the start-up failure.
#include "SoundTestSupport.h"

#include "QzSoundManagerAL.h"
#include "mox/AudioDevice.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <unistd.h>

using QZW::Win::CQzSoundManagerAL;
using namespace soundtest;

namespace {

// Each test gets a new fixture, and so its own bank copy and a freshly started manager.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_manager.Init(nullptr); }

    BankFolder m_banks;
    // The member order matters: the banks are copied, then their folder is entered, and only then
    // is the manager made. Destruction runs backwards, so the manager goes while the folder is
    // still current.
    WorkingFolder m_folder{m_banks.Root()};
    CQzSoundManagerAL m_manager;
};

// The name runs from after the last slash to the last dot behind it. So title.v2.wav keeps its
// inner dot, and the dot in a.b/c belongs to the folder and cuts nothing. A path with no name, or
// a null one, gives an empty cue.
TEST(SoundManagerNamesTest, CueNamesComeFromFilePaths) {
    const struct {
        const char* path;
        const char* cue;
    } cases[] = {
        {"se/jump.wav", "jump"}, {"jump.wav", "jump"}, {"jump", "jump"}, {"bgm/title.v2.wav", "title.v2"},
        {"a.b/c", "c"},          {"dir/", ""},         {".wav", ""},     {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CQzSoundManagerAL::CueName(c.path), c.cue) << c.path;
    EXPECT_EQ(CQzSoundManagerAL::CueName(nullptr), "");
}

// 0.999 x 255 is 254.745 and gives 254, so nothing is rounded up. 16777216 x 255 is beyond INT_MAX
// and stops there. NaN and values too large for an int need their own handling, since converting
// them directly is undefined in C++.
TEST(SoundManagerNamesTest, VolumesScaleBy255TowardZeroAndSaturate) {
    const struct {
        float volume;
        int scaled;
    } cases[] = {{1.0f, 255},  {0.5f, 127}, {0.0f, 0}, {-1.0f, 0}, {NAN, 0}, {16777216.0f, INT_MAX},
                 {0.999f, 254}};
    for (const auto& c : cases) EXPECT_EQ(CQzSoundManagerAL::ScaleVolume(c.volume), c.scaled) << c.volume;
}

// Only the name counts, so a path and a bare name give the same index. 0xFFFF marks an unknown
// name, because 0 is a real cue, kToneShort.
TEST_F(SoundManagerTest, LoadWavAnswersTheCueIndexOfThePathsName) {
    EXPECT_TRUE(m_manager.IsReady());
    EXPECT_EQ(m_manager.LoadWav("se/tone_short.wav"), kToneShort);
    EXPECT_EQ(m_manager.LoadWav("tone_short"), kToneShort);
    EXPECT_EQ(m_manager.LoadWav("bgm/bgm_loop.wav"), kBgmLoop);
    EXPECT_EQ(m_manager.LoadWav("se/unknown.wav"), 0xFFFF);
    EXPECT_EQ(m_manager.LoadMp3("bgm/bgm_loop.mp3"), 0);
}

TEST_F(SoundManagerTest, EffectsPlayByIndexAndEnd) {
    const int id = m_manager.PlaySE(kToneShort, 0, 1.0f);
    ASSERT_NE(id, -1);
    EXPECT_FALSE(m_manager.IsEndSE(id));
    mox::AudioDevice* device = m_manager.GetAudioDevice();
    // The cue is not looped, so it ends by itself once enough frames have run.
    EXPECT_TRUE(RunFramesUntil(device, [&] { return m_manager.IsEndSE(id); }));

    const int channelled = m_manager.PlaySEChannel(3, kToneLong, 0, 1.0f);
    ASSERT_NE(channelled, -1);
    m_manager.PauseSE(channelled);
    m_manager.ResumeSE(channelled);
    m_manager.StopSE(channelled);
    // A stop shows at once, with no Update in between.
    EXPECT_TRUE(m_manager.IsEndSE(channelled));

    const int a = m_manager.PlaySEVolume(kToneLong, 0.5f);
    const int b = m_manager.PlaySE(kSeLoop, 0, 1.0f);
    m_manager.StopAllSE();
    EXPECT_TRUE(m_manager.IsEndSE(a));
    EXPECT_TRUE(m_manager.IsEndSE(b));

    // The index LoadWav gives for an unknown name starts nothing, and the resulting -1 counts as
    // ended, so a caller waiting for the end does not hang.
    EXPECT_EQ(m_manager.PlaySE(0xFFFF, 0, 1.0f), -1);
    EXPECT_TRUE(m_manager.IsEndSE(-1));
}

// IsEndBGM is true while music is held and false when none is, the reverse of IsEndSE.
TEST_F(SoundManagerTest, MusicIsHeldUntilStoppedOrEnded) {
    EXPECT_FALSE(m_manager.IsEndBGM());
    m_manager.PlayBGMFile("bgm/bgm_loop.wav", true, 0.5f);
    EXPECT_TRUE(m_manager.IsEndBGM());
    EXPECT_EQ(m_manager.GetBGMVolume(), 127);
    m_manager.PlayBGM("bgm_loop", 1.0f);
    // Starting music while other music is held replaces it: one live cue remains, not two.
    EXPECT_EQ(m_manager.GetAudioDevice()->GetLiveCueCount(), 1u);
    m_manager.PauseBGM();
    m_manager.ResumeBGM();
    m_manager.StopBGM();
    EXPECT_FALSE(m_manager.IsEndBGM());

    m_manager.PlayBGMFile("bgm/bgm_once.wav", false, 1.0f);
    EXPECT_TRUE(m_manager.IsEndBGM());
    EXPECT_TRUE(RunFramesUntil(m_manager.GetAudioDevice(), [&] { return !m_manager.IsEndBGM(); }));
}

// The effects and music levels are multiplied by the master level before scaling: 0.5 x 0.5 x 255
// is 63.75, answered as 63. The master's own answer does not move with a category.
TEST_F(SoundManagerTest, VolumesAnswerTheEffectiveLevelTimes255) {
    m_manager.SetSEVolume(0.5f);
    EXPECT_EQ(m_manager.GetSEVolume(), 127);
    EXPECT_EQ(m_manager.GetMasterVolume(), 255);
    m_manager.SetMasterVolume(0.5f);
    EXPECT_EQ(m_manager.GetSEVolume(), 63);
    EXPECT_EQ(m_manager.GetBGMVolume(), 127);
    m_manager.SetMasterVolume(1.0f);
    m_manager.SetBGMVolume(16777216.0f);
    EXPECT_EQ(m_manager.GetBGMVolume(), INT_MAX);
}

// An effect id from before Term counts as ended afterwards, and a second Term must do no harm.
TEST_F(SoundManagerTest, TermEndsEverythingAndAnswersNeutrally) {
    m_manager.PlayBGM("bgm_loop", 1.0f);
    const int id = m_manager.PlaySE(kToneLong, 0, 1.0f);
    m_manager.Update();
    m_manager.Term();
    EXPECT_FALSE(m_manager.IsReady());
    EXPECT_EQ(m_manager.GetAudioDevice(), nullptr);
    EXPECT_TRUE(m_manager.IsEndSE(id));
    EXPECT_FALSE(m_manager.IsEndBGM());
    EXPECT_EQ(m_manager.PlaySE(kToneShort, 0, 1.0f), -1);
    EXPECT_FALSE(m_manager.IsHeadsetPresent());
    m_manager.Term();
}

// The folder has no USRDIR/sound. Init reports this by throwing the int 1, so a handler for
// std::exception would not catch it.
TEST(SoundManagerStartTest, WithoutTheSoundFilesInitThrowsOne) {
    testsupport::ScratchDir empty;
    WorkingFolder folder(empty.Path());
    CQzSoundManagerAL manager;
    try {
        manager.Init(nullptr);
        ADD_FAILURE() << "Init did not throw";
    } catch (int code) {
        EXPECT_EQ(code, 1);
    }
    EXPECT_FALSE(manager.IsReady());
}

}  // namespace

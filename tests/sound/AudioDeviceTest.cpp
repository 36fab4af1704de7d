// The audio device on FAudio's sound engine with the test banks: cues that end, loop, pause, stop
// and meet their instance limits; stop reports queued from the engine's threads and handled on the
// main thread; volumes; start-up with missing or damaged files.
#include "SoundTestSupport.h"

#include "mox/AudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using mox::AudioDevice;
using namespace soundtest;

namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
    // The assertion ends a test here when the banks do not load, so the bodies below can rely on a
    // ready device.
    void SetUp() override { ASSERT_TRUE(m_banks.Init(m_device)); }

    // Declared before the device, so the device is destroyed first, while the bank folder still
    // exists.
    BankFolder m_banks;
    AudioDevice m_device;
};

TEST_F(AudioDeviceTest, FindsTheCategoriesAndTheCuesByName) {
    EXPECT_NE(m_device.GetSECategory(), AudioDevice::kInvalidCategory);
    EXPECT_NE(m_device.GetBGMCategory(), AudioDevice::kInvalidCategory);
    EXPECT_NE(m_device.GetSECategory(), m_device.GetBGMCategory());
    // Names must match exactly, including case: "tone_short" is found and "Tone_Short" is not.
    EXPECT_EQ(m_device.GetCueIndex("tone_short"), kToneShort);
    EXPECT_EQ(m_device.GetCueIndex("se_loop"), kSeLoop);
    EXPECT_EQ(m_device.GetCueIndex("Tone_Short"), AudioDevice::kInvalidIndex);
    EXPECT_EQ(m_device.GetCueIndex("nothing"), AudioDevice::kInvalidIndex);
    EXPECT_TRUE(m_device.IsReady());
}

TEST_F(AudioDeviceTest, AnEffectPlaysEndsByItselfAndIsDestroyed) {
    const int id = m_device.PlayByIndex(kToneShort);
    ASSERT_NE(id, -1);
    EXPECT_FALSE(m_device.IsEnd(id));
    EXPECT_EQ(m_device.GetTableSize(), 1u);
    EXPECT_TRUE(RunFramesUntil(&m_device, [&] { return m_device.IsEnd(id); }));
    // Once the id reads as ended, its table entry and its engine cue must both be gone already,
    // with no further frame needed.
    EXPECT_EQ(m_device.GetTableSize(), 0u);
    EXPECT_EQ(m_device.GetLiveCueCount(), 0u);
    // Stopping, pausing or asking again after the end does nothing.
    m_device.Stop(id);
    m_device.Pause(id);
    EXPECT_TRUE(m_device.IsEnd(id));
}

TEST_F(AudioDeviceTest, TheStopReportWaitsForTheMainThread) {
    FACTCue* cue = m_device.PlayCueByIndex(kToneShort);
    ASSERT_NE(cue, nullptr);
    // The cue ends on the engine's own thread; its report is only queued there.
    ASSERT_TRUE(RunFramesUntil(nullptr, [&] { return m_device.HasQueuedStop(cue); }));
    // The cue has finished sounding but nobody has acted on its report, so it still counts as
    // live. Update takes the report from the queue and destroys the cue, bringing the count from 1
    // to 0; the pointer must not be followed after that.
    EXPECT_EQ(m_device.GetLiveCueCount(), 1u);
    m_device.Update();
    EXPECT_FALSE(m_device.HasQueuedStop(cue));
    EXPECT_EQ(m_device.GetLiveCueCount(), 0u);
}

TEST_F(AudioDeviceTest, AnEffectIdIsNeverReusedWhileItPlays) {
    const int first = m_device.PlayByIndex(kToneLong);
    const int second = m_device.PlayByIndex(kToneLong);
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    EXPECT_NE(first, second);
    m_device.Stop(first);
    // No frame runs between the stop and this check: a stopped id reads as ended at once, and the
    // other instance of the same cue is untouched.
    EXPECT_TRUE(m_device.IsEnd(first));
    EXPECT_FALSE(m_device.IsEnd(second));
}

TEST_F(AudioDeviceTest, ALoopingEffectRunsUntilStopped) {
    const int id = m_device.PlayByIndex(kSeLoop);
    ASSERT_NE(id, -1);
    RunFrames(&m_device, 700);  // more than three times its wave
    EXPECT_FALSE(m_device.IsEnd(id));
    m_device.Stop(id);
    EXPECT_TRUE(m_device.IsEnd(id));
    // The id ends immediately, but the engine's cue may take some frames to finish stopping, so
    // its destruction is waited for rather than expected on the spot.
    EXPECT_TRUE(RunFramesUntil(&m_device, [&] { return m_device.GetLiveCueCount() == 0; }));
}

TEST_F(AudioDeviceTest, APausedEffectDoesNotEndUntilResumed) {
    const int id = m_device.PlayByIndex(kToneShort);
    ASSERT_NE(id, -1);
    m_device.Pause(id);
    // Four lengths would be ample for the cue to end and be destroyed if the pause did not hold
    // it. The wait after Resume then shows that it can still end normally and is not stuck.
    RunFrames(&m_device, 400);  // four times its length
    EXPECT_FALSE(m_device.IsEnd(id));
    m_device.Resume(id);
    EXPECT_TRUE(RunFramesUntil(&m_device, [&] { return m_device.IsEnd(id); }));
}

TEST_F(AudioDeviceTest, StopAllEndsEveryEffect) {
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(m_device.PlayByIndex(kToneLong));
    // A looping effect joins the five long ones, since it would never leave the table without
    // being stopped.
    ids.push_back(m_device.PlayByIndex(kSeLoop));
    m_device.StopAll();
    for (int id : ids) {
        ASSERT_NE(id, -1);
        EXPECT_TRUE(m_device.IsEnd(id));
    }
    EXPECT_EQ(m_device.GetTableSize(), 0u);
    // Unlike the single stop of a looping effect, which is given frames to finish, StopAll must
    // leave no live cue by the time it returns.
    EXPECT_EQ(m_device.GetLiveCueCount(), 0u);
}

TEST_F(AudioDeviceTest, AnInstanceLimitRefusesOrReplaces) {
    const int first = m_device.PlayByIndex(kLimited);
    ASSERT_NE(first, -1);
    // This cue's limit refuses the newcomer: the second play gets -1 and the first goes on
    // undisturbed.
    EXPECT_EQ(m_device.PlayByIndex(kLimited), -1);
    EXPECT_FALSE(m_device.IsEnd(first));

    const int old = m_device.PlayByIndex(kReplaced);
    ASSERT_NE(old, -1);
    const int replacing = m_device.PlayByIndex(kReplaced);
    ASSERT_NE(replacing, -1);
    // Here the limit gives way to the newcomer, which gets a valid id. The old instance may need
    // some frames to stop, so its end is waited for, and the new one must still be playing when
    // that happens.
    EXPECT_TRUE(RunFramesUntil(&m_device, [&] { return m_device.IsEnd(old); }));
    EXPECT_FALSE(m_device.IsEnd(replacing));
}

TEST_F(AudioDeviceTest, CueIndicesOutsideTheBankStartNothing) {
    // The first index is the cue count itself, the smallest one past a zero-based table, so a
    // bounds check that is off by one fails here.
    for (uint16_t index :
         {static_cast<uint16_t>(kCueCount), static_cast<uint16_t>(1000), AudioDevice::kInvalidIndex}) {
        EXPECT_EQ(m_device.PlayByIndex(index), -1) << index;
        EXPECT_EQ(m_device.PlayCueByIndex(index), nullptr) << index;
        m_device.PlayBGMByIndex(index);
        EXPECT_FALSE(m_device.IsBGMPlaying()) << index;
        m_device.StopCueByIndex(index);
    }
    EXPECT_EQ(m_device.PlayByName("nothing"), -1);
    // The id of a refused play counts as ended, so a caller can store -1 and poll or stop it
    // without a special case.
    EXPECT_TRUE(m_device.IsEnd(-1));
    m_device.Stop(-1);
    EXPECT_EQ(m_device.GetLiveCueCount(), 0u);
}

TEST_F(AudioDeviceTest, LoopingMusicRunsUntilStopped) {
    m_device.PlayBGMByName("bgm_loop");
    EXPECT_TRUE(m_device.IsBGMPlaying());
    RunFrames(&m_device, 1400);  // more than three times its wave
    EXPECT_TRUE(m_device.IsBGMPlaying());
    // Music is only checked after the resume: a pause must not make the device let go of the cue.
    m_device.PauseBGM();
    m_device.ResumeBGM();
    EXPECT_TRUE(m_device.IsBGMPlaying());
    m_device.StopBGM();
    EXPECT_FALSE(m_device.IsBGMPlaying());
    EXPECT_TRUE(RunFramesUntil(&m_device, [&] { return m_device.GetLiveCueCount() == 0; }));
}

TEST_F(AudioDeviceTest, MusicThatEndsByItselfIsNoLongerHeld) {
    m_device.PlayBGMByName("bgm_once");
    EXPECT_TRUE(m_device.IsBGMPlaying());
    // Nothing calls StopBGM here. The device itself has to drop its hold on the music when the
    // stop report is handled, and the live count must be zero at that same moment.
    EXPECT_TRUE(RunFramesUntil(&m_device, [&] { return !m_device.IsBGMPlaying(); }));
    EXPECT_EQ(m_device.GetLiveCueCount(), 0u);
}

TEST_F(AudioDeviceTest, NewMusicStopsTheOldFirst) {
    m_device.PlayBGMByName("bgm_loop");
    // Asking for the music that is already playing starts it again. One live cue afterwards shows
    // that the old one was destroyed, not left to fade beside the new one.
    m_device.PlayBGMByName("bgm_loop");
    EXPECT_TRUE(m_device.IsBGMPlaying());
    EXPECT_EQ(m_device.GetLiveCueCount(), 1u);
    // The current music is stopped before the index is looked at, so an invalid index leaves
    // silence instead of the old music.
    m_device.PlayBGMByIndex(AudioDevice::kInvalidIndex);
    EXPECT_FALSE(m_device.IsBGMPlaying());
    EXPECT_EQ(m_device.GetLiveCueCount(), 0u);
}

TEST_F(AudioDeviceTest, VolumesCombineWithTheMasterAndAreClamped) {
    // The three inputs are what the setters receive; the effective values are what the getters
    // must return, which for effects and music already include the master.
    struct Case {
        float master, se, bgm;
        float effectiveSe, effectiveBgm, effectiveMaster;
    };
    const float max = AudioDevice::kVolumeMax;
    // The upper limit applies to the product as well: a music volume of 2 under a master of 0.5
    // gives 1, while an effect volume of 2 under the highest master stays at the maximum. Negative
    // values and NaN become 0.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},   {0.5f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f},
        {1.0f, 0.5f, 0.25f, 0.5f, 0.25f, 1.0f}, {0.5f, 0.5f, 2.0f, 0.25f, 1.0f, 0.5f},
        {-1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f},  {1.0f, NAN, -3.0f, 0.0f, 0.0f, 1.0f},
        {max, 2.0f, 1.0f, max, max, max},
    };
    for (const Case& c : cases) {
        m_device.SetSEVolume(c.se);
        m_device.SetBGMVolume(c.bgm);
        // The master is set last, so each row also shows that changing it rescales volumes set
        // earlier. The device is shared by the rows, so a master left from the row before must not
        // linger in the results.
        m_device.SetMasterVolume(c.master);
        EXPECT_FLOAT_EQ(m_device.GetSEVolume(), c.effectiveSe) << c.master << " " << c.se;
        EXPECT_FLOAT_EQ(m_device.GetBGMVolume(), c.effectiveBgm) << c.master << " " << c.bgm;
        EXPECT_FLOAT_EQ(m_device.GetMasterVolume(), c.effectiveMaster) << c.master;
    }
}

TEST_F(AudioDeviceTest, TheWorkerStartsWithTheFirstUpdateAndStopsWithTerm) {
    // Loading the banks alone starts no thread; that waits for the first Update.
    EXPECT_FALSE(m_device.IsWorkerRunning());
    m_device.Update();
    EXPECT_TRUE(m_device.IsWorkerRunning());
    m_device.Term();
    EXPECT_FALSE(m_device.IsWorkerRunning());
    EXPECT_FALSE(m_device.IsReady());
    // A second Term must be harmless, and the calls after it must answer without an engine: plays
    // are refused, any id reads as ended and no cue name is found.
    m_device.Term();
    EXPECT_EQ(m_device.PlayByIndex(kToneShort), -1);
    EXPECT_TRUE(m_device.IsEnd(1));
    EXPECT_EQ(m_device.GetCueIndex("tone_short"), AudioDevice::kInvalidIndex);
    EXPECT_FALSE(m_device.IsBGMPlaying());
}

// Effects started, stopped, paused and ending on the engine's thread at once, with music changes,
// over hundreds of frames: the device ends with nothing playing and nothing left over.
TEST_F(AudioDeviceTest, ManyEffectsAtOnceLeaveNothingBehind) {
    // The fixed seed gives the same sequence of operations on every run; only the timing of the
    // engine's thread differs.
    std::mt19937 random(17);
    std::vector<int> ids;
    for (int frame = 0; frame < 400; ++frame) {
        for (int i = 0; i < 3; ++i) {
            const int id = m_device.PlayByIndex(random() % 4 == 0 ? kToneLong : kToneShort);
            ASSERT_NE(id, -1);
            ids.push_back(id);
        }
        // Ids are never removed from the list, so many picks name effects that have already ended.
        // Stop, Pause and Resume must ignore those.
        const int some = ids[random() % ids.size()];
        switch (random() % 4) {
            case 0: m_device.Stop(some); break;
            case 1: m_device.Pause(some); break;
            case 2: m_device.Resume(some); break;
            default: m_device.IsEnd(some); break;
        }
        // This happens on frames 49, 99 and so on up to 399, ending paused effects along with the
        // playing ones.
        if (frame % 50 == 49) m_device.StopAll();
        // Music changes every 40 frames, looping at 0, 80, 160 and so on, and playing once at 40,
        // 120, 200 and so on, so some changes meet music still playing and others may meet music
        // that has ended.
        if (frame % 40 == 0) m_device.PlayBGMByIndex(frame % 80 == 0 ? kBgmLoop : kBgmOnce);
        RunFrames(&m_device, 2);
    }
    m_device.StopAll();
    m_device.StopBGM();
    // All 1200 ids, three for each of 400 frames, must read as ended, including those that were
    // paused and never resumed.
    for (int id : ids) EXPECT_TRUE(m_device.IsEnd(id));
    EXPECT_EQ(m_device.GetTableSize(), 0u);
    EXPECT_TRUE(RunFramesUntil(&m_device, [&] { return m_device.GetLiveCueCount() == 0; }));
}

// Start-up with files missing or damaged.
class AudioDeviceStartTest : public ::testing::Test {
protected:
    // There is no SetUp here: each test must damage the files first and then call Init itself.
    BankFolder m_banks;
    AudioDevice m_device;
};

TEST_F(AudioDeviceStartTest, WithoutTheStreamingBankItsCuesAreRefused) {
    std::filesystem::remove(m_banks.StreamWaveBank());
    // The start succeeds without this bank. Only cues whose waves lie in it are refused, and a cue
    // from the memory bank still plays.
    ASSERT_TRUE(m_banks.Init(m_device));
    m_device.PlayBGMByName("bgm_loop");
    EXPECT_FALSE(m_device.IsBGMPlaying());
    EXPECT_NE(m_device.PlayByIndex(kToneShort), -1);
}

TEST_F(AudioDeviceStartTest, WithoutTheCategoriesVolumesAreOnlyKept) {
    // Settings whose "SE" and "BGM" are renamed: the engine has no such categories to set.
    std::vector<uint8_t> settings = ReadBytes(m_banks.Settings());
    const std::vector<uint8_t> tail = {'S', 'E', 0, 'B', 'G', 'M', 0};
    // Confirms that the file ends with the two names before bytes are patched by position: the S
    // is 7 bytes from the end and the B is 4.
    ASSERT_TRUE(std::equal(tail.begin(), tail.end(), settings.end() - 7));
    // Replacing one letter keeps the file's length and its tables intact, so only the lookup by
    // name fails and the sounds' own category references stay valid.
    settings[settings.size() - 7] = 'X';
    settings[settings.size() - 4] = 'X';
    WriteBytes(m_banks.Settings(), settings);
    ASSERT_TRUE(m_banks.Init(m_device));
    EXPECT_EQ(m_device.GetSECategory(), AudioDevice::kInvalidCategory);
    EXPECT_EQ(m_device.GetBGMCategory(), AudioDevice::kInvalidCategory);
    m_device.SetSEVolume(0.5f);
    m_device.SetBGMVolume(0.25f);
    EXPECT_FLOAT_EQ(m_device.GetSEVolume(), 0.5f);
    EXPECT_FLOAT_EQ(m_device.GetBGMVolume(), 0.25f);
    EXPECT_NE(m_device.PlayByIndex(kToneShort), -1);
}

TEST_F(AudioDeviceStartTest, WithoutSettingsSoundsOfUnknownCategoriesAreRefused) {
    // The engine's own categories are only three; the bank's sounds name "SE" and "BGM".
    std::filesystem::remove(m_banks.Settings());
    // The whole start fails here, unlike the missing streaming bank, which costs only its own
    // cues.
    EXPECT_FALSE(m_banks.Init(m_device));
    EXPECT_FALSE(m_device.IsReady());
}

TEST_F(AudioDeviceStartTest, MissingOrDamagedFilesFailTheStart) {
    struct Case {
        const char* what;
        std::string file;
        // Changes the file's bytes; null removes the file.
        void (*damage)(std::vector<uint8_t>&);
    };
    // The damage functions capture nothing, which is what lets them convert to the plain function
    // pointer in Case.
    const Case cases[] = {
        {"no wave bank", m_banks.WaveBank(), nullptr},
        {"no sound bank", m_banks.SoundBank(), nullptr},
        {"wave bank signature", m_banks.WaveBank(), [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"wave bank cut short", m_banks.WaveBank(), [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
        {"stream bank entry count", m_banks.StreamWaveBank(), [](std::vector<uint8_t>& b) { b[56] = 0xFF; }},
        {"sound bank signature", m_banks.SoundBank(), [](std::vector<uint8_t>& b) { b[1] = 0; }},
        {"sound bank wave bank count", m_banks.SoundBank(), [](std::vector<uint8_t>& b) { b[27] = 0x40; }},
        {"sound bank cut short", m_banks.SoundBank(), [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"settings category count", m_banks.Settings(), [](std::vector<uint8_t>& b) { b[19] = 0x30; }},
    };
    for (const Case& c : cases) {
        // Kept so that the row can put the file back at its end; every row then has exactly one
        // fault. The checks in between are EXPECTs, which do not leave the loop, so the restoring
        // write is reached even after a failure.
        const std::vector<uint8_t> original = ReadBytes(c.file);
        if (c.damage == nullptr) {
            std::filesystem::remove(c.file);
        } else {
            std::vector<uint8_t> bytes = original;
            c.damage(bytes);
            WriteBytes(c.file, bytes);
        }
        // A fresh device for each row keeps a failed start from influencing the next one.
        AudioDevice device;
        EXPECT_FALSE(m_banks.Init(device)) << c.what;
        EXPECT_FALSE(device.IsReady()) << c.what;
        EXPECT_EQ(device.PlayByIndex(kToneShort), -1) << c.what;
        WriteBytes(c.file, original);
    }
    // The repaired files load again.
    EXPECT_TRUE(m_banks.Init(m_device));
}

}  // namespace

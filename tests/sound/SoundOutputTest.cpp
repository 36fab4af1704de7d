// What reaches the output device: SDL's disk audio driver writes the mixed samples (32-bit floats)
// to a file, so the level of an effect shows whether its category's volume was applied.
#include "SoundTestSupport.h"

#include "mox/AudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using mox::AudioDevice;
using namespace soundtest;

namespace {

// The loudest sample of a disk driver file from byte from on (4-byte aligned).
float Peak(const std::string& path, uintmax_t from = 0) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    float peak = 0.0f;
    for (size_t at = static_cast<size_t>(from & ~uintmax_t(3)); at + sizeof(float) <= bytes.size();
         at += sizeof(float)) {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + at, sizeof(float));
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

// About half a second of the driver's output (32-bit float stereo at 48 kHz).
constexpr uintmax_t kHalfSecond = 48000 * 2 * sizeof(float) / 2;

class SoundOutputTest : public ::testing::Test {
protected:
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // Plays a cue for a while with the volumes given, through the disk driver into file; the
    // offset in the file from which the volumes surely apply (the mixer may take a buffer or two
    // to pick them up on a loaded machine).
    uintmax_t Play(Cue cue, float master, float se, float bgm, const std::string& file) {
        uintmax_t settled = 0;
        PlayInto(cue, master, se, bgm, file, settled);
        return settled;
    }
    void PlayInto(Cue cue, float master, float se, float bgm, const std::string& file, uintmax_t& settled) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        AudioDevice device;
        ASSERT_TRUE(m_banks.Init(device));
        device.SetSEVolume(se);
        device.SetBGMVolume(bgm);
        device.SetMasterVolume(master);
        if (cue == kBgmLoop) {
            device.PlayBGMByIndex(cue);
        } else {
            ASSERT_NE(device.PlayByIndex(cue), -1);
        }
        // Half a second of output after the start, however fast the machine runs the driver.
        const uintmax_t start = std::filesystem::file_size(file);
        settled = start + kHalfSecond / 2;
        ASSERT_TRUE(
            RunFramesUntil(&device, [&] { return std::filesystem::file_size(file) > start + kHalfSecond; }));
        device.Term();
    }

    std::string File(const char* name) const { return (m_banks.Root() / name).string(); }

    BankFolder m_banks;
};

TEST_F(SoundOutputTest, CategoryVolumesScaleWhatIsPlayed) {
    const float full = Peak(File("full.raw"), Play(kToneLong, 1.0f, 1.0f, 1.0f, File("full.raw")));
    ASSERT_GT(full, 0.1f) << "the effect did not reach the output";

    struct Case {
        const char* name;
        Cue cue;
        float master, se, bgm, ratio;
    };
    const Case cases[] = {
        {"se-half.raw", kToneLong, 1.0f, 0.5f, 1.0f, 0.5f},
        {"master-half.raw", kToneLong, 0.5f, 1.0f, 1.0f, 0.5f},
        {"bgm-only-lowered.raw", kToneLong, 1.0f, 1.0f, 0.0f, 1.0f},
        {"se-silent.raw", kToneLong, 1.0f, 0.0f, 1.0f, 0.0f},
        {"music-quarter.raw", kBgmLoop, 0.5f, 1.0f, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        const uintmax_t settled = Play(c.cue, c.master, c.se, c.bgm, File(c.name));
        EXPECT_NEAR(Peak(File(c.name), settled) / full, c.ratio, 0.05) << c.name;
    }
}

}  // namespace

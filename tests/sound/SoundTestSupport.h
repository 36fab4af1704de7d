// Shared by the sound tests: a scratch folder holding a copy of the test banks, paths to its four
// files, and a bounded wait that keeps the audio device's frame going.
#pragma once

#include "ScratchDir.h"

#include <functional>
#include <string>
#include <vector>

namespace mox {
class AudioDevice;
}

namespace soundtest {

// The test banks' cues, in index order (tests/sound/banks.txt).
enum Cue : unsigned short {
    kToneShort,
    kToneLong,
    kBgmLoop,
    kBgmOnce,
    kLimited,
    kReplaced,
    kSeLoop,
    kCueCount
};

class BankFolder {
public:
    // Copies the built test banks into <scratch>/USRDIR/sound/.
    BankFolder();
    const std::filesystem::path& Root() const { return m_dir.Path(); }
    std::string Settings() const { return File("qzl3.xgs"); }
    std::string WaveBank() const { return File("Wave Bank.xwb"); }
    std::string StreamWaveBank() const { return File("Stream Wave Bank.xwb"); }
    std::string SoundBank() const { return File("Sound Bank.xsb"); }
    std::string File(const std::string& name) const {
        return (m_dir.Path() / "USRDIR/sound" / name).string();
    }
    bool Init(mox::AudioDevice& device) const;

private:
    testsupport::ScratchDir m_dir;
};

// Enters a folder for its lifetime.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
// The left channel of what SDL's disk driver wrote (32-bit float stereo).
std::vector<float> DiskOutputLeft(const std::string& path);
// count samples of a sine tone at rate, as little-endian 16-bit mono bytes of amplitude 8000.
std::vector<uint8_t> ToneBytes(double hertz, int rate, int count);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Runs frames of about 5 ms (device Update, when given) until done answers true; false after 10 s.
bool RunFramesUntil(mox::AudioDevice* device, const std::function<bool()>& done);
// Runs frames for about the given time.
void RunFrames(mox::AudioDevice* device, int milliseconds);

}  // namespace soundtest

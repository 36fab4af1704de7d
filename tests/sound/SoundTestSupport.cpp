/*
 * Gives the sound tests their files, their audio driver and their sense of time. Before main runs,
 * the dummy driver is chosen; a test that wants the samples switches to the disk driver and reads
 * its file back through DiskOutputLeft. The two frame runners share Frame, which updates the
 * device and sleeps, so that playback can advance in real time between checks.
 */
#include "SoundTestSupport.h"

#include "mox/AudioDevice.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace soundtest {
namespace {

// The sound tests never need to be heard: the dummy driver plays in real time into nothing.
const bool g_dummyAudio = [] {
    // Overwrites a value from the environment. The setting lasts for the whole process, so a test
    // that changes it has to put it back.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

void Frame(mox::AudioDevice* device) {
    // Without a device the frame is only a pause.
    if (device != nullptr) device->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

BankFolder::BankFolder() {
    // The parent is made first because copy creates only the last folder of its target.
    std::filesystem::create_directories(m_dir.Path() / "USRDIR");
    std::filesystem::copy(QZ_SOUND_TEST_BANKS, m_dir.Path() / "USRDIR/sound",
                          std::filesystem::copy_options::recursive);
}

bool BankFolder::Init(mox::AudioDevice& device) const {
    // The path strings are temporaries that live just until this call returns.
    return device.Init(Settings().c_str(), WaveBank().c_str(), StreamWaveBank().c_str(), SoundBank().c_str());
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<float> DiskOutputLeft(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<float> left;
    // One step is a left and right pair of 8 bytes; an incomplete pair at the end is left out, so
    // 20 bytes give 2 samples.
    for (size_t at = 0; at + 2 * sizeof(float) <= bytes.size(); at += 2 * sizeof(float)) {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + at, sizeof sample);
        left.push_back(sample);
    }
    return left;
}

std::vector<uint8_t> ToneBytes(double hertz, int rate, int count) {
    constexpr double kPi = 3.14159265358979323846;
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        const auto sample = static_cast<int16_t>(8000.0 * std::sin(2.0 * kPi * hertz * i / rate));
        // Low byte first: -2 is 0xFFFE and is stored as FE FF.
        bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
        bytes.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool RunFramesUntil(mox::AudioDevice* device, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the first frame, so one that already holds costs no time.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        Frame(device);
    }
    return true;
}

void RunFrames(mox::AudioDevice* device, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) Frame(device);
}

}  // namespace soundtest

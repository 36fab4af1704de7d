// The demo data set as the build makes it, run by the engine binary with SDL's disk audio driver:
// its music and its effects reach the output file.
#include "ChildProcess.h"
#include "EngineFolder.h"
#include "Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

TEST(SoundDemoTest, TheDemoWritesAudibleSound) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the engine needs an X display (run_tests.sh starts Xvfb)";
    const testsupport::EngineFolder folder(QZ_DEMO_USRDIR);
    std::filesystem::copy(std::string(QZ_DEMO_USRDIR) + "/scripts", folder.Path() + "/USRDIR/scripts",
                          std::filesystem::copy_options::recursive);
    const std::string output = folder.Path() + "/audio.raw";
    const testsupport::ProcessResult run = testsupport::RunProcess(
        {QZ_ENGINE_BINARY}, {folder.Path(),
                             {{"QZ_STEAM_SHUTDOWN_AFTER", "150"},
                              {"XDG_RUNTIME_DIR", folder.Runtime()},
                              {"SDL_AUDIODRIVER", "disk"},
                              {"SDL_DISKAUDIOFILE", output},
                              {"SDL_VIDEODRIVER", "x11"},
                              {"QZ_DIALOG_SCRIPT", "ok"},
                              // The display stack leaves blocks behind at exit; the sound code's
                              // own leaks are checked by the in-process tests.
                              {"ASAN_OPTIONS", "detect_leaks=0"}},
                             {}});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // 32-bit float samples: music all along, and louder while an effect plays over it.
    const std::string bytes = testsupport::ReadFile(output);
    ASSERT_GT(bytes.size(), 48000u) << "less than an eighth of a second was written";
    double sum = 0.0;
    float peak = 0.0f;
    const size_t count = bytes.size() / sizeof(float);
    for (size_t i = 0; i < count; ++i) {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + i * sizeof(float), sizeof(float));
        sum += static_cast<double>(sample) * sample;
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(std::sqrt(sum / static_cast<double>(count)), 0.05) << "the output is silent";
    EXPECT_GT(peak, 0.6f) << "no effect over the music";
}

}  // namespace

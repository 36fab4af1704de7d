// The engine binary plays a movie that its scripts ask for: the window is read back under Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EngineProcess.h"
#include "XWindowDriver.h"

namespace {

// A movie that cannot be opened first, then the red-over-blue movie looping over the whole of
// layer 12; "drawn" once it has had frames to show.
const char* const kScript = R"(
local frames = 0;
SQ_PlayMovie("missing.wmv", false, false, 0, 0, 64, 64, 12);
print("missing playing " + SQ_IsMoviePlaying() + " closed " + SQ_IsMoviePlayerClosed() + "\n");
SQ_PlayMovie("updown.wmv", true, false, 0, 0, 1280, 720, 12);
function SQUpdate(step) {
  frames += 1;
  if (frames == 40) print("drawn " + SQ_IsMoviePlaying() + " " + SQ_GetPlayMovieName() + "\n");
}
)";

// The script's output sets the pace: the test waits for the text printed at frame 40, then checks
// the log, the pixels and the exit code in turn. The folder must be filled before the process
// starts, because the script asks for its movies as soon as it is run.
TEST(MovieEngine, TheScriptsMovieFillsItsLayer) {
    XWindowDriver x;
    ASSERT_TRUE(x.IsOpen()) << "no X display (DISPLAY is set by run_tests.sh)";
    EngineFolder folder;
    ASSERT_TRUE(folder.WriteScriptArchive(kScript));
    std::filesystem::create_directories(folder.Path() + "/USRDIR/movie");
    std::filesystem::copy_file(std::string(QZ_TEST_MOVIES) + "/updown.wmv",
                               folder.Path() + "/USRDIR/movie/updown.wmv");
    // The x11 driver gives a window that the test can find and capture, and the dummy audio driver
    // needs no sound device. Leak detection is off because a leak report would change the exit
    // code checked at the end.
    const std::map<std::string, std::string> environment = {{"XDG_RUNTIME_DIR", folder.Runtime()},
                                                            {"SDL_AUDIODRIVER", "dummy"},
                                                            {"SDL_VIDEODRIVER", "x11"},
                                                            {"QZ_DIALOG_SCRIPT", "ok"},
                                                            {"MESA_GL_VERSION_OVERRIDE", ""},
                                                            {"ASAN_OPTIONS", "detect_leaks=0"}};
    EngineProcess engine(folder.Path(), environment);
    ASSERT_TRUE(engine.WaitForOutput("drawn")) << engine.Output();
    const std::string output = engine.Output();
    // A movie that fails to open still leaves a player behind, so it is neither playing nor
    // closed.
    EXPECT_NE(output.find("missing playing false closed false\n"), std::string::npos) << output;
    EXPECT_NE(output.find("drawn true updown.wmv\n"), std::string::npos) << output;
    EXPECT_NE(output.find("SQ_PlayMovie(updown.wmv)"), std::string::npos) << output;

    unsigned long window = 0;
    // Up to 500 tries 10 ms apart give the window about five seconds to be found; 0 stands for not
    // found yet.
    for (int i = 0; i < 500 && window == 0; ++i) {
        window = x.FindWindow(engine.Pid());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<unsigned> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(x.Capture(window, pixels, width, height));
    ASSERT_EQ(width, 1280) << "the checks assume the unscaled 1280 x 720 window";
    ASSERT_EQ(height, 720);
    const auto at = [&](int px, int py) {
        return pixels[std::size_t(py) * std::size_t(width) + std::size_t(px)];
    };
    // Red sits in bits 16 to 23 and blue in bits 0 to 7: 0xFF0000 gives red 255 and blue 0.
    const auto red = [](unsigned p) { return int(p >> 16 & 0xFF); };
    const auto blue = [](unsigned p) { return int(p & 0xFF); };
    // The picture's top half red, its bottom half blue, stretched over the window.
    for (const int px : {20, 640, 1260}) {
        // Rows 100 and 620 are both 260 lines from the middle at 360, and the wide limits leave
        // room for the colour error of lossy video.
        EXPECT_GT(red(at(px, 100)), 200) << px;
        EXPECT_LT(blue(at(px, 100)), 60) << px;
        EXPECT_GT(blue(at(px, 620)), 200) << px;
        EXPECT_LT(red(at(px, 620)), 60) << px;
    }
    x.RequestClose(window);
    EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
}

}  // namespace

// The engine binary under the test's X server: a script moves a box with pad 0, which is keyboard
// player 0 when no pad is attached, and the window's pixels show the box where the keys took it.
#include "EngineProcess.h"
#include "XWindowDriver.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Red box of 60 x 60 at (x, 300); RIGHT on pad 0 moves it 8 to the right each frame.
const char kBoxScript[] = R"(
local x = 100;
local moved = false;
local still = 0;
local m = Matrix();
local red = Color().Set(255, 0, 0, 255);
function V(px, py) { return Vector3().Set(px, py, 0); }
print("pad 0 keyboard " + SQ_IsKeyboard(0));
function SQUpdate(step) {
  if (SQ_GetButtonState(0) & 0x0002) {
    x += 8;
    moved = true;
    still = 0;
    print("box moving " + x);
  } else if (moved && ++still == 10) {
    print("box still at " + x);
  }
  SQ_AppendPrim(m, V(x, 300), V(x + 60, 300), V(x, 360), red, red, red, 0, null);
  SQ_AppendPrim(m, V(x + 60, 300), V(x + 60, 360), V(x, 360), red, red, red, 0, null);
}
)";

// The leftmost column holding a red pixel, -1 when there is none.
int LeftmostRed(XWindowDriver& x, unsigned long window) {
    std::vector<unsigned> pixels;
    int width = 0, height = 0;
    if (!x.Capture(window, pixels, width, height)) return -1;
    int left = -1;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width && (left < 0 || column < left); ++column) {
            const unsigned pixel = pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + column];
            if ((pixel >> 16 & 0xFF) > 200 && (pixel >> 8 & 0xFF) < 60 && (pixel & 0xFF) < 60) left = column;
        }
    }
    return left;
}

}  // namespace

TEST(InputProcess, KeyboardPlayerMovesTheScriptsBox) {
    XWindowDriver x;
    ASSERT_TRUE(x.IsOpen()) << "no X display (DISPLAY is set by run_tests.sh)";
    EngineFolder folder;
    ASSERT_TRUE(folder.WriteScriptArchive(kBoxScript));
    const std::map<std::string, std::string> environment{
        {"XDG_RUNTIME_DIR", folder.Runtime()},
        {"SDL_AUDIODRIVER", "dummy"},
        {"SDL_VIDEODRIVER", "x11"},
        {"QZ_DIALOG_SCRIPT", "ok"},
        {"QZ_FRAME_TRACE", "1"},
        {"MESA_GL_VERSION_OVERRIDE", ""},
        // No controller of the machine takes pad 0 from the keyboard.
        {"SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT", "0x1234/0x5678"},
        {"ASAN_OPTIONS", "detect_leaks=0"}};
    EngineProcess engine(folder.Path(), environment);
    ASSERT_TRUE(engine.WaitForOutput("frame 30 ")) << engine.Output();
    EXPECT_NE(engine.Output().find("pad 0 keyboard true"), std::string::npos) << engine.Output();
    const unsigned long window = WaitForWindow(x, engine);
    ASSERT_NE(window, 0u);
    const int before = LeftmostRed(x, window);
    ASSERT_GE(before, 0) << "no box on the window";

    x.HoldKey(window, XK_d);
    ASSERT_TRUE(engine.WaitForOutput("box moving 180")) << engine.Output();
    x.ReleaseKey(window, XK_d);
    ASSERT_TRUE(engine.WaitForOutput("box still at ")) << engine.Output();
    const int after = LeftmostRed(x, window);
    EXPECT_GT(after, before + 20) << engine.Output();

    x.RequestClose(window);
    EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
}

// The engine binary opens the name-input dialog from a script: the engine draws the dialog over
// the darkened screen, keys typed into its window edit the name, Enter ends the dialog and the
// game goes on with the text.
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

const char kScript[] = R"(
local frame = 0;
function SQUpdate(step) {
  if (++frame != 10) return;
  print("dialog opening");
  SQ_OpenKeyboardDialog("Name", "Kei", 6);
  print("dialog text [" + SQ_GetKeyboardDialogText() + "] open " + SQ_IsOpenDialog());
}
)";

// Pixels of the dialog box's grey.
int BoxPixels(XWindowDriver& x, unsigned long window) {
    std::vector<unsigned> pixels;
    int width = 0, height = 0;
    if (!x.Capture(window, pixels, width, height)) return -1;
    int n = 0;
    for (unsigned pixel : pixels) n += pixel == 0xC8C8C8u;
    return n;
}

void Type(XWindowDriver& x, unsigned long window, unsigned long keysym) {
    x.HoldKey(window, keysym);
    x.ReleaseKey(window, keysym);
}

}  // namespace

TEST(NameDialogProcess, TypedKeysEditTheNameUntilEnter) {
    XWindowDriver x;
    ASSERT_TRUE(x.IsOpen()) << "no X display (DISPLAY is set by run_tests.sh)";
    EngineFolder folder;
    ASSERT_TRUE(folder.WriteScriptArchive(kScript));
    const std::map<std::string, std::string> environment{{"XDG_RUNTIME_DIR", folder.Runtime()},
                                                         {"SDL_AUDIODRIVER", "dummy"},
                                                         {"SDL_VIDEODRIVER", "x11"},
                                                         {"QZ_DIALOG_SCRIPT", ""},
                                                         {"MESA_GL_VERSION_OVERRIDE", ""},
                                                         {"ASAN_OPTIONS", "detect_leaks=0"}};
    EngineProcess engine(folder.Path(), environment);
    ASSERT_TRUE(engine.WaitForOutput("dialog opening\n")) << engine.Output();
    const unsigned long window = WaitForWindow(x, engine);
    ASSERT_NE(window, 0u);
    // The dialog's frames show its box.
    int box = 0;
    for (int i = 0; i < 500 && box < 1000 && engine.IsRunning(); ++i) {
        box = BoxPixels(x, window);
        if (box < 1000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(box, 1000) << "no dialog box on the window";

    // Backspace, then more keys than the limit of six leaves room for.
    for (unsigned long key : {XK_BackSpace, XK_o, XK_x, XK_y, XK_z, XK_w}) Type(x, window, key);
    Type(x, window, XK_Return);
    ASSERT_TRUE(engine.WaitForOutput("dialog text [")) << engine.Output();
    EXPECT_NE(engine.Output().find("dialog text [Keoxyz] open false\n"), std::string::npos)
        << engine.Output();

    x.RequestClose(window);
    EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
}

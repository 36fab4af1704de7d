// The display script functions on a real game window of the test's X server: the window's modes
// and the resolution table.
#include "ScriptVm.h"

#include "../support/FakeGameManager.h"
#include "QzWindow.h"
#include "bind/SQ_Bind.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace QZW;

TEST(DisplayScriptFunctions, WindowModesAndResolutionsReachTheGameWindow) {
    ASSERT_TRUE(mox::Client::StartUp())
        << "no X display (DISPLAY is set by run_tests.sh): " << SDL_GetError();
    {
        // The inner block destroys the window and the script machine before CleanUp shuts down
        // what they rely on.
        inputtest::ScriptVm vm;
        Win::CQzWindow window(1280, 720);
        ASSERT_NE(window.Create(1280, 720), nullptr) << SDL_GetError();
        testsupport::FakeGameManager manager;
        Sample::SQ_Bind(&manager, nullptr);
        mox::Client& client = window.GetClient();
        struct Size {
            const char* call;
            int width, height;
        };
        // The order of the rows matters. The window starts at 1280 by 720, so the first row must
        // really change it. Indexes 6 and -1 must leave the size alone, which shows because the
        // row before them set 1366 by 768. Index 2 returns to the starting size only after another
        // size was in place.
        const Size sizes[] = {
            {"SQ_Resolution(4)", 800, 600},  {"SQ_Resolution(1)", 1366, 768},
            {"SQ_Resolution(6)", 1366, 768}, {"SQ_Resolution(-1)", 1366, 768},
            {"SQ_Resolution(5)", 640, 480},  {"SQ_Resolution(3)", 1280, 1024},
            {"SQ_Resolution(2)", 1280, 720}, {"SQ_Resolution(0)", 1920, 1080},
        };
        for (const Size& size : sizes) {
            SCOPED_TRACE(size.call);
            EXPECT_EQ(vm.Run(size.call), "");
            EXPECT_EQ(client.GetClientWidth(), size.width);
            EXPECT_EQ(client.GetClientHeight(), size.height);
        }
        // Runs after the resolution rows, so their client sizes are all checked in windowed mode.
        EXPECT_EQ(vm.Run("SQ_FullScreen(true)"), "");
        EXPECT_TRUE(client.IsFullScreen());
        EXPECT_EQ(vm.Run("SQ_FullScreen(false)"), "");
        EXPECT_FALSE(client.IsFullScreen());
        window.Close();
    }
    mox::Client::CleanUp();
}

// The game window's client on the test's X server: created hidden and centred, resized and shown,
// switched to full screen and back.
#include "mox/Client.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class EngineWindowClient : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(mox::Client::StartUp()) << SDL_GetError(); }
    static void TearDownTestSuite() { mox::Client::CleanUp(); }

    static void Pump() {
        mox::Message message;
        while (mox::Client::PeekMessage(message)) {}
    }
};

TEST_F(EngineWindowClient, StartsHiddenThenResizesCentredAndShown) {
    mox::Client client;
    SDL_Window* window = client.Create("GrandSlamCarnival", 1280, 720);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN, 0u);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);

    const int desktopWidth = client.GetMonitor().GetDesktopWidth();
    const int desktopHeight = client.GetMonitor().GetDesktopHeight();
    ASSERT_GT(desktopWidth, 800);
    client.Resize(800, 600);
    Pump();
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    const mox::Rect centred = client.GetCenteredRect(800, 600);
    EXPECT_EQ(centred.left, (desktopWidth - centred.Width()) / 2);
    EXPECT_EQ(centred.top, (desktopHeight - centred.Height()) / 2);
}

TEST_F(EngineWindowClient, FullScreenAndBackKeepsTheClientSize) {
    mox::Client client;
    SDL_Window* window = client.Create("GrandSlamCarnival", 1280, 720);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    client.Resize(800, 600);
    client.SetWindowed(false);
    Pump();
    EXPECT_TRUE(client.IsFullScreen());
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    client.SetWindowed(true);
    Pump();
    EXPECT_FALSE(client.IsFullScreen());
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

}  // namespace

// Frame limiter cadence, frame-time clamp, display-mode choice, resolution fitting and the lobby id
// of the command line.
#include "QzGameManager.h"
#include "QzWindow.h"
#include "SampleApp.h"
#include "mox/FPS.h"
#include "mox/Monitor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A limiter on a fake clock: each frame's work and each sleep advance the clock.
class FakeClockFPS : public mox::FPS {
public:
    uint32_t clock = 100000;
    std::vector<uint32_t> sleeps;

    // Runs one frame of the given work, then the wait; returns the frame's length in ms.
    uint32_t Frame(uint32_t workMs) {
        const uint32_t start = clock;
        clock += workMs;
        Wait();
        return clock - start;
    }

protected:
    uint32_t Now() override { return clock; }
    void Sleep(uint32_t milliseconds) override {
        sleeps.push_back(milliseconds);
        clock += milliseconds;
    }
};

TEST(EngineFrameLimiter, SixtyFramesTakeOneSecondWithTheFractionCarried) {
    FakeClockFPS fps;
    fps.Init(60);
    fps.Frame(0);  // the first wait starts the cadence
    uint32_t total = 0;
    for (int i = 0; i < 60; ++i) {
        total += fps.Frame(5);
    }
    // Each sleep ends 1 ms early and the next frame starts there; the base moves by whole periods.
    EXPECT_GE(total, 998u);
    EXPECT_LE(total, 1000u);
}

TEST(EngineFrameLimiter, FramePeriodsFollowTheSixteenSeventeenPattern) {
    FakeClockFPS fps;
    fps.Init(60);
    fps.Frame(0);  // 16 ms: starts the cadence
    fps.Frame(5);  // 17 ms: the first paced frame, which wakes 1 ms early
    std::vector<uint32_t> periods;
    for (int i = 0; i < 6; ++i) {
        periods.push_back(fps.Frame(5));
    }
    EXPECT_EQ(periods, (std::vector<uint32_t>{16, 17, 17, 16, 17, 17}));
}

TEST(EngineFrameLimiter, LateFrameDoesNotSleepAndRestartsTheCadence) {
    FakeClockFPS fps;
    fps.Init(60);
    fps.Frame(0);
    fps.sleeps.clear();
    fps.Frame(40);
    EXPECT_TRUE(fps.sleeps.empty());
    fps.Frame(5);
    ASSERT_EQ(fps.sleeps.size(), 1u);
    EXPECT_GE(fps.sleeps[0], 10u);
}

// Frames far lighter than the 1 ms early wake-up are paced too (an unsigned elapsed time would
// count them as late and run them unpaced).
TEST(EngineFrameLimiter, LightFramesAreStillPaced) {
    FakeClockFPS fps;
    fps.Init(60);
    fps.Frame(0);
    uint32_t total = 0;
    for (int i = 0; i < 60; ++i) {
        total += fps.Frame(0);
    }
    EXPECT_GE(total, 990u);
}

TEST(EngineFrameLimiter, ZeroRateDoesNotWait) {
    FakeClockFPS fps;
    fps.Init(0);
    EXPECT_EQ(fps.Frame(3), 3u);
    EXPECT_TRUE(fps.sleeps.empty());
}

TEST(EngineGameManager, FrameTimeIsClampedToAThirtiethOfASecond) {
    using QZW::Win::CQzGameManager;
    EXPECT_FLOAT_EQ(CQzGameManager::ClampDelta(0.016), 0.016f);
    EXPECT_EQ(CQzGameManager::ClampDelta(5.0), 0.033333335f);
    EXPECT_EQ(CQzGameManager::ClampDelta(-0.5), 0.0f);
    EXPECT_EQ(CQzGameManager::ClampDelta(0.0), 0.0f);
}

TEST(EngineMonitor, BestModeScoresBothRatiosAndKeepsTheFirstOfEqualScores) {
    struct Case {
        std::vector<mox::Monitor::Mode> modes;
        mox::Monitor::Mode expected;
    };
    const std::vector<Case> cases = {
        {{{1280, 768}, {1280, 720}}, {1280, 720}},
        {{{1280, 800}, {1280, 768}}, {1280, 768}},
        {{{1360, 768}, {1366, 768}}, {1360, 768}},
        {{}, {1280, 720}},
    };
    for (const Case& c : cases) {
        mox::Monitor monitor;
        for (const auto& [width, height] : c.modes) {
            monitor.AddMode(width, height);
        }
        EXPECT_EQ(monitor.FindBestMode(1280, 720), c.expected);
    }
}

TEST(EngineWindow, SavedResolutionIsFittedForwardToTheDesktop) {
    struct Case {
        int index, desktopWidth, desktopHeight, expected;
    };
    const std::vector<Case> cases = {
        {0, 1366, 768, 1}, {0, 1280, 1024, 2}, {0, 1024, 768, 4},  {0, 600, 400, 6},
        {3, 1366, 768, 4}, {2, 1920, 1080, 2}, {7, 1920, 1080, 7}, {-1, 1920, 1080, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZW::Win::CQzWindow::FitResolution(c.index, c.desktopWidth, c.desktopHeight), c.expected)
            << c.index << " on " << c.desktopWidth << "x" << c.desktopHeight;
    }
}

TEST(EngineEntry, LobbyIdFollowsTheWholeWordConnectLobby) {
    struct Case {
        std::string line;
        bool found;
        uint64_t id;
    };
    const std::vector<Case> cases = {
        {"", false, 0},
        {"+connect_lobby 109775241021923456", true, 109775241021923456ull},
        {"-windowed +connect_lobby   42", true, 42},
        {"+connect_lobby 12 -novid", true, 12},
        {"+connect_lobby", false, 0},
        {"+connect_lobby -novid", false, 0},
        {"-console", false, 0},
        {"x+connect_lobby 5", false, 0},
        {"+connect_lobby5", false, 0},
        {"+connect_lobby 0", false, 0},
        {"+connect_lobby 12abc", false, 0},
        {"+connect_lobby 99999999999999999999", false, 0},
        {"+connect_lobby 7 +connect_lobby 8", true, 8},
    };
    for (const Case& c : cases) {
        uint64_t id = 0;
        EXPECT_EQ(Sample::Win::CSampleApp::FindInvitedLobby(c.line, id), c.found) << c.line;
        EXPECT_EQ(id, c.id) << c.line;
    }
}

}  // namespace

// The movie manager and player through the GL renderer under Xvfb: movies made by ffmpeg shown in
// a layer of the game draw task, read back from frame buffer 0; the end of a movie, looping,
// stop and restart on a clock of the test's own; failures; the file names; the script functions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sqrat.h>

#include "GameDrawTask.h"
#include "GameMovieStage.h"
#include "QzMovieManager.h"
#include "QzMoviePlayer.h"
#include "QzSprite.h"
#include "RenderTestSupport.h"
#include "bind/SQ_Bind.h"
#include "bind/SqMovieFunctions.h"
#include "mox/DebugTrace.h"
#include "mox/DirectShow.h"
#include "scene/QzDrawTask.h"
#include "scene/QzScreen.h"

using QZW::Win::CQzMovieManager;
using rendertest::Near;
using rendertest::Rgba;

namespace {

testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new rendertest::GLEnvironment);

constexpr int kLayer = 12;
constexpr std::int64_t kSecond = 10000000;  // in the players' 100-nanosecond units
const Rgba kBlack = {0, 0, 0, 255};

// The test's clock for the players.
std::int64_t g_now = 0;
std::int64_t TestNow() { return g_now; }

// The game manager as the movie player sees it: the renderer, the draw task and the movie manager.
class MovieGameManager : public rendertest::FakeGameManager {
public:
    explicit MovieGameManager(QZW::IQzGraphics* graphics) : m_graphics(graphics) {}
    QZW::IQzGraphics* GetGraphics() override { return m_graphics; }
    QZW::CQzDrawTask* GetDrawTask() override { return drawTask; }
    QZW::IQzMovieManager* GetMovieManager() override { return movies; }

    QZW::CQzDrawTask* drawTask = nullptr;
    QZW::IQzMovieManager* movies = nullptr;

private:
    QZW::IQzGraphics* m_graphics;
};

// A game draw task over the renderer, the movie manager on the game's layers, and the test movies
// in "USRDIR/movie/" of the working folder.
class MoviePlayer : public rendertest::RendererSuite {
protected:
    static void SetUpTestSuite() {
        RendererSuite::SetUpTestSuite();
        const std::filesystem::path folder = rendertest::GLEnvironment::Folder() / "USRDIR/movie";
        std::filesystem::create_directories(folder);
        for (const char* name : {"count", "updown"}) {
            std::filesystem::copy_file(std::string(QZ_TEST_MOVIES) + "/" + name + ".wmv",
                                       folder / (std::string(name) + ".wmv"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    MoviePlayer() : manager(&G()), task(&manager), game(&manager, nullptr) {
        manager.drawTask = &task;
        g_now = 0;
    }

    // Makes the manager on the given clock.
    CQzMovieManager& Movies(QZW::CQzMoviePlayer::Clock clock = &TestNow) {
        movies = std::make_unique<CQzMovieManager>(&stage, clock);
        movies->Init(&manager);
        manager.movies = movies.get();
        return *movies;
    }

    // One frame as the engine runs it: the game draw task empties and hangs its layers, the movie
    // manager updates, the draw task renders; then the pixel at virtual (x, y) is read back.
    Rgba Frame(int x, int y) {
        game.Update();
        movies->Update();
        task.Update();
        const Rgba pixel = rendertest::ReadFrameBufferPixel(G(), 0, x, 719 - y);
        task.PostUpdate();
        return pixel;
    }

    // Frames until the condition holds for the pixel at (x, y); false when it still does not after a
    // generous bound (which only keeps a broken player from hanging the test).
    bool FramesUntil(int x, int y, const std::function<bool(const Rgba&)>& condition) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (condition(Frame(x, y))) return true;
        }
        return false;
    }

    static bool IsRed(const Rgba& p) { return p[0] > 200 && p[2] < 60; }
    static int FrameNumber(const Rgba& p) { return (p[1] + 6) / 12; }

    QZW::CQzNode& LayerList() { return game.GetLayer(kLayer)->GetLayerList(QZW::CQzScreen::kNodeList); }

    MovieGameManager manager;
    QZW::CQzDrawTask task;
    Sample::CGameDrawTask game;
    Sample::CGameMovieStage stage;
    std::unique_ptr<CQzMovieManager> movies;
};

TEST_F(MoviePlayer, ShowsTheFramesInOrderInItsRectangleTheRightWayUp) {
    CQzMovieManager& m = Movies();
    // The picture's top half is red, its bottom half blue, stretched over 200 x 100 at (300, 400).
    ASSERT_GE(m.Play("updown.wmv", false, false, 300, 400, 200, 100, kLayer), 0);
    ASSERT_TRUE(FramesUntil(320, 420, IsRed));
    EXPECT_TRUE(Near(Frame(480, 490), {0, 0, 255, 255}, 40));
    EXPECT_TRUE(Near(Frame(320, 420), {255, 0, 0, 255}, 40));
    for (const auto& outside : {std::pair{295, 450}, {505, 450}, {400, 395}, {400, 505}}) {
        EXPECT_TRUE(Near(Frame(outside.first, outside.second), kBlack, 0))
            << outside.first << "," << outside.second;
    }

    // The counting movie, frame n grey 12 n: the numbers shown rise to the last frame.
    ASSERT_GE(m.Play("count.wmv", false, false, 0, 0, 640, 360, kLayer), 0);
    std::vector<int> shown;
    EXPECT_TRUE(FramesUntil(320, 180, [&](const Rgba& p) {
        const int n = FrameNumber(p);
        if (shown.empty() || shown.back() != n) shown.push_back(n);
        return n == 19;
    }));
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1], shown[i]) << "at " << i;
    // Its duration past, it stops by itself: the update that finds the end draws nothing.
    EXPECT_TRUE(m.IsPlaying());
    g_now += 2 * kSecond + 1;
    EXPECT_TRUE(Near(Frame(320, 180), kBlack, 0));
    EXPECT_FALSE(m.IsPlaying());
}

TEST_F(MoviePlayer, StopHidesTheMovieAndRestartShowsItAgain) {
    CQzMovieManager& m = Movies();
    EXPECT_TRUE(m.IsClosed());
    EXPECT_FALSE(m.IsPlaying());
    EXPECT_TRUE(m.IsEnable());
    ASSERT_GE(m.Play("updown.wmv", false, false, 0, 0, 64, 48, kLayer), 0);
    EXPECT_FALSE(m.IsClosed());
    EXPECT_TRUE(m.IsPlaying());
    ASSERT_TRUE(FramesUntil(5, 5, IsRed));
    m.Stop();
    EXPECT_FALSE(m.IsPlaying());
    EXPECT_FALSE(m.IsClosed());
    EXPECT_TRUE(Near(Frame(5, 5), kBlack, 0));
    m.Restart();
    EXPECT_TRUE(m.IsPlaying());
    EXPECT_TRUE(IsRed(Frame(5, 5)));
    m.ClosePlayer();
    EXPECT_TRUE(m.IsClosed());
    EXPECT_FALSE(m.IsPlaying());
    EXPECT_TRUE(Near(Frame(5, 5), kBlack, 0));
}

TEST_F(MoviePlayer, WithoutLoopTheEndKeepsTheLastFrameButDrawsNothing) {
    CQzMovieManager& m = Movies();
    ASSERT_GE(m.Play("updown.wmv", false, false, 0, 0, 64, 48, kLayer), 0);
    ASSERT_TRUE(FramesUntil(5, 5, IsRed));
    g_now += 2 * kSecond;
    // The update that finds the end still queues the player, which draws nothing.
    EXPECT_TRUE(Near(Frame(5, 5), kBlack, 0));
    EXPECT_FALSE(m.IsPlaying());
    EXPECT_EQ(LayerList().GetChildCount(), 1u);
    ASSERT_NE(m.GetPlayer()->GetFrameTexture(), nullptr);
    // Restarted after its end, the movie ends again at the next update: its clock was not reset.
    m.Restart();
    EXPECT_TRUE(m.IsPlaying());
    Frame(5, 5);
    EXPECT_FALSE(m.IsPlaying());
}

TEST_F(MoviePlayer, ALoopRewindsAtTheDurationAndShowsAFrameInTheSameUpdate) {
    CQzMovieManager& m = Movies();
    ASSERT_GE(m.Play("count.wmv", true, false, 0, 0, 64, 48, kLayer), 0);
    ASSERT_TRUE(FramesUntil(30, 20, [](const Rgba& p) { return FrameNumber(p) >= 8; }));
    g_now += 2 * kSecond + 1;
    // The rewinding update still shows a frame: the player is queued with a texture.
    Frame(30, 20);
    EXPECT_TRUE(m.IsPlaying());
    EXPECT_EQ(LayerList().GetChildCount(), 1u);
    EXPECT_NE(m.GetPlayer()->GetFrameTexture(), nullptr);
    ASSERT_TRUE(FramesUntil(30, 20, [](const Rgba& p) { return FrameNumber(p) < 4; }));
    // The clock restarted at the rewind: the loop goes on without rewinding again.
    ASSERT_TRUE(FramesUntil(30, 20, [](const Rgba& p) { return FrameNumber(p) >= 8; }));
    EXPECT_TRUE(m.IsPlaying());
}

// A source whose movies have no known duration, counting its rewinds.
class NoDurationSource : public mox::DirectShow {
public:
    std::int64_t GetDuration() const override { return kUnknownDuration; }
    int Rewind() override {
        ++rewinds;
        return DirectShow::Rewind();
    }
    int rewinds = 0;
};

TEST_F(MoviePlayer, WithoutAKnownDurationTheMovieEndsAtTheEndOfItsStream) {
    Movies();
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        NoDurationSource source;
        ASSERT_TRUE(source.Init());
        QZW::CQzMoviePlayer player(&source, &manager, &stage, &TestNow);
        ASSERT_GE(player.Open("USRDIR/movie/count.wmv", 0, 0, 64, 48, loop, false, kLayer), 0);
        // However late it is, the movie plays on while its frames come.
        std::vector<int> shown;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!source.IsEndOfStream() && std::chrono::steady_clock::now() < giveUp) {
            g_now += 100 * kSecond;
            game.Update();
            player.Update();
            EXPECT_TRUE(player.IsPlaying());
            task.Update();
            const int n = FrameNumber(rendertest::ReadFrameBufferPixel(G(), 0, 30, 699));
            task.PostUpdate();
            if (shown.empty() || shown.back() != n) shown.push_back(n);
        }
        EXPECT_EQ(source.rewinds, 0);
        ASSERT_TRUE(source.IsEndOfStream());
        for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1], shown[i]) << "at " << i;
        // The stream ended on its last frame.
        const std::uint8_t* frame = nullptr;
        mox::BitmapInfoHeader header;
        ASSERT_GE(source.GetFrame(&frame, &header), 0);
        EXPECT_NEAR(frame[(24 * 64 + 32) * 3 + 1], 228, 6);
        game.Update();
        player.Update();
        EXPECT_EQ(player.IsPlaying(), loop);
        EXPECT_EQ(source.rewinds, loop ? 1 : 0);
        game.Update();
        player.Update();
        EXPECT_EQ(source.rewinds, loop ? 1 : 0);
    }
}

TEST_F(MoviePlayer, PlaysThatFailLeaveNothingOnTheScreen) {
    CQzMovieManager& m = Movies();
    const std::filesystem::path folder = rendertest::GLEnvironment::Folder() / "USRDIR/movie";
    std::ofstream(folder / "noise.wmv") << std::string(2048, 'x');
    struct Case {
        const char* what;
        const char* name;
        int layer;
        bool closed;  // no player is left
    };
    const Case cases[] = {
        {"a missing file", "missing.wmv", kLayer, false},
        {"a damaged file", "noise.wmv", kLayer, false},
        {"a name leaving the folder", "../movie/updown.wmv", kLayer, false},
        {"an absolute name", "/USRDIR/movie/updown.wmv", kLayer, false},
        {"a layer below the first", "updown.wmv", -1, true},
        {"a layer beyond the last", "updown.wmv", Sample::CGameDrawTask::kLayerCount, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A movie that shows is replaced by the failed one.
        ASSERT_GE(m.Play("updown.wmv", false, false, 0, 0, 64, 48, kLayer), 0);
        ASSERT_TRUE(FramesUntil(5, 5, IsRed));
        EXPECT_LT(m.Play(c.name, false, false, 0, 0, 64, 48, c.layer), 0);
        EXPECT_EQ(m.IsClosed(), c.closed);
        EXPECT_FALSE(m.IsPlaying());
        // A player that never opened its movie cannot be restarted into playing.
        m.Restart();
        EXPECT_FALSE(m.IsPlaying());
        EXPECT_TRUE(Near(Frame(5, 5), kBlack, 0));
        EXPECT_EQ(LayerList().GetChildCount(), 0u);
    }
}

TEST_F(MoviePlayer, APlayerLeavesItsLayerWhenItIsDeleted) {
    CQzMovieManager& m = Movies();
    ASSERT_GE(m.Play("updown.wmv", false, false, 0, 0, 64, 48, kLayer), 0);
    ASSERT_TRUE(FramesUntil(5, 5, IsRed));
    // Queued by the last update and not yet drawn: closing it takes it out of the list.
    game.Update();
    m.Update();
    ASSERT_EQ(LayerList().GetChildCount(), 1u);
    m.ClosePlayer();
    EXPECT_EQ(LayerList().GetChildCount(), 0u);
    // So does the next Play.
    ASSERT_GE(m.Play("updown.wmv", false, false, 0, 0, 64, 48, kLayer), 0);
    ASSERT_TRUE(FramesUntil(5, 5, IsRed));
    game.Update();
    m.Update();
    ASSERT_EQ(LayerList().GetChildCount(), 1u);
    ASSERT_LT(m.Play("missing.wmv", false, false, 0, 0, 64, 48, kLayer), 0);
    EXPECT_EQ(LayerList().GetChildCount(), 0u);
    EXPECT_NE(m.GetPlayer(), nullptr);
}

TEST(MoviePath, NameAndLanguagePickTheFile) {
    struct Case {
        const char* name;
        int language;
        const char* path;
    };
    const Case cases[] = {
        {"op_demo.wmv", 1, "USRDIR/movie/op_demo_jp.wmv"},
        {"op_demo.wmv", 2, "USRDIR/movie/op_demo.wmv"},
        {"op_demo.wmv", 3, "USRDIR/movie/op_demo.wmv"},
        {"option.wmv", 1, "USRDIR/movie/option_jp.wmv"},
        {"option.wmv", 3, "USRDIR/movie/option.wmv"},
        {"single_op.wmv", 1, "USRDIR/movie/single_op_jp.wmv"},
        {"single_op.wmv", 2, "USRDIR/movie/single_op.wmv"},
        {"single_op.wmv", 3, "USRDIR/movie/single_op_kr.wmv"},
        {"single_op.wmv", 4, "USRDIR/movie/single_op_ch.wmv"},
        // A code outside the suffix table gets none.
        {"single_op.wmv", 9, "USRDIR/movie/single_op.wmv"},
        {"single_op.wmv", -1, "USRDIR/movie/single_op.wmv"},
        // Other names get no suffix; the last three characters always become "wmv".
        {"title.avi", 1, "USRDIR/movie/title.wmv"},
        {"intro.mpeg", 2, "USRDIR/movie/intro.mwmv"},
        {"single_op", 3, "USRDIR/movie/singlewmv"},
        {"sub\\clip.wmv", 2, "USRDIR/movie/sub/clip.wmv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CQzMovieManager::MoviePath(c.name, c.language), c.path)
            << c.name << " under " << c.language;
    }
    EXPECT_EQ(CQzMovieManager::InsertLanguageSuffix("a.b/c", "_jp"), "a_jp.b/c");
    EXPECT_EQ(CQzMovieManager::InsertLanguageSuffix("abc", "_jp"), "abc");
}

TEST(MoviePath, NamesStayInTheMovieFolder) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"a.wmv", true},       {"sub/a.wmv", true},    {"a..b.wmv", true},   {"..a.wmv", true},
        {"../a.wmv", false},   {"sub/../../x", false}, {"..\\x.wmv", false}, {"sub/..", false},
        {"/etc/x.wmv", false}, {"\\x.wmv", false},     {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CQzMovieManager::IsSafeName(c.name), c.safe) << c.name;
}

void AppendTrace(void* user, const char* text, std::size_t length) {
    static_cast<std::string*>(user)->append(text, length);
}

TEST_F(MoviePlayer, ScriptFunctionsDriveTheMovieManager) {
    Movies();
    HSQUIRRELVM vm = sq_open(1024);
    sq_pushroottable(vm);
    Sqrat::DefaultVM::Set(vm);
    Sample::SQ_Bind(&manager, nullptr);
    std::string traces;
    const mox::DebugSinkBinding previous = mox::SetDebugSink(&AppendTrace, &traces);

    EXPECT_EQ(Sample::SQ_IsMovieEnable(), 1);
    EXPECT_TRUE(Sample::SQ_IsMoviePlayerClosed());
    Sample::SQ_PlayMovie("updown.wmv", false, false, 0, 0, 64, 48, kLayer);
    EXPECT_EQ(Sample::SQ_GetPlayMovieName(), "updown.wmv");
    EXPECT_TRUE(Sample::SQ_IsMoviePlaying());
    EXPECT_FALSE(Sample::SQ_IsMoviePlayerClosed());
    EXPECT_TRUE(FramesUntil(5, 5, IsRed));
    Sample::SQ_StopMovie();
    EXPECT_EQ(Sample::SQ_GetPlayMovieName(), "");
    EXPECT_FALSE(Sample::SQ_IsMoviePlaying());
    EXPECT_FALSE(Sample::SQ_IsMoviePlayerClosed());
    Sample::SQ_MoviePlayerRestart();
    EXPECT_TRUE(Sample::SQ_IsMoviePlaying());
    Sample::SQ_MoviePlayerStop();
    EXPECT_TRUE(Sample::SQ_IsMoviePlayerClosed());
    EXPECT_FALSE(Sample::SQ_IsMoviePlaying());
    // A movie that cannot play still becomes the current name.
    Sample::SQ_PlayMovie("missing.wmv", true, false, 0, 0, 64, 48, kLayer);
    EXPECT_EQ(Sample::SQ_GetPlayMovieName(), "missing.wmv");
    EXPECT_FALSE(Sample::SQ_IsMoviePlaying());

    mox::SetDebugSink(previous.sink, previous.user);
    const std::string expected[] = {"SQ_PlayMovie(updown.wmv)\n", "SQ_StopMovie()\n",
                                    "SQ_MoviePlayerRestart()\n", "SQ_MoviePlayerStop()\n",
                                    "SQ_PlayMovie(missing.wmv)\n"};
    std::size_t at = 0;
    for (const std::string& line : expected) {
        const std::size_t found = traces.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " after " << at << " in\n" << traces;
        if (found != std::string::npos) at = found + line.size();
    }
    Sample::SQ_Bind(nullptr, nullptr);
    manager.movies = nullptr;
    Sqrat::DefaultVM::Set(nullptr);
    sq_pop(vm, 1);
    sq_close(vm);
}

}  // namespace

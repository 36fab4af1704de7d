// The movie source on movies made by ffmpeg: frame format and orientation, the order and pacing of
// frames, the end of the stream and rewinding, replacing a movie, and files that are no movie.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../support/ScratchDir.h"
#include "mox/DirectShow.h"

namespace {

using mox::BitmapInfoHeader;
using mox::DirectShow;

std::string Movie(const std::string& name) { return std::string(QZ_TEST_MOVIES) + "/" + name + ".wmv"; }

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Polls until the condition holds; false when it still does not after a generous bound (the
// bound only keeps a broken decoder from hanging the test).
bool WaitFor(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// One BGR pixel of a bottom-up frame, by its row counted from the bottom.
struct Bgr {
    int b, g, r;
};
Bgr PixelAt(const std::uint8_t* frame, const BitmapInfoHeader& header, int column, int rowFromBottom) {
    const std::uint8_t* p = frame + (std::size_t(rowFromBottom) * header.width + column) * 3;
    return {p[0], p[1], p[2]};
}

// The frame number of the counting movie (frame n is grey 12 n).
int FrameNumber(const std::uint8_t* frame, const BitmapInfoHeader& header) {
    const Bgr p = PixelAt(frame, header, header.width / 2, header.height / 2);
    return (p.g + 6) / 12;
}

class MovieSource : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(source.Init()); }

    // Waits for a frame and returns it (null when none came).
    const std::uint8_t* WaitForFrame() {
        const std::uint8_t* frame = nullptr;
        WaitFor([&] { return source.GetFrame(&frame, &header) >= 0; });
        return frame;
    }

    // The frame numbers seen while polling until the end of the stream, the last frame included.
    std::vector<int> CountToTheEnd() {
        std::vector<int> seen;
        WaitFor([&] {
            const bool ended = source.IsEndOfStream();
            const std::uint8_t* frame = nullptr;
            if (source.GetFrame(&frame, &header) >= 0) {
                const int n = FrameNumber(frame, header);
                if (seen.empty() || seen.back() != n) seen.push_back(n);
            }
            return ended;
        });
        return seen;
    }

    DirectShow source;
    BitmapInfoHeader header;
};

TEST_F(MovieSource, DeliversBottomUpBgrFramesWithTheirHeader) {
    ASSERT_EQ(source.Open(Movie("updown")), DirectShow::kOk);
    EXPECT_TRUE(source.IsRunning());
    EXPECT_NEAR(double(source.GetDuration()), 1e7, 1e6);
    const std::uint8_t* frame = WaitForFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(header.size, 40u);
    EXPECT_EQ(header.width, 64);
    EXPECT_EQ(header.height, 48);
    EXPECT_EQ(header.bitCount, 24);
    EXPECT_EQ(header.sizeImage, 64u * 48u * 3u);
    // The first row in memory is the bottom of the picture: blue; the last is the top: red.
    const Bgr bottom = PixelAt(frame, header, 10, 2);
    const Bgr top = PixelAt(frame, header, 50, 45);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 50);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 50);
}

TEST_F(MovieSource, FramesComeInOrderToTheEndAndARewindStartsOver) {
    ASSERT_EQ(source.Open(Movie("count")), DirectShow::kOk);
    EXPECT_NEAR(double(source.GetDuration()), 2e7, 1e6);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "from the open" : "after the rewind");
        const std::vector<int> seen = CountToTheEnd();
        ASSERT_FALSE(seen.empty());
        for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]) << "at " << i;
        EXPECT_EQ(seen.back(), 19);
        // Paced by their time stamps, the frames are not all decoded at once.
        EXPECT_GT(seen.size(), 2u);
        // The last frame stays until the rewind, which starts the stream over at once.
        EXPECT_TRUE(source.IsEndOfStream());
        ASSERT_EQ(source.Rewind(), DirectShow::kOk);
        EXPECT_FALSE(source.IsEndOfStream());
        const std::uint8_t* frame = nullptr;
        EXPECT_TRUE(WaitFor(
            [&] { return source.GetFrame(&frame, &header) >= 0 && FrameNumber(frame, header) < 10; }));
    }
    // Closing while frames are paced stops the decoder; nothing is delivered afterwards.
    EXPECT_EQ(source.Close(), DirectShow::kOk);
    const std::uint8_t* frame = nullptr;
    EXPECT_EQ(source.GetFrame(&frame, &header), DirectShow::kFail);
    EXPECT_FALSE(source.IsRunning());
    EXPECT_TRUE(source.IsInitialized());
}

TEST_F(MovieSource, ASecondOpenReplacesTheFirstMovie) {
    ASSERT_EQ(source.Open(Movie("count")), DirectShow::kOk);
    ASSERT_NE(WaitForFrame(), nullptr);
    ASSERT_EQ(source.Open(Movie("updown")), DirectShow::kOk);
    EXPECT_NEAR(double(source.GetDuration()), 1e7, 1e6);
    // The first movie's frame is gone with it: the next frame is the new movie's.
    const std::uint8_t* frame = WaitForFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(PixelAt(frame, header, 10, 2).b, 200);
}

TEST_F(MovieSource, ALargeFrameGrowsTheFrameBuffer) {
    EXPECT_EQ(source.GetFrameBufferCapacity(), std::size_t(DirectShow::kInitialFrameCapacity));
    ASSERT_EQ(source.Open(Movie("large")), DirectShow::kOk);
    const std::uint8_t* frame = WaitForFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(header.width, 1920);
    EXPECT_EQ(header.height, 1080);
    EXPECT_EQ(source.GetFrameBufferCapacity(), 1920u * 1080u * 3u);
    EXPECT_GT(PixelAt(frame, header, 1919, 1079).g, 100);
}

TEST_F(MovieSource, AFileThatIsNoPlayableMovieLeavesTheSourceIdle) {
    testsupport::ScratchDir dir;
    const std::string counted = ReadBytes(Movie("count"));
    ASSERT_GT(counted.size(), 1000u);
    dir.Write("empty.wmv", "");
    dir.Write("noise.wmv", std::string(4096, '\x5a'));
    dir.Write("cut.wmv", counted.substr(0, 200));
    struct Case {
        const char* what;
        std::string path;
        int result;  // 0: any failure
    };
    const Case cases[] = {
        {"a missing file", Movie("missing"), DirectShow::kFileNotFound},
        {"an empty file", (dir.Path() / "empty.wmv").string(), 0},
        {"bytes of no format", (dir.Path() / "noise.wmv").string(), 0},
        {"a header cut short", (dir.Path() / "cut.wmv").string(), 0},
        {"a movie without video", Movie("sound_only"), 0},
        {"a folder", dir.Path().string(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A running movie is closed by the failed open.
        ASSERT_EQ(source.Open(Movie("updown")), DirectShow::kOk);
        const int result = source.Open(c.path);
        if (c.result != 0) {
            EXPECT_EQ(result, c.result);
        } else {
            EXPECT_LT(result, 0);
        }
        EXPECT_TRUE(source.IsInitialized());
        EXPECT_FALSE(source.IsRunning());
        const std::uint8_t* frame = nullptr;
        EXPECT_EQ(source.GetFrame(&frame, &header), DirectShow::kFail);
        EXPECT_EQ(source.GetVideoHeader(&header), DirectShow::kFail);
        EXPECT_EQ(source.Rewind(), DirectShow::kFail);
        EXPECT_FALSE(source.IsEndOfStream());
    }
}

TEST_F(MovieSource, DamagedFrameDataIsDecodedAsFarAsItGoesToTheEnd) {
    // The header stands; every frame after the first few bytes of the data is noise.
    std::string bytes = ReadBytes(Movie("count"));
    ASSERT_GT(bytes.size(), 2000u);
    std::uint32_t noise = 12345;
    for (std::size_t i = 1200; i < bytes.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        bytes[i] = char(noise >> 24);
    }
    testsupport::ScratchDir dir;
    dir.Write("damaged.wmv", bytes);
    // Refused at the open, or opened and decoded (concealing the errors) to the end of the stream.
    if (source.Open((dir.Path() / "damaged.wmv").string()) < 0) {
        EXPECT_FALSE(source.IsRunning());
        return;
    }
    EXPECT_TRUE(WaitFor([&] { return source.IsEndOfStream(); }));
    const std::uint8_t* frame = nullptr;
    if (source.GetFrame(&frame, &header) >= 0) {
        EXPECT_EQ(header.width, 64);
    }
    EXPECT_EQ(source.Rewind(), DirectShow::kOk);
    EXPECT_TRUE(WaitFor([&] { return source.IsEndOfStream(); }));
}

TEST(MovieSourceState, NothingOpensBeforeInitAndAfterTerm) {
    DirectShow source;
    EXPECT_TRUE(source.IsNotInitialized());
    EXPECT_EQ(source.Open(Movie("updown")), DirectShow::kFail);
    EXPECT_TRUE(source.IsNotInitialized());
    ASSERT_TRUE(source.Init());
    ASSERT_EQ(source.Open(Movie("updown")), DirectShow::kOk);
    source.Term();
    EXPECT_TRUE(source.IsNotInitialized());
    EXPECT_EQ(source.Open(Movie("updown")), DirectShow::kFail);
    EXPECT_EQ(source.Rewind(), DirectShow::kFail);
}

}  // namespace

// What each frame starts from and what it composes, over several frames: buffers drawn into in one
// frame and not in the next, depth shared between frame buffers, overlays and the copy of the
// picture into the window, read back from the frame buffers and the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"

using rendertest::Near;
using rendertest::ReadFrameBufferPixel;
using rendertest::ReadWindowPixel;
using rendertest::Rgba;

namespace {

const Rgba kGreen = {0, 200, 0, 255};

class FrameContents : public rendertest::RendererSuite {
protected:
    void SetUp() override {
        ASSERT_TRUE(G().IsStarted());
        ResetComposition();
    }
    void TearDown() override {
        G().DisableDepthTest();
        G().EnableDepthMask();
    }

    // The frame bracket as the flip and draw tasks run it: the last frame presented, the frame
    // start, and frame buffer 0 cleared.
    static void StartFrame() {
        G().Flush();
        G().Present();
        G().BeginFrame();
        G().Clear(0, 0, 0, 255);
    }

    // A rectangle over the whole of frame buffer id with program 5, depth tested when z is given.
    static void Fill(int id, const Rgba& c, bool depth = false, float z = 0) {
        G().SetFrameBuffer(id);
        G().SetOrtho();
        if (depth) {
            G().EnableDepthTest();
            G().EnableDepthMask();
        } else {
            G().DisableDepthTest();
        }
        G().DisableAlphaBlend();
        G().SetShader(5);
        G().DrawRect(0, 0, 1280, 720, c[0], c[1], c[2], c[3], z);
    }
};

// Every frame buffer the frame clears holds its clear at the start of each frame, also in the
// frames after one that drew into it (frame buffer 0 is cleared by the draw task's clear).
TEST_F(FrameContents, BuffersDrawnInOneFrameAreClearedInTheNext) {
    struct Case {
        int id;
        Rgba cleared;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 255}},       {1, {0, 0, 0, 255}}, {2, {0, 0, 0, 255}}, {3, {255, 255, 255, 255}},
        {4, {255, 255, 255, 255}}, {10, {0, 0, 0, 0}},  {11, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame buffer " + std::to_string(c.id));
        StartFrame();
        Fill(c.id, kGreen);
        EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), c.id, 5, 5), kGreen, 0));
        G().EndFrame();
        for (int frame = 1; frame <= 2; ++frame) {
            StartFrame();
            EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), c.id, 5, 5), c.cleared, 0)) << "frame " << frame;
            G().EndFrame();
        }
    }
}

// Frame buffers 2 and 5 draw on frame buffer 0's depth. Depth written through any of them in one
// frame is gone in the next: a rectangle farther away than it passes the depth test, in two frames
// running (the second also after frame buffer 0's own depth writes).
TEST_F(FrameContents, SharedDepthWrittenInOneFrameIsClearedInTheNext) {
    for (const int id : {0, 2, 5}) {
        SCOPED_TRACE("depth written through frame buffer " + std::to_string(id));
        StartFrame();
        Fill(id, {255, 0, 0, 255}, true, 0.5f);  // depth 0.25 after the ortho z flip
        G().EndFrame();
        for (int frame = 1; frame <= 2; ++frame) {
            StartFrame();
            Fill(0, kGreen, true, -0.5f);  // depth 0.75
            EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), 0, 100, 100), kGreen, 0)) << "frame " << frame;
            G().EndFrame();
        }
    }
}

// An overlay shows in the frame that drew into it and not in the next ones.
TEST_F(FrameContents, OverlayDrawnInOneFrameShowsOnlyThere) {
    for (const int id : {10, 11}) {
        SCOPED_TRACE("overlay " + std::to_string(id));
        StartFrame();
        Fill(0, {0, 0, 255, 255});
        Fill(id, kGreen);
        G().EndFrame();
        EXPECT_TRUE(Near(ReadWindowPixel(640, 360), kGreen, 0));
        for (int frame = 1; frame <= 2; ++frame) {
            StartFrame();
            Fill(0, {0, 0, 255, 255});
            G().EndFrame();
            EXPECT_TRUE(Near(ReadWindowPixel(640, 360), {0, 0, 255, 255}, 0)) << "frame " << frame;
        }
    }
}

// The window shows frame buffer 0 pixel for pixel when nothing scales or moves it: untinted, and
// with a tint that only lowers the alpha (blending is off for the picture; the window keeps no
// alpha), over several frames.
TEST_F(FrameContents, WindowShowsThePictureUnchanged) {
    for (const int alpha : {255, 254}) {
        SCOPED_TRACE("tint alpha " + std::to_string(alpha));
        G().SetFrameBufferColor(0, 255, 255, 255, alpha);
        for (int frame = 0; frame < 2; ++frame) {
            StartFrame();
            rendertest::DrawNoise(G(), 1280, 720, unsigned(frame + alpha));
            const std::vector<unsigned char> picture = rendertest::ReadFrameBufferImage(G(), 0, 1280, 720);
            G().EndFrame();
            const std::vector<unsigned char> window = rendertest::ReadWindowImage(1280, 720);
            int differing = 0;
            for (std::size_t i = 0; i < picture.size(); ++i) {
                if (i % 4 != 3 && picture[i] != window[i]) ++differing;
            }
            EXPECT_EQ(differing, 0) << "frame " << frame;
        }
    }
}

}  // namespace

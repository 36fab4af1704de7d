// Frame composition: the letterbox of frame buffer 0 in windows of several sizes, display
// scale, offset and tints, overlays and the water pass, read back from the window.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"

using QZW::Win::CQzGraphicsGL2;
using rendertest::Near;
using rendertest::ReadWindowPixel;
using rendertest::RendererHost;
using rendertest::Rgba;

namespace {

class ComposeScreen : public rendertest::RendererSuite {
protected:
    void SetUp() override {
        ASSERT_TRUE(G().IsStarted());
        ResetComposition();
    }
    // Frame buffer 0: top half red, bottom half blue (in the y-down virtual screen).
    static void DrawScene() {
        G().BeginFrame();
        G().SetViewport(0, 0, 1280, 720, 0.1f, 1000.0f);
        G().Clear(0, 0, 255, 255);
        G().SetOrtho();
        G().DisableDepthTest();
        G().DisableAlphaBlend();
        G().SetShader(5);
        G().DrawRect(0, 0, 1280, 360, 255, 0, 0, 255, 0);
    }
};

const Rgba kRed = {255, 0, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
// The window's clear colour (0, 0, 0, 0) as read back: the window has no alpha channel.
const Rgba kWindowClear = {0, 0, 0, 255};

struct LetterboxCase {
    int width, height;
    GLint viewport[4];
};

TEST_F(ComposeScreen, LetterboxPlacesTheVirtualScreen) {
    const LetterboxCase cases[] = {
        {1280, 720, {0, 0, 1280, 720}},   {1280, 1024, {0, 152, 1280, 720}},
        {800, 600, {0, 75, 800, 450}},    {1366, 768, {0, 0, 1365, 768}},
        {1920, 1080, {0, 0, 1920, 1080}}, {1000, 1000, {0, 218, 1000, 562}},
        {1600, 720, {160, 0, 1280, 720}},
    };
    for (const LetterboxCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Host().Resize(c.width, c.height);
        DrawScene();
        G().EndFrame();
        GLint vp[4] = {};
        glGetIntegerv(GL_VIEWPORT, vp);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(vp[k], c.viewport[k]) << k;
        const int cx = c.viewport[0] + c.viewport[2] / 2;
        const int top = c.viewport[1] + c.viewport[3] - 4;
        const int bottom = c.viewport[1] + 4;
        // Upright: the top of the virtual screen is the top of the window.
        EXPECT_TRUE(Near(ReadWindowPixel(cx, top), kRed));
        EXPECT_TRUE(Near(ReadWindowPixel(cx, bottom), kBlue));
        if (c.viewport[1] > 0) {
            EXPECT_TRUE(Near(ReadWindowPixel(cx, c.viewport[1] / 2), kWindowClear, 0));
            EXPECT_TRUE(Near(ReadWindowPixel(cx, c.height - 1 - c.viewport[1] / 2), kWindowClear, 0));
        }
        if (c.viewport[0] > 0) {
            EXPECT_TRUE(Near(ReadWindowPixel(c.viewport[0] / 2, c.height / 2), kWindowClear, 0));
        }
    }
}

TEST_F(ComposeScreen, FrameStartViewportIsTheCentredBox) {
    const LetterboxCase cases[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {1280, 1024, {0, 152, 1280, 720}},
        // (1 - 1 / e) * 0.5 * W in single precision is 159.99998.
        {1600, 720, {159, 0, 1280, 720}},
    };
    for (const LetterboxCase& c : cases) {
        Host().Resize(c.width, c.height);
        G().BeginFrame();
        GLint vp[4] = {};
        glGetIntegerv(GL_VIEWPORT, vp);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(vp[k], c.viewport[k]) << c.width << "x" << c.height;
    }
}

TEST_F(ComposeScreen, BaseScaleHalvesThePictureWithBlackBars) {
    G().SetDisplayBaseScale(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(G().GetDisplayBaseScale(), 0.5f);
    DrawScene();
    G().EndFrame();
    // Picture in (320, 180, 640, 360) of the y-down screen; GL rows count from the bottom.
    EXPECT_TRUE(Near(ReadWindowPixel(640, 720 - 190), kRed));
    EXPECT_TRUE(Near(ReadWindowPixel(640, 720 - 530), kBlue));
    for (const auto& p :
         {std::pair{100, 360}, std::pair{1200, 360}, std::pair{640, 100}, std::pair{640, 650}}) {
        EXPECT_TRUE(Near(ReadWindowPixel(p.first, p.second), {0, 0, 0, 255}, 0))
            << p.first << "," << p.second;
    }
}

TEST_F(ComposeScreen, OffsetMovesOnlyThePicture) {
    G().SetDisplayOfs(100, 0);
    DrawScene();
    G().EndFrame();
    EXPECT_TRUE(Near(ReadWindowPixel(50, 700), kWindowClear, 0));
    EXPECT_TRUE(Near(ReadWindowPixel(150, 700), kRed));
}

TEST_F(ComposeScreen, TintsOfThePictureAndOverlays) {
    // Frame buffer 0's tint multiplies the picture and is opaque (blending is off for it).
    G().SetFrameBufferColor(0, 255, 128, 255, 128);  // green halved: red has none
    EXPECT_EQ(G().GetFrameBufferColor(0), 0x80ff80ffu);
    G().SetFrameBufferColor(5, 0, 0, 0, 0);   // no visible effect
    G().SetFrameBufferColor(12, 0, 0, 0, 0);  // outside the table: ignored
    DrawScene();
    G().EndFrame();
    // Red stays red; the alpha 128 of the picture is not blended (the window keeps no alpha).
    EXPECT_TRUE(Near(ReadWindowPixel(640, 700), kRed));
    EXPECT_TRUE(Near(rendertest::ReadFrameBufferPixel(G(), 0, 640, 700), kRed));

    // Overlay 10 (half-transparent green) blends over the picture.
    G().SetFrameBufferColor(0, 255, 255, 255, 255);
    DrawScene();
    G().SetFrameBuffer(10);
    G().Clear(0, 255, 0, 255);
    G().SetFrameBufferColor(10, 255, 255, 255, 128);
    G().EndFrame();
    const Rgba blended = ReadWindowPixel(640, 700);
    EXPECT_TRUE(Near(blended, {127, 128, 0, 255}, 3));
}

TEST_F(ComposeScreen, WaterPassWithoutDistortionKeepsThePicture) {
    G().EnableYuragi();
    DrawScene();
    G().EndFrame();
    EXPECT_TRUE(Near(ReadWindowPixel(640, 700), kRed));
    EXPECT_TRUE(Near(ReadWindowPixel(640, 20), kBlue));
    // The pass stays on the window: frame buffer 0 still holds the scene.
    EXPECT_TRUE(Near(rendertest::ReadFrameBufferPixel(G(), 0, 640, 700), kRed));
    G().DisableYuragi();
}

TEST_F(ComposeScreen, WaterPassShiftsByTheDistortionInput) {
    G().EnableYuragi();
    DrawScene();
    // Distortion input frame buffer 1: red 255 moves the sample 8 pixels of 1280 right, green
    // 255 moves it 8 of 720 rows; a boundary 4 rows below the red/blue edge turns red.
    G().SetFrameBuffer(1);
    G().Clear(0, 255, 0, 255);
    G().EndFrame();
    const Rgba below = ReadWindowPixel(640, 360 - 4);
    G().DisableYuragi();
    EXPECT_FALSE(Near(below, kBlue, 2)) << rendertest::ToString(below);
}

// A submitted frame is composed later with the settings it was submitted with; changes made in
// between are the next frame's.
TEST_F(ComposeScreen, ASubmittedFrameComposesWithTheSettingsOfItsSubmission) {
    struct Case {
        const char* name;
        void (*change)();
        int x, y;  // a window pixel the change would move or tint away from red
    };
    const Case cases[] = {
        {"offset", [] { G().SetDisplayOfs(300, 0); }, 100, 700},
        {"scale", [] { G().SetDisplayScale(0.5f, 0.5f); }, 1000, 700},
        {"base scale", [] { G().SetDisplayBaseScale(0.5f, 0.5f); }, 100, 700},
        {"tint", [] { G().SetFrameBufferColor(0, 0, 0, 0, 255); }, 640, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetComposition();
        DrawScene();
        G().SubmitFrame();
        c.change();
        G().ComposeSubmittedFrame();
        EXPECT_TRUE(Near(ReadWindowPixel(c.x, c.y), kRed));
        EXPECT_TRUE(Near(ReadWindowPixel(640, 20), kBlue));
        DrawScene();
        G().EndFrame();
        EXPECT_FALSE(Near(ReadWindowPixel(c.x, c.y), kRed, 2));
    }
    ResetComposition();
    // Nothing submitted since: nothing composed.
    DrawScene();
    G().SubmitFrame();
    G().ComposeSubmittedFrame();
    G().BeginFrame();
    G().Clear(0, 255, 0, 255);
    G().ComposeSubmittedFrame();
    EXPECT_TRUE(Near(ReadWindowPixel(640, 700), kRed));
}

}  // namespace

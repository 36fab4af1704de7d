// Shared set-up of the GL tests: a data folder with the demo shaders, the log, the memory
// manager, a hidden window and a started renderer; pixel read-back.
#pragma once

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/FakeGameManager.h"
#include "graphics/QzGraphicsGL2.h"

namespace rendertest {

using Rgba = std::array<int, 4>;

using testsupport::FakeGameManager;

// Once per test program: memory manager, a scratch working folder holding USRDIR/ with the
// demo shaders and a water normal map, and the log file logs/run.log in it.
class GLEnvironment : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static std::filesystem::path Folder();
    static std::string LogText();
};

// A hidden window and a renderer started on it.
class RendererHost {
public:
    RendererHost(int width = 1280, int height = 720);
    ~RendererHost();
    QZW::Win::CQzGraphicsGL2& Graphics() { return *m_graphics; }
    FakeGameManager& Manager() { return m_manager; }
    void Resize(int width, int height);

private:
    FakeGameManager m_manager;
    struct SDL_Window* m_window = nullptr;
    std::unique_ptr<QZW::Win::CQzGraphicsGL2> m_graphics;
};

// A test suite sharing one started renderer among its tests.
class RendererSuite : public testing::Test {
protected:
    static void SetUpTestSuite() { s_host = new RendererHost; }
    static void TearDownTestSuite() {
        delete s_host;
        s_host = nullptr;
    }
    static QZW::Win::CQzGraphicsGL2& G() { return s_host->Graphics(); }
    static RendererHost& Host() { return *s_host; }
    // A 1280 x 720 window and the composition's defaults: base scale, scale and offset, white
    // tints, no water pass.
    static void ResetComposition();

private:
    static RendererHost* s_host;
};

// The pixel at GL coordinates (x, y) (origin bottom-left) of the bound read target.
Rgba ReadPixel(int x, int y);
// The pixel of frame buffer id at GL coordinates; leaves that frame buffer bound.
Rgba ReadFrameBufferPixel(QZW::Win::CQzGraphicsGL2& g, int id, int x, int y);
// The pixel of the window's back buffer at GL coordinates.
Rgba ReadWindowPixel(int x, int y);
// Every pixel of a width x height area from GL (0, 0) up, RGBA rows from the bottom: of frame buffer
// id (left bound), or of the window's back buffer (alpha reads 255 there).
std::vector<unsigned char> ReadFrameBufferImage(QZW::Win::CQzGraphicsGL2& g, int id, int width, int height);
std::vector<unsigned char> ReadWindowImage(int width, int height);
// A width x height picture of random opaque colours drawn over the whole of frame buffer 0 (left
// bound), through a texture with nearest filtering.
void DrawNoise(QZW::Win::CQzGraphicsGL2& g, int width, int height, unsigned seed);
// Each channel within tolerance.
testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 2);

std::string ToString(const Rgba& c);

}  // namespace rendertest

#include "RenderTestSupport.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ImageWriter.h"
#include "QzMemoryManager.h"
#include "mox/GLContext.h"
#include "graphics/QzFrameBuffer.h"
#include "mox/Logger.h"

namespace rendertest {

namespace {

std::filesystem::path g_folder;
mox::Logger* g_logger = nullptr;

}  // namespace

RendererHost* RendererSuite::s_host = nullptr;

void GLEnvironment::SetUp() {
    // Mesa's software rasteriser on every machine, so read-backs do not depend on a GPU.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // Rasterising on the calling thread: no driver threads are left for the exit-time leak
    // check to stop.
    setenv("LP_NUM_THREADS", "0", 0);
    MemManInit();
    char pattern[] = "/tmp/qz-render-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    g_folder = pattern;
    const std::filesystem::path usrdir = g_folder / "USRDIR";
    std::filesystem::create_directories(usrdir / "images/model/water");
    std::filesystem::create_directories(g_folder / "logs");
    std::filesystem::copy(std::filesystem::path(QZ_TEST_SOURCE_DIR) / "demo/shaders", usrdir / "shaders",
                          std::filesystem::copy_options::recursive);
    ASSERT_TRUE(imagegen::WriteFile((usrdir / "images/model/water/normal01.dds").string(),
                                    imagegen::WaterNormalMap()));
    ASSERT_EQ(chdir(g_folder.c_str()), 0);
    g_logger = new mox::Logger((g_folder / "logs/run.log").c_str());
}

void GLEnvironment::TearDown() {
    delete g_logger;
    g_logger = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

std::filesystem::path GLEnvironment::Folder() { return g_folder; }

std::string GLEnvironment::LogText() {
    std::ifstream in(g_folder / "logs/run.log", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RendererHost::RendererHost(int width, int height) {
    m_window = mox::GLContext::CreateHiddenWindow(width, height);
    EXPECT_NE(m_window, nullptr) << SDL_GetError();
    SDL_ShowWindow(m_window);
    SDL_PumpEvents();
    m_graphics = std::make_unique<QZW::Win::CQzGraphicsGL2>(&m_manager);
    m_graphics->Init(m_window);
}

RendererHost::~RendererHost() {
    m_graphics.reset();
    mox::GLContext::DestroyWindow(m_window);
}

void RendererHost::Resize(int width, int height) {
    mox::GLContext::ResizeWindow(m_window, width, height);
    // The GL picks up the drawable's new size at the next swap.
    m_graphics->Present();
}

Rgba ReadPixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

Rgba ReadFrameBufferPixel(QZW::Win::CQzGraphicsGL2& g, int id, int x, int y) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT,
                         static_cast<QZW::Win::CQzFrameBuffer*>(g.GetFrameBuffer(id))->GetId());
    return ReadPixel(x, y);
}

Rgba ReadWindowPixel(int x, int y) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glReadBuffer(GL_BACK);
    return ReadPixel(x, y);  // alpha reads 255: the window has no alpha channel
}

std::string ToString(const Rgba& c) {
    std::ostringstream s;
    s << "(" << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << ")";
    return s.str();
}

testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(actual[std::size_t(i)] - expected[std::size_t(i)]) > tolerance) {
            return testing::AssertionFailure()
                   << "pixel " << ToString(actual) << " expected " << ToString(expected);
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace rendertest

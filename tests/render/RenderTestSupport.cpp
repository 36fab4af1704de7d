#include "RenderTestSupport.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "EngineFolder.h"
#include "QzMemoryManager.h"
#include "mox/GLContext.h"
#include "graphics/QzFrameBuffer.h"
#include "mox/Logger.h"

namespace rendertest {

namespace {

std::unique_ptr<testsupport::EngineFolder> g_folder;
// Names the working folder to the program's children (death tests, runs of single tests): theirs
// is made inside it, so that a child that dies leaves nothing behind.
constexpr const char* kParentFolderVariable = "QZ_GL_TEST_PARENT_FOLDER";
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
    const char* parent = std::getenv(kParentFolderVariable);
    g_folder = std::make_unique<testsupport::EngineFolder>(std::string(), parent != nullptr ? parent : "");
    setenv(kParentFolderVariable, g_folder->Path().c_str(), 1);
    ASSERT_EQ(chdir(g_folder->Path().c_str()), 0);
    g_logger = new mox::Logger((Folder() / "logs/run.log").c_str());
}

void GLEnvironment::TearDown() {
    delete g_logger;
    g_logger = nullptr;
    g_folder.reset();
}

std::filesystem::path GLEnvironment::Folder() { return g_folder->Path(); }

std::string GLEnvironment::LogText() {
    std::ifstream in(Folder() / "logs/run.log", std::ios::binary);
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

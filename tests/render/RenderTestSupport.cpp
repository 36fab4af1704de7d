#include "RenderTestSupport.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "EngineFolder.h"
#include "QzMemoryManager.h"
#include "mox/GLContext.h"
#include "ImageWriter.h"
#include "graphics/IQzTexture.h"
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

void RendererSuite::ResetComposition() {
    s_host->Resize(1280, 720);
    QZW::Win::CQzGraphicsGL2& g = G();
    g.SetDisplayBaseScale(1, 1);
    g.SetDisplayScale(1, 1);
    g.SetDisplayOfs(0, 0);
    for (int id = 0; id < QZW::kFrameBufferCount; ++id) g.SetFrameBufferColor(id, 255, 255, 255, 255);
    g.DisableYuragi();
}

namespace {

std::vector<unsigned char> ReadImage(int width, int height) {
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace

std::vector<unsigned char> ReadFrameBufferImage(QZW::Win::CQzGraphicsGL2& g, int id, int width, int height) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT,
                         static_cast<QZW::Win::CQzFrameBuffer*>(g.GetFrameBuffer(id))->GetId());
    return ReadImage(width, height);
}

std::vector<unsigned char> ReadWindowImage(int width, int height) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glReadBuffer(GL_BACK);
    return ReadImage(width, height);
}

void DrawNoise(QZW::Win::CQzGraphicsGL2& g, int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    imagegen::Bytes pixels(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 4 == 3) ? 255 : std::uint8_t(random());
    const imagegen::Bytes file = imagegen::MakeTga(2, width, height, 32, 0x20, pixels);
    std::unique_ptr<QZW::IQzTexture> noise(g.LoadTextureFromMemory("noise.tga", file.data(), file.size()));
    noise->SetFilter(0, 0);
    g.SetFrameBuffer(0);
    g.SetViewport(0, 0, width, height, 0.1f, 1000.0f);
    g.SetOrtho();
    g.DisableDepthTest();
    g.DisableAlphaBlend();
    g.SetShader(1);
    g.SetTexOffset(0, 0);
    g.SetTexture(noise.get(), 0);
    g.DrawRect(0, 0, float(width), float(height), 255, 255, 255, 255, 0);
    glFinish();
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

#include "graphics/QzGraphicsGL2.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "QzFileManager.h"
#include "graphics/QzFrameBuffer.h"
#include "graphics/QzIndexBuffer2.h"
#include "graphics/QzShaderProgramObj.h"
#include "graphics/QzShaderTable.h"
#include "graphics/QzTextureGL.h"
#include "graphics/QzVertexAttributes.h"
#include "graphics/QzVertexBuffer2.h"
#include "mox/DebugTrace.h"
#include "mox/Logger.h"

namespace QZW::Win {

const char* const CQzGraphicsGL2::kRefusalText =
    "This game requires graphic board with compatability with OpenGL ver2.0 and above.";

namespace {

constexpr const char kInitTag[] = "QZW::Win::CQzGraphicsGL2::Init";
constexpr std::uint32_t kOpaqueWhite = 0xffffffffu;
constexpr float kScreenW = float(kVirtualScreenWidth);
constexpr float kScreenH = float(kVirtualScreenHeight);
// The smallest GL the renderer runs on.
constexpr int kMinMajorVersion = 2;
constexpr GLint kMinTextureSize = 4096;
// The current frame-buffer id that makes the next selection bind.
constexpr int kNoFrameBuffer = -1;
// The texture unit of the water pass's second input.
constexpr int kWaterInputUnit = 2;

const GLenum kPrimitives[kPrimTypeCount] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_TRIANGLES,
                                            GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS};

// Size and depth of each frame buffer (0 stands for the virtual screen's side).
struct FrameBufferLayout {
    int width;
    int height;
    bool depth;
};
const FrameBufferLayout kFrameBufferLayouts[kFrameBufferCount] = {
    /* kFrameBufferScene */ {0, 0, true},
    /* kFrameBufferWater */ {0, 0, false},
    /* kFrameBufferBlur */ {512, 512, false},
    /* kFrameBufferShadow */ {1024, 1024, false},
    /* kFrameBufferSmall */ {256, 256, false},
    /* kFrameBufferSquare */ {512, 512, false},
    /* kFrameBufferNearest .. kFrameBufferNearestLast */ {1024, 1024, false},
    {1024, 1024, false},
    {1024, 1024, false},
    {1024, 1024, false},
    /* kFrameBufferOverlay */ {0, 0, false},
    /* kFrameBufferOverlayTop */ {0, 0, false},
};

// The frame-start clears: id and colour.
struct FrameClear {
    int id;
    int r, g, b, a;
};
const FrameClear kFrameClears[] = {
    {kFrameBufferWater, 0, 0, 0, 255},        {kFrameBufferBlur, 0, 0, 0, 255},
    {kFrameBufferShadow, 255, 255, 255, 255}, {kFrameBufferSmall, 255, 255, 255, 255},
    {kFrameBufferOverlay, 0, 0, 0, 0},        {kFrameBufferOverlayTop, 0, 0, 0, 0},
};

bool ValidType(int type) { return type >= 0 && type < kPrimTypeCount; }

Matrix FromArray(const float* m) {
    Matrix out;
    std::memcpy(out.m, m, sizeof(out.m));
    return out;
}

// Bone weights of a draw without them read as 0, so the skin program keeps the position.
void DisableAttribute(GLuint location) {
    glDisableVertexAttribArray(location);
    if (location == kAttribWeight) glVertexAttrib4f(location, 0.0f, 0.0f, 0.0f, 0.0f);
}

void PointOrDisable(GLuint location, const void* data) {
    if (data == nullptr) {
        DisableAttribute(location);
        return;
    }
    glEnableVertexAttribArray(location);
    QzPointAttribute(location, data);
}

void ClearGLErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}

}  // namespace

CQzGraphicsGL2::CQzGraphicsGL2(IQzGameManager* owner)
    : m_pOwner(owner),
      m_frameBuffers(kFrameBufferCount, nullptr),
      m_frameBufferColors(kFrameBufferCount, kOpaqueWhite),
      m_matrixStack(kMatrixStackSize) {}

CQzGraphicsGL2::~CQzGraphicsGL2() {
    // Frame buffer 0 owns the depth buffer that 2 and 5 borrow.
    for (CQzFrameBuffer*& fb : m_frameBuffers) {
        delete fb;
        fb = nullptr;
    }
    for (IQzShaderProgramObj*& program : m_programs) {
        delete program;
        program = nullptr;
    }
    delete m_pDefaultProgram;
    delete m_pWaterNormalMap;
    m_context.Destroy();
}

void CQzGraphicsGL2::Refuse() {
    if (m_pOwner != nullptr) {
        m_pOwner->SetError("", kRefusalText);
    }
}

void CQzGraphicsGL2::Init(QzWindowHandle window) {
    m_window = window;
    if (!m_context.Create(window)) {
        DebugTrace("CQzGraphicsGL2: no GL context: %s\n", mox::GLContext::LastError());
        Refuse();
        return;
    }
    const GLenum err = glewInit();
    if (err != GLEW_OK) {
        mox::Logger::GetInstance()->OutputLog(kInitTag, "GLEW Error: %s\n",
                                              reinterpret_cast<const char*>(glewGetErrorString(err)));
    }
    Init(kVirtualScreenWidth, kVirtualScreenHeight);
}

int CQzGraphicsGL2::QueryMajorVersion() {
    ClearGLErrors();
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (glGetError() == GL_NO_ERROR && major > 0) {
        return major;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr ? std::atoi(version) : 0;
}

std::string CQzGraphicsGL2::QueryExtensions() {
    ClearGLErrors();
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    std::string joined;
    if (glGetError() == GL_NO_ERROR && count > 0 && glGetStringi != nullptr) {
        for (GLint i = 0; i < count; ++i) {
            const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
            if (name == nullptr) continue;
            if (!joined.empty()) joined += ", ";
            joined += name;
        }
        return joined;
    }
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    for (const char* p = all; p != nullptr && *p != '\0';) {
        const char* end = std::strchr(p, ' ');
        const std::size_t length = end != nullptr ? std::size_t(end - p) : std::strlen(p);
        if (length > 0) {
            if (!joined.empty()) joined += ", ";
            joined.append(p, length);
        }
        p = end != nullptr ? end + 1 : p + length;
    }
    return joined;
}

void CQzGraphicsGL2::Init(int width, int height) {
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // Without the entry points GLEW should have found (a failed GLEW start) nothing below
    // could run.
    const bool entryPoints = glCreateProgram != nullptr && glGenFramebuffersEXT != nullptr &&
                             glCompressedTexImage2D != nullptr && glGenBuffers != nullptr;
    if (!entryPoints || QueryMajorVersion() < kMinMajorVersion || maxTexture < kMinTextureSize) {
        Refuse();
        return;
    }
    const std::string extensions = QueryExtensions();
    mox::Logger* log = mox::Logger::GetInstance();
    auto glText = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s != nullptr ? reinterpret_cast<const char*>(s) : "";
    };
    log->OutputLog(kInitTag, "OpenGL[Version   ] : %s\n", glText(GL_VERSION));
    log->OutputLog(kInitTag, "OpenGL[Vendor    ] : %s\n", glText(GL_VENDOR));
    log->OutputLog(kInitTag, "OpenGL[Renderer  ] : %s\n", glText(GL_RENDERER));
    log->OutputLog(kInitTag, "OpenGL[Extensions] : %s\n", extensions.c_str());
    // The swap control of the platform: one vertical blank per present where the driver has it.
    m_context.SetSwapInterval(1);

    m_width = width;
    m_height = height;
    SetViewport(0, 0, width, height, 0.1f, 1000.0f);
    BuildFrameBuffers();
    BuildPrograms();
    SetShader(kShaderBasicSprite);
    glClearDepth(1.0);
    m_pWaterNormalMap = LoadTexture("images/model/water/normal01.dds");
    m_started = true;
}

void CQzGraphicsGL2::BuildFrameBuffers() {
    for (int id = 0; id < kFrameBufferCount; ++id) {
        const FrameBufferLayout& layout = kFrameBufferLayouts[id];
        auto* fb = new CQzFrameBuffer;
        fb->Create(layout.width != 0 ? layout.width : m_width, layout.height != 0 ? layout.height : m_height,
                   layout.depth);
        m_frameBuffers[std::size_t(id)] = fb;
    }
    for (int id = kFrameBufferNearest; id <= kFrameBufferNearestLast; ++id) {
        m_frameBuffers[std::size_t(id)]->GetTexture()->SetFilter(0, 0);
    }
    for (std::uint32_t& color : m_frameBufferColors) color = kOpaqueWhite;
    m_frameBufferId = kNoFrameBuffer;
    m_pCurrentFrameBuffer = m_frameBuffers[kFrameBufferScene];
    IQzRenderBuffer* depth = m_frameBuffers[kFrameBufferScene]->GetDepthRenderBuffer();
    m_frameBuffers[kFrameBufferBlur]->AttachBorrowedRenderBuffer(depth, IQzFrameBuffer::kAttachDepth);
    m_frameBuffers[kFrameBufferSquare]->AttachBorrowedRenderBuffer(depth, IQzFrameBuffer::kAttachDepth);
}

void CQzGraphicsGL2::BuildPrograms() {
    m_pDefaultProgram = CreateDefaultProgram();
    IQzFileManager* files = GetStaticFileManager();
    for (int i = 0; i < kShaderTableSize; ++i) {
        m_programs[i] = CreateTableProgram(files, i);
    }
}

IQzShaderProgramObj* CQzGraphicsGL2::GetProgram(int index) {
    if (index >= 0 && index < kShaderProgramCount && m_programs[index] != nullptr) {
        return m_programs[index];
    }
    return m_pDefaultProgram;
}

void CQzGraphicsGL2::SetShader(int index) {
    m_pCurrentProgram = GetProgram(index);
    if (m_pCurrentProgram != nullptr) {
        m_pCurrentProgram->Use();
    } else {
        glUseProgram(0);
    }
}

void CQzGraphicsGL2::ClientSize(int* width, int* height) const { m_context.GetDrawableSize(width, height); }

void CQzGraphicsGL2::ClearTarget(int id, int r, int g, int b, int a) {
    // A buffer that still holds this clear is not even selected: the frame start selects frame
    // buffer 0 after these clears anyway.
    const CQzFrameBuffer* fb = m_frameBuffers[std::size_t(id)];
    const std::uint32_t color =
        Color(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)).ToWord();
    if (fb->ColorHolds(color) && fb->DepthHoldsClearValue()) return;
    SetFrameBuffer(id);
    Clear(r, g, b, a);
}

void CQzGraphicsGL2::BeginFrame() {
    if (!m_started) return;
    m_frameBufferId = kNoFrameBuffer;
    for (const FrameClear& c : kFrameClears) {
        ClearTarget(c.id, c.r, c.g, c.b, c.a);
    }
    m_frameBufferId = kNoFrameBuffer;
    SetFrameBuffer(kFrameBufferScene);
    int w = 0;
    int h = 0;
    ClientSize(&w, &h);
    if (w > 0 && h > 0) {
        const float e = (float(w) / float(h)) / (kScreenW / kScreenH);
        if (e < 1.0f) {
            glViewport(0, int((1.0f - e) * 0.5f * float(h)), w, int(float(h) * e));
        } else {
            glViewport(int((1.0f - 1.0f / e) * 0.5f * float(w)), 0, int(float(w) * (1.0f / e)), h);
        }
    }
    EnableDepthTest();
    LoadIdentity();
    if (m_pCurrentProgram != nullptr) m_pCurrentProgram->Use();
}

void CQzGraphicsGL2::ComposeScreen() {
    if (!m_started) return;
    if (m_pCurrentFrameBuffer != nullptr) m_pCurrentFrameBuffer->Unbind();
    LoadIdentity();
    int w = 0;
    int h = 0;
    ClientSize(&w, &h);
    // A resized window's buffers hold nothing known.
    if (w != m_windowSize[0] || h != m_windowSize[1]) {
        m_windowSize[0] = w;
        m_windowSize[1] = h;
        m_windowDepthCleared = false;
    }
    const float sw = float(w) / kScreenW;
    const float sh = float(h) / kScreenH;
    const float s = sh > sw ? sw : sh;
    const GLint viewport[4] = {int((float(w) - kScreenW * s) * 0.5f), int((float(h) - kScreenH * s) * 0.5f),
                               int(kScreenW * s), int(kScreenH * s)};
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Untinted and unscaled, the picture is frame buffer 0 pixel for pixel: a copy, over the whole
    // window when it has the virtual screen's size (nothing of the clear would stay).
    const bool copy = viewport[2] == m_width && viewport[3] == m_height && IsPlainPicture();
    if (!copy || w != m_width || h != m_height) Clear(0, 0, 0, 0);

    SetTexture(m_frameBuffers[kFrameBufferScene]->GetTexture(), 0);
    SetOrtho();
    LoadIdentity();
    SetBlendMode(kBlendAlpha);
    DisableAlphaBlend();
    DisableDepthTest();
    SetShader(kShaderBasicSprite);
    SetTexOffset(0.0f, 0.0f);
    // The base-scaled screen: (u, v) to (u + bw, v + bh).
    const float bw = kScreenW * m_baseScale[0];
    const float bh = kScreenH * m_baseScale[1];
    const float u = (kScreenW - bw) * 0.5f;
    const float v = (kScreenH - bh) * 0.5f;
    const Color tint = Color::FromWord(m_frameBufferColors[kFrameBufferScene]);
    if (copy) {
        CQzFrameBuffer* scene = m_frameBuffers[kFrameBufferScene];
        CQzFrameBuffer::BlitColor(scene->GetId(), scene->GetWidth(), scene->GetHeight(), 0, viewport[0],
                                  viewport[1], viewport[2], viewport[3]);
        m_windowColorCleared = false;
    } else {
        DrawRect(m_offset[0] * m_baseScale[0] + u, m_offset[1] * m_baseScale[1] + v,
                 m_scale[0] * kScreenW * m_baseScale[0], m_scale[1] * kScreenH * m_baseScale[1], tint.r,
                 tint.g, tint.b, tint.a, 0.0f);
    }

    SetShader(kShaderColPrim);
    DrawBar(0.0f, 0.0f, u, kScreenH);
    DrawBar(0.0f, 0.0f, kScreenW, v);
    DrawBar(u + bw, 0.0f, kScreenW - (u + bw), kScreenH);
    DrawBar(0.0f, v + bh, kScreenW, kScreenH - (v + bh));

    SetShader(kShaderBasicSprite);
    DrawComposedRect(kFrameBufferOverlay, u, v, bw, bh);
    DrawComposedRect(kFrameBufferOverlayTop, u, v, bw, bh);
    if (m_waterPass) {
        DrawWaterPass(u, v, bw, bh);
    }
}

CQzGraphicsGL2::CompositionSettings CQzGraphicsGL2::Settings() const {
    CompositionSettings s;
    s.frameBufferColors = m_frameBufferColors;
    s.waterPass = m_waterPass;
    std::copy(std::begin(m_baseScale), std::end(m_baseScale), s.baseScale);
    std::copy(std::begin(m_scale), std::end(m_scale), s.scale);
    std::copy(std::begin(m_offset), std::end(m_offset), s.offset);
    return s;
}

void CQzGraphicsGL2::Apply(const CompositionSettings& s) {
    m_frameBufferColors = s.frameBufferColors;
    m_waterPass = s.waterPass;
    std::copy(std::begin(s.baseScale), std::end(s.baseScale), m_baseScale);
    std::copy(std::begin(s.scale), std::end(s.scale), m_scale);
    std::copy(std::begin(s.offset), std::end(s.offset), m_offset);
}

// The composition waits for the frame's rasterisation (it reads frame buffer 0): composed at the
// start of the next frame, before the present, the rasterisation runs while the scripts fill the
// next frame.
void CQzGraphicsGL2::SubmitFrame() {
    m_submitted = Settings();
    m_frameSubmitted = true;
    glFlush();
}

void CQzGraphicsGL2::ComposeSubmittedFrame() {
    if (!m_frameSubmitted) return;
    m_frameSubmitted = false;
    const CompositionSettings live = Settings();
    Apply(m_submitted);
    ComposeScreen();
    Apply(live);
}

bool CQzGraphicsGL2::IsPlainPicture() const {
    return m_frameBufferColors[kFrameBufferScene] == kOpaqueWhite && m_baseScale[0] == 1.0f &&
           m_baseScale[1] == 1.0f && m_scale[0] == 1.0f && m_scale[1] == 1.0f && m_offset[0] == 0.0f &&
           m_offset[1] == 0.0f;
}

void CQzGraphicsGL2::DrawBar(float x, float y, float w, float h) {
    // A bar without width or height covers no pixel.
    if (w == 0.0f || h == 0.0f) return;
    const float positions[12] = {x, y, 0, x + w, y, 0, x, y + h, 0, x + w, y + h, 0};
    const Color black[4] = {Color(0, 0, 0, 255), Color(0, 0, 0, 255), Color(0, 0, 0, 255),
                            Color(0, 0, 0, 255)};
    DrawArrays(kPrimTriangleStrip, 4, positions, black, nullptr, nullptr);
}

void CQzGraphicsGL2::DrawComposedRect(int frameBufferId, float x, float y, float w, float h) {
    CQzFrameBuffer* overlay = m_frameBuffers[std::size_t(frameBufferId)];
    SetTexture(overlay->GetTexture(), 0);
    EnableAlphaBlend();
    DisableDepthTest();
    // Still cleared to alpha 0, the overlay blends to the picture as it is.
    Color cleared;
    if (overlay->GetClearedColor(cleared) && cleared.a == 0) return;
    const Color tint = Color::FromWord(m_frameBufferColors[std::size_t(frameBufferId)]);
    DrawRect(x, y, w, h, tint.r, tint.g, tint.b, tint.a, 0.0f);
}

// The water material's state (the water program, depth test and writes off) without selecting its
// frame buffer: the composition stays on the window.
void CQzGraphicsGL2::DrawWaterPass(float x, float y, float w, float h) {
    IQzTexture* scene = m_frameBuffers[kFrameBufferScene]->GetTexture();
    DisableDepthTest();
    DisableDepthMask();
    SetShader(kShaderYuragi);
    SetTexOffset(0.0f, 0.0f);
    SetTex1Offset(0.0f, 0.0f);
    SetGreaPow(1.0f);
    SetGaussianDir(1.0f, 0.0f);
    SetYuragiParam(0.0f, 0.0f, 8.0f);
    SetOfsZ(0.0f);
    SetTexSize(float(scene->GetWidth()), float(scene->GetHeight()));
    SetTexture(scene, 0);
    SetTexture(m_frameBuffers[kFrameBufferWater]->GetTexture(), kWaterInputUnit);
    DisableAlphaBlend();
    DisableDepthTest();
    DrawRect(x, y, w, h, 255, 255, 255, 255, 0.0f);
}

CQzFrameBuffer* CQzGraphicsGL2::BoundTableFrameBuffer(bool* window) const {
    GLint id = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &id);
    *window = id == 0;
    for (CQzFrameBuffer* fb : m_frameBuffers) {
        if (fb != nullptr && GLint(fb->GetId()) == id) return fb;
    }
    return nullptr;
}

void CQzGraphicsGL2::NoteDrawn() {
    bool window = false;
    const bool depthWritten = m_depthTest && m_depthWrites;
    if (CQzFrameBuffer* fb = BoundTableFrameBuffer(&window)) {
        fb->NoteDrawn(depthWritten);
    } else if (window) {
        m_windowColorCleared = false;
        m_windowDepthCleared = m_windowDepthCleared && !depthWritten;
    }
}

// A target still holding this clear's colour, or depth that no draw wrote since its clear, is
// not cleared again. Targets outside the table and the window are always cleared.
void CQzGraphicsGL2::Clear(int r, int g, int b, int a) {
    const std::uint32_t color =
        Color(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)).ToWord();
    bool window = false;
    CQzFrameBuffer* fb = BoundTableFrameBuffer(&window);
    bool colorHolds = false;
    bool depthHolds = false;
    if (fb != nullptr) {
        colorHolds = fb->ColorHolds(color);
        depthHolds = fb->DepthHoldsClearValue();
    } else if (window) {
        colorHolds = m_windowColorCleared && m_windowClearColor == color;
        depthHolds = m_windowDepthCleared;
    }
    const GLbitfield bits = (colorHolds ? 0 : GL_COLOR_BUFFER_BIT) | (depthHolds ? 0 : GL_DEPTH_BUFFER_BIT);
    if (bits == 0) return;
    glClearColor(float(r & 255) / 255.0f, float(g & 255) / 255.0f, float(b & 255) / 255.0f,
                 float(a & 255) / 255.0f);
    // Depth is cleared even when the last state turned depth writes off.
    if (!m_depthWrites) glDepthMask(GL_TRUE);
    glClear(bits);
    if (!m_depthWrites) glDepthMask(GL_FALSE);
    if (fb != nullptr) {
        fb->NoteCleared(true, color, (bits & GL_DEPTH_BUFFER_BIT) != 0);
    } else if (window) {
        m_windowColorCleared = true;
        m_windowClearColor = color;
        m_windowDepthCleared = true;
    }
}

void CQzGraphicsGL2::ClearToDefaultColor() {
    Clear(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
}

void CQzGraphicsGL2::Present() {
    m_context.Swap();
    // The back buffer's colour is undefined after a swap.
    m_windowColorCleared = false;
}

void CQzGraphicsGL2::Flush() { glFlush(); }

void CQzGraphicsGL2::SetOrtho() {
    Matrix p;
    p.m[0] = 2.0f / float(m_width);
    p.m[5] = -2.0f / float(m_height);
    p.m[10] = -1.0f;
    p.m[12] = -1.0f;
    p.m[13] = 1.0f;
    m_projection = p;
    LoadIdentity();
}

void CQzGraphicsGL2::SetPerspective() {
    const float a = float(m_width) / float(m_height);
    Matrix p;
    p.m[5] = a;
    p.m[10] = -(1000.0f + a) / (1000.0f - a);
    p.m[11] = -1.0f;
    p.m[14] = -2000.0f * a / (1000.0f - a);
    p.m[15] = 0.0f;
    m_projection = p;
    LoadIdentity();
}

void CQzGraphicsGL2::SetViewport(int x, int y, int w, int h, float, float) {
    const int top = static_cast<std::int16_t>(y);
    glViewport(x, m_height - top - h, w, h);
}

void CQzGraphicsGL2::EnableDepthTest() {
    glEnable(GL_DEPTH_TEST);
    m_depthTest = true;
}
void CQzGraphicsGL2::DisableDepthTest() {
    glDisable(GL_DEPTH_TEST);
    m_depthTest = false;
}
void CQzGraphicsGL2::EnableDepthMask() {
    glDepthMask(GL_TRUE);
    m_depthWrites = true;
}
void CQzGraphicsGL2::DisableDepthMask() {
    glDepthMask(GL_FALSE);
    m_depthWrites = false;
}
void CQzGraphicsGL2::EnableAlphaBlend() { glEnable(GL_BLEND); }
void CQzGraphicsGL2::DisableAlphaBlend() { glDisable(GL_BLEND); }

void CQzGraphicsGL2::SetBlendMode(int mode) {
    static const GLenum kFactors[kBlendModeCount][2] = {
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_SRC_ALPHA, GL_ONE},           {GL_ZERO, GL_SRC_COLOR},
        {GL_ZERO, GL_ONE_MINUS_SRC_COLOR},      {GL_ONE, GL_ONE_MINUS_SRC_COLOR}, {GL_ONE, GL_ONE},
    };
    if (mode < 0 || mode >= kBlendModeCount) return;
    glBlendFunc(kFactors[mode][0], kFactors[mode][1]);
}

void CQzGraphicsGL2::LoadIdentity() { m_world.ResetMatrix(); }
void CQzGraphicsGL2::SetWorldMatrix(const Matrix& m) { m_world = m; }
void CQzGraphicsGL2::SetWorldMatrixArray(const float* m) { m_world = FromArray(m); }
void CQzGraphicsGL2::Translate(float x, float y, float z) { m_world.TransrateMatrix(x, y, z); }
void CQzGraphicsGL2::Scale(float x, float y, float z) { m_world.ScaleMatrix(x, y, z); }

void CQzGraphicsGL2::Rotate(float x, float y, float z) {
    m_world.RotateMatrixX(x);
    m_world.RotateMatrixY(y);
    m_world.RotateMatrixZ(z);
}

void CQzGraphicsGL2::MultMatrix(const Matrix& m) { m_world.PreMultiply(m); }
void CQzGraphicsGL2::MultMatrixArray(const float* m) { m_world.PreMultiply(FromArray(m)); }

void CQzGraphicsGL2::PushMatrix() {
    if (m_refusedPushes > 0 || !m_matrixStack.Push(m_world)) {
        if (m_refusedPushes == 0) DebugTrace("CQzStack: push onto a full matrix stack\n");
        ++m_refusedPushes;
    }
}

void CQzGraphicsGL2::PopMatrix() {
    if (m_refusedPushes > 0) {
        --m_refusedPushes;
        return;
    }
    if (!m_matrixStack.Pop(m_world)) {
        DebugTrace("CQzStack: pop of an empty matrix stack\n");
    }
}

void CQzGraphicsGL2::UploadMvpMatrix(const Matrix& m) {
    if (m_pCurrentProgram == nullptr) return;
    Matrix mvp = m;
    Matrix::Multiply(mvp, m_projection);
    m_pCurrentProgram->SetUniformMatrix4("u_mvp_matrix", mvp.m);
}

void CQzGraphicsGL2::SetBoneMatrices(const Matrix* matrices, int count) {
    if (m_pCurrentProgram == nullptr || matrices == nullptr || count <= 0) return;
    m_pCurrentProgram->SetUniformMatrix4Array("u_bone_matrixs", count, matrices[0].m);
}

void CQzGraphicsGL2::SetProjectionMatrix(const Matrix& m) { m_projection = m; }

void CQzGraphicsGL2::SetTexOffset(float u, float v) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniform2f("u_tex_ofs", u, v);
}
void CQzGraphicsGL2::SetTex1Offset(float u, float v) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniform2f("u_tex1_ofs", u, v);
}
void CQzGraphicsGL2::SetGaussianDir(float x, float y) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniform2f("u_gaussian_dir", x, y);
}
void CQzGraphicsGL2::SetYuragiParam(float a, float b, float c) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniform3f("u_yuragi_param", a, b, c);
}
void CQzGraphicsGL2::SetOfsZ(float z) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniform1f("u_ofsz", z);
}
void CQzGraphicsGL2::SetTexSize(float w, float h) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniform2f("u_tex_size", w, h);
}
void CQzGraphicsGL2::SetPaletteIndex(int index) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniform1f("paletteIndex", float(index));
}
void CQzGraphicsGL2::SetGreaPow(float value) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniform1f("u_grea_pow", value);
}
void CQzGraphicsGL2::SetLight(const Vector3& p, const Vector3& c) {
    if (m_pCurrentProgram == nullptr) return;
    m_pCurrentProgram->SetUniform3f("lightPos", p.x, p.y, p.z);
    m_pCurrentProgram->SetUniform3f("lightCol", c.x, c.y, c.z);
}
void CQzGraphicsGL2::SetAmbient(const Vector3& c) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniform3f("ambient", c.x, c.y, c.z);
}
void CQzGraphicsGL2::SetEyePosLocal(const Vector3& p) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniform3f("eyePosLocal", p.x, p.y, p.z);
}
void CQzGraphicsGL2::SetLightViewProjMatrix(const Matrix& m) {
    if (m_pCurrentProgram) m_pCurrentProgram->SetUniformMatrix4("u_lvp_matrix", m.m);
}

void CQzGraphicsGL2::SetFrameBuffer(int id) {
    if (id < 0 || id >= kFrameBufferCount || m_frameBuffers[std::size_t(id)] == nullptr) return;
    if (id != m_frameBufferId) {
        m_frameBuffers[std::size_t(id)]->Bind();
        m_pCurrentFrameBuffer = m_frameBuffers[std::size_t(id)];
    }
    m_frameBufferId = id;
}

IQzFrameBuffer* CQzGraphicsGL2::GetFrameBuffer(int id) {
    if (id < 0 || id >= kFrameBufferCount) return nullptr;
    return m_frameBuffers[std::size_t(id)];
}

void CQzGraphicsGL2::SetTexture(IQzTexture* texture, int unit) {
    if (texture == nullptr || unit < 0 || unit >= kTextureUnitCount) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    texture->Bind();
    if (m_pCurrentProgram != nullptr) m_pCurrentProgram->SetUniform1i(kSamplerNames[unit], unit);
}

void CQzGraphicsGL2::SetSwitches(bool hasColor, bool hasTexcoord) {
    if (m_pCurrentProgram == nullptr) return;
    m_pCurrentProgram->SetUniform1i("u_enable_vcolor", hasColor ? 1 : 0);
    m_pCurrentProgram->SetUniform1i("u_enable_texture", hasTexcoord ? 1 : 0);
}

void CQzGraphicsGL2::BindClientArrays(const float* positions, const Color* colors, const float* texcoords,
                                      const float* normals, const std::uint16_t* boneIndices,
                                      const float* weights) {
    UploadMvpMatrix(m_world);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    PointOrDisable(kAttribPosition, positions);
    PointOrDisable(kAttribColor, colors);
    PointOrDisable(kAttribTexcoord, texcoords);
    PointOrDisable(kAttribNormal, normals);
    PointOrDisable(kAttribBoneIndex, boneIndices);
    PointOrDisable(kAttribWeight, weights);
    SetSwitches(colors != nullptr, texcoords != nullptr);
    NoteDrawn();
}

void CQzGraphicsGL2::BindBuffer(IQzVertexBuffer* vb) {
    UploadMvpMatrix(m_world);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    vb->Bind();
    // Nothing may read the bone arrays of an earlier skinned draw.
    DisableAttribute(kAttribBoneIndex);
    DisableAttribute(kAttribWeight);
    SetSwitches(vb->HasColor(), vb->HasTexcoord());
    NoteDrawn();
}

void CQzGraphicsGL2::DrawArrays(int type, int count, const float* positions, const Color* colors,
                                const float* texcoords, const float* normals) {
    BindClientArrays(positions, colors, texcoords, normals, nullptr, nullptr);
    if (ValidType(type) && count > 0) glDrawArrays(kPrimitives[type], 0, count);
}

void CQzGraphicsGL2::DrawIndexed(int type, int vertexCount, int indexCount, const float* positions,
                                 const Color* colors, const float* texcoords, const float* normals,
                                 const std::uint16_t* indices) {
    BindClientArrays(positions, colors, texcoords, normals, nullptr, nullptr);
    if (ValidType(type) && indexCount > 0 && vertexCount > 0 && indices != nullptr) {
        glDrawRangeElements(kPrimitives[type], 0, GLuint(vertexCount - 1), indexCount, GL_UNSIGNED_SHORT,
                            indices);
    }
}

void CQzGraphicsGL2::DrawSkinnedArrays(int type, int count, const float* positions, const Color* colors,
                                       const float* texcoords, const float* normals,
                                       const std::uint16_t* boneIndices, const float* weights) {
    BindClientArrays(positions, colors, texcoords, normals, boneIndices, weights);
    if (ValidType(type) && count > 0) glDrawArrays(kPrimitives[type], 0, count);
}

void CQzGraphicsGL2::DrawSkinnedIndexed(int type, int vertexCount, int indexCount, const float* positions,
                                        const Color* colors, const float* texcoords, const float* normals,
                                        const std::uint16_t* indices, const std::uint16_t* boneIndices,
                                        const float* weights) {
    BindClientArrays(positions, colors, texcoords, normals, boneIndices, weights);
    if (ValidType(type) && indexCount > 0 && vertexCount > 0 && indices != nullptr) {
        glDrawRangeElements(kPrimitives[type], 0, GLuint(vertexCount - 1), indexCount, GL_UNSIGNED_SHORT,
                            indices);
    }
}

void CQzGraphicsGL2::DrawVertexBuffer(int type, int count, IQzVertexBuffer* vb) {
    DrawVertexBufferRange(type, count, 0, vb);
}

void CQzGraphicsGL2::DrawVertexBufferRange(int type, int count, int first, IQzVertexBuffer* vb) {
    if (vb == nullptr) return;
    BindBuffer(vb);
    if (ValidType(type) && count > 0 && first >= 0) glDrawArrays(kPrimitives[type], first, count);
}

void CQzGraphicsGL2::DrawVertexBufferIndexed(int type, int vertexCount, int indexCount, IQzVertexBuffer* vb,
                                             const std::uint16_t* indices) {
    if (vb == nullptr) return;
    BindBuffer(vb);
    if (ValidType(type) && indexCount > 0 && vertexCount > 0 && indices != nullptr) {
        glDrawRangeElements(kPrimitives[type], 0, GLuint(vertexCount - 1), indexCount, GL_UNSIGNED_SHORT,
                            indices);
    }
}

void CQzGraphicsGL2::DrawVertexIndexBuffer(int type, int indexCount, IQzVertexBuffer* vb,
                                           IQzIndexBuffer* ib) {
    if (vb == nullptr || ib == nullptr) return;
    BindBuffer(vb);
    ib->Bind();
    if (ValidType(type) && indexCount > 0) {
        glDrawElements(kPrimitives[type], indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    // Later client-index draws expect no element buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CQzGraphicsGL2::DrawRect(float x, float y, float w, float h, int r, int g, int b, int a, float z) {
    static const float kTexcoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    const float positions[12] = {x, y, z, x + w, y, z, x, y + h, z, x + w, y + h, z};
    std::memcpy(m_rectPositions, positions, sizeof(positions));
    const Color c{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
    for (Color& corner : m_rectColors) corner = c;
    DrawArrays(kPrimTriangleStrip, 4, m_rectPositions, m_rectColors, kTexcoords, nullptr);
}

IQzVertexBuffer* CQzGraphicsGL2::CreateVertexBuffer(int count, const float* positions, const Color* colors,
                                                    const float* texcoords, const float* normals) {
    return new CQzVertexBuffer2(count, positions, colors, texcoords, normals, false);
}

IQzVertexBuffer* CQzGraphicsGL2::CreateVertexBufferCopy(int count, const float* positions,
                                                        const Color* colors, const float* texcoords,
                                                        const float* normals) {
    return new CQzVertexBuffer2(count, positions, colors, texcoords, normals, true);
}

IQzIndexBuffer* CQzGraphicsGL2::CreateIndexBuffer(int count, const std::uint16_t* indices) {
    return new CQzIndexBuffer2(count, indices);
}

IQzTexture* CQzGraphicsGL2::LoadTexture(const std::string& path) {
    return CQzTextureGL::CreateFromFile(path);
}

IQzTexture* CQzGraphicsGL2::LoadTextureFromMemory(const std::string& name, const void* bytes,
                                                  std::size_t size) {
    return CQzTextureGL::CreateFromMemory(name, bytes, size);
}

IQzTexture* CQzGraphicsGL2::TryLoadTexture(const std::string& path) { return CQzTextureGL::ReadFile(path); }

IQzTexture* CQzGraphicsGL2::TryLoadTextureFromMemory(const std::string& name, const void* bytes,
                                                     std::size_t size) {
    return CQzTextureGL::ReadMemory(name, bytes, size);
}

IQzFrameBuffer* CQzGraphicsGL2::CreateFrameBuffer(int width, int height) {
    auto* fb = new CQzFrameBuffer;
    fb->Create(width, height, false);
    return fb;
}

void CQzGraphicsGL2::SetDisplayBaseScale(float x, float y) {
    m_baseScale[0] = x;
    m_baseScale[1] = y;
}

void CQzGraphicsGL2::SetDisplayScale(float x, float y) {
    m_scale[0] = x;
    m_scale[1] = y;
}

void CQzGraphicsGL2::SetDisplayOfs(float x, float y) {
    m_offset[0] = x;
    m_offset[1] = y;
}

void CQzGraphicsGL2::SetFrameBufferColor(int id, int r, int g, int b, int a) {
    if (id < 0 || id >= kFrameBufferCount) return;
    m_frameBufferColors[std::size_t(id)] =
        Color(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)).ToWord();
}

std::uint32_t CQzGraphicsGL2::GetFrameBufferColor(int id) const {
    if (id < 0 || id >= kFrameBufferCount) return 0;
    return m_frameBufferColors[std::size_t(id)];
}

}  // namespace QZW::Win

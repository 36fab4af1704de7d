// Renderer start-up on Mesa: log lines, the program table, the frame-buffer table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "CoreTestSupport.h"
#include "RenderTestSupport.h"
#include "graphics/IQzTexture.h"
#include "graphics/QzFrameBuffer.h"
#include "graphics/QzRenderBuffer.h"
#include "graphics/QzShaderProgramObj.h"

using QZW::Win::CQzFrameBuffer;
using QZW::Win::CQzGraphicsGL2;
using QZW::Win::CQzShaderProgramObj;
using rendertest::RendererHost;

namespace {

testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new rendertest::GLEnvironment);

GLuint ProgramId(QZW::IQzShaderProgramObj* p) {
    return p != nullptr ? static_cast<CQzShaderProgramObj*>(p)->GetId() : 0;
}

TEST(RendererStartup, LogsTheGLAndBuildsEveryProgram) {
    coretest::DebugCapture trace;
    RendererHost host;
    CQzGraphicsGL2& g = host.Graphics();
    ASSERT_TRUE(g.IsStarted());
    EXPECT_FALSE(host.Manager().HasError());
    const std::string log = rendertest::GLEnvironment::LogText();
    for (const char* line : {" --- OpenGL[Version   ] : ", " --- OpenGL[Vendor    ] : ",
                             " --- OpenGL[Renderer  ] : ", " --- OpenGL[Extensions] : "}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    EXPECT_NE(log.find("GL_EXT_framebuffer_object"), std::string::npos);
    EXPECT_EQ(trace.Text().find("Error compiling shader"), std::string::npos) << trace.Text();

    std::set<GLuint> names;
    ASSERT_NE(g.GetDefaultProgram(), nullptr);
    names.insert(ProgramId(g.GetDefaultProgram()));
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(g.GetProgram(i), g.GetDefaultProgram());
        names.insert(ProgramId(g.GetProgram(i)));
    }
    // Programs 1 and 2 are separate programs from the same files.
    EXPECT_EQ(names.size(), 15u);
    for (int index : {14, 15, -1, 16}) {
        g.SetShader(index);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(GLuint(current), ProgramId(g.GetDefaultProgram())) << index;
    }
    g.SetShader(1);
    ASSERT_NE(g.GetWaterNormalMap(), nullptr);
    EXPECT_EQ(g.GetWaterNormalMap()->GetName(), "images/model/water/normal01.dds");
}

// Replaces files of USRDIR/shaders/ while it lives.
class ShaderFolderChange {
public:
    ShaderFolderChange() : m_folder(rendertest::GLEnvironment::Folder() / "USRDIR/shaders") {
        std::filesystem::create_directories(m_folder.parent_path() / "saved");
    }
    ~ShaderFolderChange() {
        for (const std::string& name : m_names) {
            std::filesystem::rename(m_folder.parent_path() / "saved" / name, m_folder / name);
        }
    }
    void Remove(const std::string& name) {
        std::filesystem::rename(m_folder / name, m_folder.parent_path() / "saved" / name);
        m_names.push_back(name);
    }
    void Replace(const std::string& name, const std::string& text) {
        Remove(name);
        std::ofstream(m_folder / name) << text;
    }

private:
    std::filesystem::path m_folder;
    std::vector<std::string> m_names;
};

TEST(RendererStartup, BrokenOrMissingShaderFilesFallBackToTheDefault) {
    coretest::DebugCapture trace;
    {
        ShaderFolderChange change;
        change.Replace("fs_mono.glsl", "void main() { gl_FragColor = vec4(1.0) }\n");
        change.Remove("vs_colPrim.glsl");
        RendererHost host;
        CQzGraphicsGL2& g = host.Graphics();
        ASSERT_TRUE(g.IsStarted());
        EXPECT_EQ(g.GetProgram(13), g.GetDefaultProgram());
        EXPECT_EQ(g.GetProgram(5), g.GetDefaultProgram());
        EXPECT_NE(g.GetProgram(1), g.GetDefaultProgram());
        EXPECT_NE(g.GetProgram(11), g.GetDefaultProgram());
        g.SetShader(13);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(GLuint(current), ProgramId(g.GetDefaultProgram()));
    }
    const std::string text = trace.Text();
    std::size_t count = 0;
    for (std::size_t at = text.find("Error compiling shader:\n"); at != std::string::npos;
         at = text.find("Error compiling shader:\n", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u) << text;
    EXPECT_NE(text.find("Error compiling shader:\nshaders/vs_colPrim.glsl has no source\n"),
              std::string::npos);
    EXPECT_NE(text.find("Failed File shaders/vs_colPrim.glsl Open."), std::string::npos) << text;
}

TEST(RendererStartup, AttributeLocationsAreFixed) {
    RendererHost host;
    CQzGraphicsGL2& g = host.Graphics();
    const char* const names[6] = {"a_position", "a_color",     "a_texcoord",
                                  "a_normal",   "a_boneIndex", "a_weight"};
    for (int i = -1; i < 14; ++i) {
        QZW::IQzShaderProgramObj* p = i < 0 ? g.GetDefaultProgram() : g.GetProgram(i);
        for (int location = 0; location < 6; ++location) {
            const int found = p->GetAttribLocation(names[location]);
            // -1: the program does not read that attribute.
            if (found != -1) {
                EXPECT_EQ(found, location) << "program " << i << " " << names[location];
            }
        }
        EXPECT_EQ(p->GetAttribLocation("a_position"), 0) << i;
    }
    EXPECT_EQ(g.GetProgram(8)->GetAttribLocation("a_boneIndex"), 4);
    EXPECT_EQ(g.GetProgram(8)->GetAttribLocation("a_weight"), 5);
    EXPECT_EQ(g.GetProgram(8)->GetAttribLocation("a_normal"), 3);
}

TEST(RendererStartup, FrameBufferTable) {
    RendererHost host;
    CQzGraphicsGL2& g = host.Graphics();
    struct Expect {
        int w, h;
        bool ownDepth;
        bool sharedDepth;
        GLint filter;
    };
    const Expect table[12] = {
        {1280, 720, true, false, GL_LINEAR},    {1280, 720, false, false, GL_LINEAR},
        {512, 512, false, true, GL_LINEAR},     {1024, 1024, false, false, GL_LINEAR},
        {256, 256, false, false, GL_LINEAR},    {512, 512, false, true, GL_LINEAR},
        {1024, 1024, false, false, GL_NEAREST}, {1024, 1024, false, false, GL_NEAREST},
        {1024, 1024, false, false, GL_NEAREST}, {1024, 1024, false, false, GL_NEAREST},
        {1280, 720, false, false, GL_LINEAR},   {1280, 720, false, false, GL_LINEAR},
    };
    const GLuint depth0 = g.GetFrameBuffer(0)->GetDepthRenderBuffer()->GetId();
    ASSERT_NE(depth0, 0u);
    for (int id = 0; id < 12; ++id) {
        SCOPED_TRACE(id);
        auto* fb = static_cast<CQzFrameBuffer*>(g.GetFrameBuffer(id));
        QZW::IQzTexture* tex = fb->GetTexture();
        EXPECT_EQ(tex->GetWidth(), table[id].w);
        EXPECT_EQ(tex->GetHeight(), table[id].h);
        EXPECT_EQ(tex->GetName(), "__");
        glBindTexture(GL_TEXTURE_2D, tex->GetTextureId());
        GLint minFilter = 0, magFilter = 0, wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(minFilter, table[id].filter);
        EXPECT_EQ(magFilter, table[id].filter);
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
        fb->Bind();
        GLint attached = 0;
        glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &attached);
        EXPECT_EQ(GLuint(attached), (table[id].ownDepth || table[id].sharedDepth) ? depth0 : 0u);
        EXPECT_TRUE(fb->CheckStatus());
    }
}

TEST(FrameBuffer, StatusMessages) {
    struct Case {
        GLenum status;
        const char* message;
    };
    const Case cases[] = {
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT, "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT,
         "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT, "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT, "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT, "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT, "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT\n"},
        {GL_FRAMEBUFFER_UNSUPPORTED_EXT, "[ERROR] GL_FRAMEBUFFER_UNSUPPORTED_EXT\n"},
        {0x8CD8, "[ERROR] Unknow error\n"},  // the old duplicate-attachment status
    };
    for (const Case& c : cases) EXPECT_STREQ(CQzFrameBuffer::StatusMessage(c.status), c.message);
}

TEST(FrameBuffer, AttachmentsAndTheirOwners) {
    RendererHost host;
    coretest::DebugCapture trace;
    auto* fb = new CQzFrameBuffer;
    fb->Create(64, 32, false);
    EXPECT_EQ(fb->GetDepthRenderBuffer(), nullptr);
    fb->AttachTexture(fb->GetTexture(), 2);
    EXPECT_NE(trace.Text().find("DontAttach Texture to Stencil\n"), std::string::npos);
    fb->AttachRenderBuffer(nullptr, 1);
    EXPECT_EQ(fb->GetDepthRenderBuffer(), nullptr);
    // A borrowed depth buffer outlives the frame buffer that borrowed it.
    QZW::IQzRenderBuffer* depth = host.Graphics().GetFrameBuffer(0)->GetDepthRenderBuffer();
    fb->AttachBorrowedRenderBuffer(depth, 1);
    EXPECT_EQ(fb->GetDepthRenderBuffer(), depth);
    auto* stencil = new QZW::Win::CQzRenderBuffer(64, 32, 2);
    fb->AttachRenderBuffer(stencil, 2);
    EXPECT_EQ(fb->GetStencilRenderBuffer(), stencil);
    const GLuint stencilId = stencil->GetId();
    delete fb;  // deletes the stencil buffer it owns, not the borrowed depth buffer
    EXPECT_NE(glIsRenderbufferEXT(depth->GetId()), GL_FALSE);
    EXPECT_EQ(glIsRenderbufferEXT(stencilId), GL_FALSE);
}

TEST(FrameBufferDeathTest, OversizedRenderBufferStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            RendererHost host;
            QZW::Win::CQzRenderBuffer big(1 << 20, 16, 1);
        },
        "QzFrameBuffer\\(330\\) : ASSERT!!");
    EXPECT_DEATH(
        {
            RendererHost host;
            QZW::Win::CQzRenderBuffer big(16, 1 << 20, 1);
        },
        "QzFrameBuffer\\(331\\) : ASSERT!!");
}

TEST(RendererStartup, SquareFrameBuffersSetTheViewport) {
    RendererHost host;
    CQzGraphicsGL2& g = host.Graphics();
    struct Case {
        int id;
        int viewport[4];
    };
    const Case cases[] = {
        {2, {0, 0, 512, 512}}, {3, {0, 0, 1024, 1024}}, {4, {0, 0, 256, 256}},  {6, {0, 0, 1024, 1024}},
        {0, {10, 20, 30, 40}}, {1, {10, 20, 30, 40}},   {10, {10, 20, 30, 40}}, {11, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        g.SetFrameBuffer(c.id == 1 ? 0 : 1);
        glViewport(10, 20, 30, 40);
        g.SetFrameBuffer(c.id);
        EXPECT_EQ(g.GetFrameBufferId(), c.id);
        GLint vp[4] = {};
        glGetIntegerv(GL_VIEWPORT, vp);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(vp[k], c.viewport[k]);
    }
    g.SetFrameBuffer(12);
    EXPECT_EQ(g.GetFrameBufferId(), 11);
    EXPECT_EQ(g.GetFrameBuffer(12), nullptr);
}

}  // namespace

// Render states, clears, blend modes, textured quads, draw calls and programs, read back from
// the frame buffers.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "CoreTestSupport.h"
#include "ImageWriter.h"
#include "RenderTestSupport.h"
#include "graphics/IQzFrameBuffer.h"
#include "graphics/IQzIndexBuffer.h"
#include "graphics/IQzTexture.h"
#include "graphics/IQzVertexBuffer.h"
#include "graphics/QzShaderProgramObj.h"
#include "graphics/QzTextureGL.h"

using QZW::Color;
using QZW::Win::CQzGraphicsGL2;
using rendertest::Near;
using rendertest::ReadFrameBufferPixel;
using rendertest::RendererHost;
using rendertest::Rgba;

namespace {

class RendererDraw : public rendertest::RendererSuite {
protected:
    void SetUp() override {
        ASSERT_TRUE(G().IsStarted());
        G().BeginFrame();
        G().SetFrameBuffer(0);
        G().SetViewport(0, 0, 1280, 720, 0.1f, 1000.0f);
        G().SetOrtho();
        G().DisableDepthTest();
        G().DisableAlphaBlend();
        G().EnableDepthMask();
    }

    // A full-screen rectangle of one colour with program 5 into frame buffer 0.
    static void FillColor(int r, int g, int b, int a) {
        G().SetShader(5);
        G().DrawRect(0, 0, 1280, 720, r, g, b, a, 0);
    }

    // The centre pixel of frame buffer 0.
    static Rgba Centre() { return ReadFrameBufferPixel(G(), 0, 640, 360); }
};

TEST_F(RendererDraw, FrameStartClearsTheTargets) {
    struct Case {
        int id;
        Rgba color;
    };
    const Case cases[] = {
        {1, {0, 0, 0, 255}},       {2, {0, 0, 0, 255}}, {3, {255, 255, 255, 255}},
        {4, {255, 255, 255, 255}}, {10, {0, 0, 0, 0}},  {11, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        G().SetFrameBuffer(c.id);
        G().Clear(10, 20, 30, 40);
    }
    G().BeginFrame();
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), c.id, 5, 5), c.color, 0)) << c.id;
    }
    // BeginFrame leaves frame buffer 0 selected.
    EXPECT_EQ(G().GetFrameBufferId(), 0);
}

TEST_F(RendererDraw, ClearColours) {
    G().Clear(0x1ff, 128, 64, 0x120);  // low bytes: 255, 128, 64, 32
    EXPECT_TRUE(Near(Centre(), {255, 128, 64, 32}, 1));
    G().ClearToDefaultColor();
    EXPECT_TRUE(Near(Centre(), {0, 0, 0, 255}, 0));
}

TEST_F(RendererDraw, ClearWritesDepthWithDepthWritesOff) {
    G().EnableDepthTest();
    G().EnableDepthMask();
    G().SetShader(5);
    G().DrawRect(0, 0, 1280, 720, 255, 0, 0, 255, 0.5f);  // depth 0.25 after the ortho z flip
    G().DisableDepthMask();
    G().Clear(0, 0, 0, 255);
    float depth = 0;
    ReadFrameBufferPixel(G(), 0, 0, 0);
    glReadPixels(640, 360, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 1.0f);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
}

TEST_F(RendererDraw, BlendModes) {
    // Destination (100, 150, 200, 255), source (200, 100, 50, 128).
    struct Case {
        int mode;
        Rgba expected;
    };
    const Case cases[] = {
        {0, {150, 125, 125, 191}}, {1, {200, 200, 225, 255}}, {2, {78, 59, 39, 128}},
        {3, {22, 91, 161, 127}},   {4, {222, 191, 211, 255}}, {5, {255, 250, 250, 255}},
    };
    for (const Case& c : cases) {
        G().Clear(100, 150, 200, 255);
        G().EnableAlphaBlend();
        G().SetBlendMode(c.mode);
        FillColor(200, 100, 50, 128);
        EXPECT_TRUE(Near(Centre(), c.expected, 2)) << "mode " << c.mode;
    }
    G().SetBlendMode(5);
    G().SetBlendMode(6);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE);
}

// Four texels: top row red, green; bottom row blue, white.
const Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255},
           kWhite = {255, 255, 255, 255};

struct TextureCase {
    std::string name;
    std::function<QZW::IQzTexture*(CQzGraphicsGL2&)> load;
    Rgba topLeft, topRight, bottomLeft, bottomRight;  // texels of the image
    int tolerance;
};

imagegen::Bytes BgraPixels(std::initializer_list<Rgba> texels) {
    imagegen::Bytes b;
    for (const Rgba& t : texels) {
        b.push_back(std::uint8_t(t[2]));
        b.push_back(std::uint8_t(t[1]));
        b.push_back(std::uint8_t(t[0]));
        b.push_back(std::uint8_t(t[3]));
    }
    return b;
}

QZW::IQzTexture* FromMemory(CQzGraphicsGL2& g, const std::string& name, const imagegen::Bytes& b) {
    return g.LoadTextureFromMemory(name, b.data(), b.size());
}

const TextureCase kTextures[] = {
    {"tga_top_down_from_memory",
     [](CQzGraphicsGL2& g) {
         return FromMemory(g, "t.tga",
                           imagegen::MakeTga(2, 2, 2, 32, 0x20, BgraPixels({kRed, kGreen, kBlue, kWhite})));
     },
     kRed, kGreen, kBlue, kWhite, 0},
    {"tga_bottom_up_from_file",
     [](CQzGraphicsGL2& g) {
         const auto file = imagegen::MakeTga(2, 2, 2, 32, 0, BgraPixels({kBlue, kWhite, kRed, kGreen}));
         imagegen::WriteFile("USRDIR/images/t.tga", file);
         return g.LoadTexture("images/t.tga");
     },
     kRed, kGreen, kBlue, kWhite, 0},
    {"png_red_and_blue_exchanged",
     [](CQzGraphicsGL2& g) {
         const unsigned char rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
         stbi_write_png("t.png", 2, 2, 4, rgba, 8);
         return g.LoadTexture("t.png");
     },
     kBlue, kGreen, kRed, kWhite, 0},
    {"dds_32bit_red_and_blue_exchanged",
     [](CQzGraphicsGL2& g) {
         imagegen::DdsDescription s;
         s.width = 2;
         s.height = 2;
         s.pixelFlags = imagegen::kDdsRgb | imagegen::kDdsAlpha;
         s.bitCount = 32;
         s.data = BgraPixels({kRed, kGreen, kBlue, kWhite});
         return FromMemory(g, "t.dds", imagegen::MakeDds(s));
     },
     kBlue, kGreen, kRed, kWhite, 0},
    {"dds_dxt1_four_colours",
     [](CQzGraphicsGL2& g) {
         std::uint8_t idx[16] = {};
         idx[1] = 1;
         idx[4] = 2;
         idx[5] = 3;
         const auto block =
             imagegen::Dxt1Block(imagegen::Rgb565(255, 0, 0), imagegen::Rgb565(0, 0, 255), idx);
         return FromMemory(g, "t.dds", imagegen::MakeDds(imagegen::Dxt1Description(2, 2, block, 1)));
     },
     kRed,
     kBlue,
     {170, 0, 85, 255},
     {85, 0, 170, 255},
     3},
};

class RendererTextures : public RendererDraw, public testing::WithParamInterface<TextureCase> {};
void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.name; }

TEST_P(RendererTextures, QuadShowsTheTexels) {
    const TextureCase& c = GetParam();
    QZW::IQzTexture* texture = c.load(G());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 2);
    G().SetShader(1);
    G().SetTexOffset(0, 0);
    G().SetTexture(texture, 0);
    G().DrawRect(0, 0, 1280, 720, 255, 255, 255, 255, 0);
    // DrawRect puts texture row 1 at the top of the y-down screen: the image appears upside
    // down, so the virtual top-left quadrant (GL y high) holds the image's bottom-left texel.
    EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), 0, 320, 540), c.bottomLeft, c.tolerance));
    EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), 0, 960, 540), c.bottomRight, c.tolerance));
    EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), 0, 320, 180), c.topLeft, c.tolerance));
    EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), 0, 960, 180), c.topRight, c.tolerance));
    delete texture;
}

INSTANTIATE_TEST_SUITE_P(Formats, RendererTextures, testing::ValuesIn(kTextures),
                         coretest::CaseName<TextureCase>);

TEST_F(RendererDraw, RawBgrFrameOfOddWidth) {
    // A movie frame: 3 x 2 BGR rows of 9 bytes, tightly packed.
    const unsigned char bgr[18] = {255, 0, 0, 0, 255, 0, 0,   0,   255,   // blue, green, red
                                   0,   0, 0, 0, 0,   0, 255, 255, 255};  // black, black, white
    QZW::IQzTexture* t = QZW::Win::CQzTextureGL::CreateFromPixels(bgr, 3, 2, "", GL_BGR, GL_RGB);
    EXPECT_EQ(t->GetName(), "");
    G().SetShader(1);
    G().SetTexOffset(0, 0);
    G().SetTexture(t, 0);
    G().DrawRect(0, 0, 1280, 720, 255, 255, 255, 255, 0);
    // Texture row 1 shows at the top of the y-down screen.
    EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), 0, 1100, 540), kWhite, 0));
    EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), 0, 100, 180), kBlue, 0));
    EXPECT_TRUE(Near(ReadFrameBufferPixel(G(), 0, 1100, 180), kRed, 0));
    delete t;
}

TEST_F(RendererDraw, TextureSamplingState) {
    struct Case {
        std::string name;
        imagegen::Bytes bytes;
        GLint minFilter;
        GLint magFilter;
    };
    imagegen::Bytes chain;
    for (std::size_t n : {std::size_t(8), std::size_t(8), std::size_t(8)}) chain.insert(chain.end(), n, 0);
    const Case cases[] = {
        {"t.tga", imagegen::MakeTga(2, 1, 1, 32, 0, {1, 2, 3, 4}), GL_NEAREST, GL_NEAREST},
        {"one.dds", imagegen::MakeDds(imagegen::Dxt1Description(4, 4, imagegen::SolidDxt1Block(0, 0, 0), 0)),
         GL_LINEAR, GL_NEAREST},
        {"chain.dds", imagegen::MakeDds(imagegen::Dxt1Description(4, 4, chain, 3)), GL_LINEAR_MIPMAP_LINEAR,
         GL_NEAREST},
    };
    for (const Case& c : cases) {
        QZW::IQzTexture* t = G().LoadTextureFromMemory(c.name, c.bytes.data(), c.bytes.size());
        t->Bind();
        GLint minFilter = 0, magFilter = 0, wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
        EXPECT_EQ(minFilter, c.minFilter) << c.name;
        EXPECT_EQ(magFilter, c.magFilter) << c.name;
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE) << c.name;
        t->SetWrap(1);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
        EXPECT_EQ(wrap, GL_REPEAT);
        EXPECT_EQ(t->GetName(), c.name);
        delete t;
    }
}

TEST_F(RendererDraw, DamagedBytesGiveNoTexture) {
    // The loaders below the renderer's fatal entries return null for bytes they refuse.
    const imagegen::Bytes cut = imagegen::MakeTga(2, 4, 4, 32, 0, imagegen::Bytes(10, 0));
    EXPECT_EQ(QZW::Win::CQzTextureGL::CreateFromTGA(cut.data(), cut.size(), "cut.tga"), nullptr);
    auto cube = imagegen::Dxt1Description(4, 4, imagegen::Bytes(6 * 8, 0), 1);
    cube.caps2 = imagegen::kDdsCubeMap;
    const imagegen::Bytes cubeBytes = imagegen::MakeDds(cube);
    testing::internal::CaptureStdout();
    EXPECT_EQ(QZW::Win::CQzTextureGL::CreateFromDDS(cubeBytes.data(), cubeBytes.size(), "c.dds"), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Surface 5\nERROR: this is a cubemap\n"), std::string::npos) << out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(QZW::Win::CQzTextureGL::CreateFromDDS(cut.data(), cut.size(), "n.dds"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed to load\n");
}

TEST_F(RendererDraw, ExtensionIsTheTextAfterTheLastDot) {
    EXPECT_EQ(QZW::Win::CQzTextureGL::Extension("a/b.png"), "png");
    EXPECT_EQ(QZW::Win::CQzTextureGL::Extension("a.b/tex"), "b/tex");
    EXPECT_EQ(QZW::Win::CQzTextureGL::Extension("noext"), "noext");
    EXPECT_EQ(QZW::Win::CQzTextureGL::Extension("X.PNG"), "PNG");
}

TEST_F(RendererDraw, TryLoadsGiveNoTextureForWhatIsNoImage) {
    const imagegen::Bytes junk(30, 1);
    for (const char* file :
         {"USRDIR/images/junk.dds", "USRDIR/images/junk.tga", "USRDIR/images/junk.jpg", "junk.png"}) {
        imagegen::WriteFile(file, junk);
    }
    for (const char* path : {"images/junk.dds", "images/junk.tga", "images/junk.jpg", "images/missing.dds",
                             "junk.png", "missing.bmp"}) {
        EXPECT_EQ(G().TryLoadTexture(path), nullptr) << path;
    }
    for (const char* name : {"junk.dds", "junk.tga", "X.PNG", "a.b/tex"}) {
        EXPECT_EQ(G().TryLoadTextureFromMemory(name, junk.data(), junk.size()), nullptr) << name;
    }
    // The same calls load a readable image.
    const imagegen::Bytes tga = imagegen::MakeTga(2, 1, 1, 32, 0, {1, 2, 3, 4});
    std::unique_ptr<QZW::IQzTexture> texture(G().TryLoadTextureFromMemory("ok.tga", tga.data(), tga.size()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 1);
}

TEST(RendererLoadDeathTest, UnknownExtensionOrDamagedFileStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        std::string name;
        const char* message;
    };
    const Case cases[] = {
        {"X.PNG", "Texture Load Error!! \\[X.PNG\\]QzTextureGL\\(394\\) : ASSERT!!"},
        {"a.b/tex", "Texture Load Error!! \\[a.b/tex\\]QzTextureGL\\(394\\) : ASSERT!!"},
        {"bad.tga", "Texture Load Error!! \\[bad.tga\\]QzTextureGL\\(394\\) : ASSERT!!"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                RendererHost host;
                const imagegen::Bytes junk(30, 1);
                host.Graphics().LoadTextureFromMemory(c.name, junk.data(), junk.size());
            },
            c.message);
    }
    EXPECT_DEATH(
        {
            RendererHost host;
            host.Graphics().LoadTexture("images/missing.dds");
        },
        "QzTextureGL\\(344\\) : ASSERT!!");
    // An engine asset read from a file that is no image.
    EXPECT_DEATH(
        {
            RendererHost host;
            imagegen::WriteFile("USRDIR/images/junk.dds", imagegen::Bytes(30, 1));
            host.Graphics().LoadTexture("images/junk.dds");
        },
        "Texture Load Error!! \\[images/junk.dds\\]QzTextureGL\\(364\\) : ASSERT!!");
}

GLint CurrentUniform(const char* name);

GLint BoundOnUnit(int unit) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

TEST_F(RendererDraw, TexturesBindPerUnit) {
    const unsigned char px[4] = {1, 2, 3, 4};
    QZW::IQzTexture* a = QZW::Win::CQzTextureGL::CreateFromPixels(px, 1, 1, "a", GL_RGBA, GL_RGBA);
    QZW::IQzTexture* b = QZW::Win::CQzTextureGL::CreateFromPixels(px, 1, 1, "b", GL_RGBA, GL_RGBA);
    G().SetShader(7);
    G().SetTexture(a, 0);
    G().SetTexture(b, 0);
    G().SetTexture(a, 2);
    G().SetTexture(a, 0);  // a was last set on unit 2: unit 0 still needs it
    EXPECT_EQ(GLuint(BoundOnUnit(0)), a->GetTextureId());
    EXPECT_EQ(GLuint(BoundOnUnit(2)), a->GetTextureId());
    G().SetTexture(b, 1);
    EXPECT_EQ(CurrentUniform("texture1"), 1);
    G().SetTexture(nullptr, 1);  // forgets only: the GL keeps b there
    EXPECT_EQ(GLuint(BoundOnUnit(1)), b->GetTextureId());
    G().SetTexture(a, 8);  // no such unit
    EXPECT_EQ(GLuint(BoundOnUnit(7)), 0u);
    // Every program samples unit n through "texture" + n from the start.
    G().SetShader(12);
    EXPECT_EQ(CurrentUniform("texture1"), 1);
    delete a;
    delete b;
}

TEST_F(RendererDraw, Viewport) {
    struct Case {
        int x, y, w, h;
        GLint expected[4];
    };
    const Case cases[] = {
        {0, 0, 1280, 720, {0, 0, 1280, 720}},
        {100, 50, 200, 100, {100, 570, 200, 100}},
        {0, 65636, 10, 20, {0, 600, 10, 20}},  // y taken as the 16-bit value 100
        {0, 600, 320, 120, {0, 0, 320, 120}},
    };
    for (const Case& c : cases) {
        G().SetViewport(c.x, c.y, c.w, c.h, 0.1f, 200.0f);
        GLint vp[4] = {};
        glGetIntegerv(GL_VIEWPORT, vp);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(vp[k], c.expected[k]) << c.x << "," << c.y;
    }
}

TEST_F(RendererDraw, MatrixStackRestoresInReverseOrder) {
    coretest::DebugCapture trace;
    for (int i = 0; i < 50; ++i) {
        G().LoadIdentity();
        G().Translate(float(i), 0, 0);
        G().PushMatrix();
    }
    G().LoadIdentity();
    G().Translate(-1, 0, 0);
    G().PushMatrix();  // the 51st is refused; its pop leaves the world matrix alone
    G().Translate(-1, 0, 0);
    G().PopMatrix();
    EXPECT_FLOAT_EQ(G().GetWorldMatrix().m[12], -2);
    for (int i = 49; i >= 0; --i) {
        G().PopMatrix();
        EXPECT_FLOAT_EQ(G().GetWorldMatrix().m[12], float(i));
    }
    G().PopMatrix();  // empty: ignored
    EXPECT_FLOAT_EQ(G().GetWorldMatrix().m[12], 0);
    EXPECT_EQ(trace.Text(),
              "CQzStack: push onto a full matrix stack\nCQzStack: pop of an empty matrix stack\n");
}

TEST_F(RendererDraw, WorldTransformsPreMultiply) {
    G().LoadIdentity();
    G().Rotate(90, 0, 0);
    const QZW::Matrix w = G().GetWorldMatrix();
    // (0, 1, 0) turns to (0, c, s) = (0, 0, 1).
    EXPECT_NEAR(w.m[5], 0, 1e-5);
    EXPECT_NEAR(w.m[6], 1, 1e-5);
    G().LoadIdentity();
    G().Scale(2, 2, 2);
    G().Translate(10, 0, 0);  // world := T * S: translated, then scaled
    EXPECT_FLOAT_EQ(G().GetWorldMatrix().m[12], 20);
    QZW::Matrix p;
    p.m[0] = 3;
    G().SetProjectionMatrix(p);
    EXPECT_FLOAT_EQ(G().GetProjectionMatrix().m[0], 3);
    G().SetPerspective();
    const QZW::Matrix q = G().GetProjectionMatrix();
    const float a = 1280.0f / 720.0f;
    EXPECT_FLOAT_EQ(q.m[5], a);
    EXPECT_FLOAT_EQ(q.m[10], -(1000 + a) / (1000 - a));
    EXPECT_FLOAT_EQ(q.m[11], -1);
    EXPECT_FLOAT_EQ(q.m[15], 0);
}

GLint AttribEnabled(GLuint location) {
    GLint on = 0;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
    return on;
}

GLint CurrentUniform(const char* name) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint v = -1;
    glGetUniformiv(GLuint(program), glGetUniformLocation(GLuint(program), name), &v);
    return v;
}

TEST_F(RendererDraw, VertexBufferDrawsSetTheAttributes) {
    const float positions[12] = {0, 0, 0, 1280, 0, 0, 0, 720, 0, 1280, 720, 0};
    const float texcoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const Color colors[4] = {Color(9, 9, 9, 255), Color(9, 9, 9, 255), Color(9, 9, 9, 255),
                             Color(9, 9, 9, 255)};
    const std::uint16_t bones[16] = {};
    const float weights[16] = {};
    G().SetShader(8);
    G().DrawSkinnedArrays(4, 4, positions, colors, texcoords, normals, bones, weights);
    EXPECT_EQ(AttribEnabled(4), 1);
    EXPECT_EQ(AttribEnabled(5), 1);

    QZW::IQzVertexBuffer* plain = G().CreateVertexBuffer(4, positions, nullptr, texcoords, nullptr);
    EXPECT_FALSE(plain->HasColor());
    EXPECT_TRUE(plain->HasTexcoord());
    EXPECT_FALSE(plain->HasNormal());
    EXPECT_EQ(plain->GetCount(), 4);
    G().DrawVertexBuffer(4, 4, plain);
    EXPECT_EQ(AttribEnabled(0), 1);
    EXPECT_EQ(AttribEnabled(1), 0);
    EXPECT_EQ(AttribEnabled(2), 1);
    EXPECT_EQ(AttribEnabled(3), 0);
    EXPECT_EQ(AttribEnabled(4), 0);
    EXPECT_EQ(AttribEnabled(5), 0);
    EXPECT_EQ(CurrentUniform("u_enable_vcolor"), 0);
    EXPECT_EQ(CurrentUniform("u_enable_texture"), 1);

    QZW::IQzVertexBuffer* lit = G().CreateVertexBufferCopy(4, positions, colors, nullptr, normals);
    G().DrawVertexBuffer(4, 4, lit);
    EXPECT_EQ(AttribEnabled(1), 1);
    EXPECT_EQ(AttribEnabled(3), 1);
    EXPECT_EQ(CurrentUniform("u_enable_vcolor"), 1);
    EXPECT_EQ(CurrentUniform("u_enable_texture"), 0);
    delete plain;
    delete lit;
}

TEST_F(RendererDraw, EveryDrawKindDrawsTheQuad) {
    const float positions[12] = {0, 0, 0, 1280, 0, 0, 0, 720, 0, 1280, 720, 0};
    const Color c[4] = {Color(0, 200, 0, 255), Color(0, 200, 0, 255), Color(0, 200, 0, 255),
                        Color(0, 200, 0, 255)};
    const std::uint16_t strip[4] = {0, 1, 2, 3};
    const std::uint16_t bones[16] = {};
    const float weights[16] = {};
    QZW::IQzVertexBuffer* vb = G().CreateVertexBuffer(4, positions, c, nullptr, nullptr);
    QZW::IQzIndexBuffer* ib = G().CreateIndexBuffer(4, strip);
    QZW::IQzIndexBuffer* empty = G().CreateIndexBuffer(4, nullptr);
    EXPECT_EQ(ib->GetCount(), 4);
    const std::function<void()> draws[] = {
        [&] { G().DrawArrays(4, 4, positions, c, nullptr, nullptr); },
        [&] { G().DrawIndexed(4, 4, 4, positions, c, nullptr, nullptr, strip); },
        [&] { G().DrawSkinnedArrays(4, 4, positions, c, nullptr, nullptr, bones, weights); },
        [&] { G().DrawSkinnedIndexed(4, 4, 4, positions, c, nullptr, nullptr, strip, bones, weights); },
        [&] { G().DrawVertexBuffer(4, 4, vb); },
        [&] { G().DrawVertexBufferRange(4, 4, 0, vb); },
        [&] { G().DrawVertexBufferIndexed(4, 4, 4, vb, strip); },
        [&] { G().DrawVertexIndexBuffer(4, 4, vb, ib); },
    };
    int kind = 0;
    for (const auto& draw : draws) {
        G().Clear(0, 0, 0, 255);
        G().SetShader(kind == 2 || kind == 3 ? 8 : 5);
        draw();
        Rgba expect = {0, 200, 0, 255};
        if (kind == 2 || kind == 3) expect = {0, 0, 0, 255};  // the skin program lights it: no light set
        EXPECT_TRUE(Near(Centre(), expect, 2)) << "draw kind " << kind;
        ++kind;
    }
    GLint element = -1;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
    EXPECT_EQ(element, 0);
    // Types outside 0-6 draw nothing.
    G().SetShader(5);
    for (int type : {7, -1}) {
        G().Clear(0, 0, 0, 255);
        G().DrawArrays(type, 4, positions, c, nullptr, nullptr);
        EXPECT_TRUE(Near(Centre(), {0, 0, 0, 255}, 0));
    }
    empty->Bind();  // no buffer: nothing bound
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
    EXPECT_EQ(element, 0);
    delete vb;
    delete ib;
    delete empty;
}

struct ProgramCase {
    std::string name;
    int program;
    Rgba texel;  // the 1 x 1 texture (texture RGBA)
    Rgba vertexColor;
    Rgba expected;
    // Further textures and uniforms the program reads; returns textures to delete.
    std::function<std::vector<QZW::IQzTexture*>(CQzGraphicsGL2&)> setUp = nullptr;
};

QZW::IQzTexture* OnePixel(const Rgba& c, CQzGraphicsGL2& g, int unit) {
    const unsigned char px[4] = {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2]),
                                 std::uint8_t(c[3])};
    QZW::IQzTexture* t = QZW::Win::CQzTextureGL::CreateFromPixels(px, 1, 1, "", GL_RGBA, GL_RGBA);
    g.SetTexture(t, unit);
    return t;
}
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

const ProgramCase kPrograms[] = {
    {"unlit_texture_times_colour", 0, {200, 100, 50, 255}, {255, 128, 255, 255}, {200, 50, 50, 255}},
    {"sprite_texture_times_colour", 1, {200, 100, 50, 255}, {255, 128, 255, 255}, {200, 50, 50, 255}},
    {"sprite_clamp", 3, {200, 100, 50, 255}, {255, 255, 255, 255}, {200, 100, 50, 255}},
    {"colour_primitive_ignores_texture", 5, {200, 100, 50, 255}, {10, 20, 30, 255}, {10, 20, 30, 255}},
    {"level_adjust_unset_is_identity", 9, {200, 100, 50, 255}, {255, 255, 255, 255}, {200, 100, 50, 255}},
    {"water_without_distortion", 10, {200, 100, 50, 255}, {255, 255, 255, 255}, {200, 100, 50, 255}},
    {"swap_red_blue", 11, {200, 100, 50, 255}, {255, 255, 255, 255}, {50, 100, 200, 255}},
    {"mono", 13, {200, 100, 50, 255}, {255, 255, 255, 255}, {124, 124, 124, 255}},
    {"projection_map_times_second_texture",
     7,
     {200, 100, 50, 255},
     {255, 255, 255, 255},
     {100, 100, 25, 255},
     [](CQzGraphicsGL2& g) {
         g.SetLightViewProjMatrix(QZW::Matrix());
         g.SetTex1Offset(0, 0);
         return std::vector<QZW::IQzTexture*>{OnePixel({128, 255, 128, 255}, g, 1)};
     }},
    {"shadow_map_darkens_by_the_shade",
     12,
     {200, 100, 50, 255},
     {255, 255, 255, 255},
     {100, 50, 25, 255},
     [](CQzGraphicsGL2& g) {
         g.SetLightViewProjMatrix(QZW::Matrix());
         return std::vector<QZW::IQzTexture*>{OnePixel({128, 128, 128, 255}, g, 1)};
     }},
    {"skin_lit_by_ambient",
     8,
     {200, 100, 50, 255},
     {255, 255, 255, 255},
     {100, 50, 25, 255},
     [](CQzGraphicsGL2& g) {
         g.SetAmbient(QZW::Vector3(0.5f, 0.5f, 0.5f));
         g.SetLight(QZW::Vector3(0, 0, 0), QZW::Vector3(0, 0, 0));
         return std::vector<QZW::IQzTexture*>{};
     }},
    {"palette_colour_by_alpha_index",
     6,
     {0, 0, 0, 2},
     {255, 255, 255, 255},
     {10, 20, 30, 255},
     [](CQzGraphicsGL2& g) {
         std::vector<unsigned char> palette(256 * 4, 0);
         palette[2 * 4 + 0] = 10;
         palette[2 * 4 + 1] = 20;
         palette[2 * 4 + 2] = 30;
         palette[2 * 4 + 3] = 255;
         QZW::IQzTexture* t =
             QZW::Win::CQzTextureGL::CreateFromPixels(palette.data(), 256, 1, "", GL_RGBA, GL_RGBA);
         g.SetTexture(t, 1);
         g.SetTexSize(256, 1);
         g.SetPaletteIndex(0);
         return std::vector<QZW::IQzTexture*>{t};
     }},
};

class RendererPrograms : public RendererDraw, public testing::WithParamInterface<ProgramCase> {};

TEST_P(RendererPrograms, PixelOfATexturedQuad) {
    const ProgramCase& c = GetParam();
    const unsigned char texel[4] = {std::uint8_t(c.texel[0]), std::uint8_t(c.texel[1]),
                                    std::uint8_t(c.texel[2]), std::uint8_t(c.texel[3])};
    QZW::IQzTexture* t = QZW::Win::CQzTextureGL::CreateFromPixels(texel, 1, 1, "", GL_RGBA, GL_RGBA);
    G().Clear(0, 0, 0, 255);
    G().SetShader(c.program);
    G().SetTexOffset(0, 0);
    G().SetTexture(t, 0);
    if (c.program == 10) {
        G().SetYuragiParam(0, 0, 8);
        G().SetTexSize(1280, 720);
        G().SetTexture(G().GetFrameBuffer(1)->GetTexture(), 2);  // black after BeginFrame
    }
    const std::vector<QZW::IQzTexture*> extra = c.setUp ? c.setUp(G()) : std::vector<QZW::IQzTexture*>{};
    G().DrawRect(0, 0, 1280, 720, c.vertexColor[0], c.vertexColor[1], c.vertexColor[2], c.vertexColor[3], 0);
    EXPECT_TRUE(Near(Centre(), c.expected, 2));
    delete t;
    for (QZW::IQzTexture* e : extra) delete e;
}

INSTANTIATE_TEST_SUITE_P(Table, RendererPrograms, testing::ValuesIn(kPrograms),
                         coretest::CaseName<ProgramCase>);

TEST_F(RendererDraw, DefaultProgramWithoutColoursDrawsTransparentBlack) {
    const float positions[12] = {0, 0, 0, 1280, 0, 0, 0, 720, 0, 1280, 720, 0};
    G().Clear(50, 60, 70, 80);
    G().SetShader(14);
    G().DrawArrays(4, 4, positions, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Near(Centre(), {0, 0, 0, 0}, 0));
}

TEST_F(RendererDraw, GaussianSpreadsAlongItsDirection) {
    // A white column on black in frame buffer 2 (512 x 512), blurred along x into frame buffer 3.
    G().SetFrameBuffer(2);
    G().Clear(0, 0, 0, 255);
    G().SetShader(5);
    const float column[12] = {638, 0, 0, 642, 0, 0, 638, 720, 0, 642, 720, 0};
    const Color w[4] = {Color(255, 255, 255, 255), Color(255, 255, 255, 255), Color(255, 255, 255, 255),
                        Color(255, 255, 255, 255)};
    G().DrawArrays(4, 4, column, w, nullptr, nullptr);
    G().SetFrameBuffer(3);
    G().Clear(0, 0, 0, 255);
    G().SetShader(4);
    G().SetGaussianDir(1, 0);
    G().SetTexture(G().GetFrameBuffer(2)->GetTexture(), 0);
    G().DrawRect(0, 0, 1280, 720, 255, 255, 255, 255, 0);
    // Column at x 256 of 512 maps to 512 of 1024; neighbours along x are lit, far pixels not.
    const Rgba centre = ReadFrameBufferPixel(G(), 3, 512, 512);
    const Rgba near = ReadFrameBufferPixel(G(), 3, 512 + 4, 512);
    const Rgba far = ReadFrameBufferPixel(G(), 3, 512 + 40, 512);
    EXPECT_GT(centre[0], 40);
    EXPECT_LT(centre[0], 255);
    EXPECT_GT(near[0], 0);
    EXPECT_EQ(far[0], 0);
}

}  // namespace

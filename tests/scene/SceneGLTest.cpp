// The scene classes through the GL renderer under Xvfb: a frame of the draw task renders a screen
// with a sprite, a primitive, a line and debug text, read back from frame buffer 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BMFont.h"
#include "DebugFont.h"
#include "FixtureFont.h"
#include "GameDrawTask.h"
#include "ImageWriter.h"
#include "QzMaterial.h"
#include "QzMesh.h"
#include "QzPrimLineList.h"
#include "QzSprite.h"
#include "QzSpriteList.h"
#include "SqMaterial.h"
#include "SqMesh.h"
#include "SqSprite.h"
#include "RenderTestSupport.h"
#include "bind/SqDrawFunctions.h"
#include "graphics/IQzTexture.h"
#include "scene/QzDrawTask.h"
#include "scene/QzScreen.h"

using QZW::Color;
using QZW::CQzMaterial;
using QZW::CQzScreen;
using QZW::Matrix;
using QZW::Vector3;
using rendertest::Near;
using rendertest::Rgba;

namespace {

testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new rendertest::GLEnvironment);

const Rgba kBlack = {0, 0, 0, 255};

// The renderer's game manager, handing the renderer to the draw task.
class GLGameManager : public rendertest::FakeGameManager {
public:
    explicit GLGameManager(QZW::IQzGraphics* graphics) : m_graphics(graphics) {}
    QZW::IQzGraphics* GetGraphics() override { return m_graphics; }
    QZW::CQzDrawTask* GetDrawTask() override { return drawTask; }
    QZW::CQzDrawTask* drawTask = nullptr;

private:
    QZW::IQzGraphics* m_graphics;
};

// A 2D screen over the whole virtual screen (program 1, no depth test) and one frame of the
// draw task around it.
class SceneGL : public rendertest::RendererSuite {
protected:
    SceneGL() : manager(&G()), task(&manager), screen(0, 0, 1280, 720, 0) { Use2D(screen); }

    static void Use2D(CQzScreen& s) {
        QZW::CQzEnvironmentNode& env = s.GetEnvironment();
        env.shaderIndex = 1;
        env.stateFlags[QZW::CQzEnvironmentNode::kDepthTestOn] = 0;
        env.stateFlags[QZW::CQzEnvironmentNode::kDepthWriteOn] = 0;
    }

    // A 4 x 4 texture of opaque white.
    QZW::IQzTexture* WhiteTexture() {
        const imagegen::Bytes pixels(4 * 4 * 4, 0xFF);
        const imagegen::Bytes file = imagegen::MakeTga(2, 4, 4, 32, 0x20, pixels);
        white.reset(G().LoadTextureFromMemory("white.tga", file.data(), file.size()));
        return white.get();
    }

    // Renders the current root holding the given screen (the draw task's update), then reads
    // frame buffer 0 at virtual (x, y) before the composition.
    void RenderFrame(CQzScreen& s) {
        task.GetCurrentRoot()->AppendChild(&s);
        task.Update();
    }
    static Rgba Pixel(int x, int y) { return rendertest::ReadFrameBufferPixel(G(), 0, x, 719 - y); }
    static Rgba Pixel(const Vector3& at) { return Pixel(int(at.x), int(at.y)); }
    // How many pixels of frame buffer 0 have the colour.
    static int CountPixels(const Rgba& colour) {
        rendertest::ReadFrameBufferPixel(G(), 0, 0, 0);
        std::vector<unsigned char> p(1280 * 720 * 4);
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        int count = 0;
        for (std::size_t i = 0; i < p.size(); i += 4) {
            bool same = true;
            for (std::size_t c = 0; c < 4; ++c) same = same && std::abs(int(p[i + c]) - colour[c]) <= 2;
            count += same ? 1 : 0;
        }
        return count;
    }
    void EndFrame() {
        task.PostUpdate();
        screen.Clear();
    }

    GLGameManager manager;
    QZW::CQzDrawTask task;
    CQzScreen screen;
    std::unique_ptr<QZW::IQzTexture> white;
};

TEST_F(SceneGL, BatchedSpriteAtItsScreenPositionAndColour) {
    CQzMaterial material(1);
    material.textures[0] = WhiteTexture();
    Matrix place;
    place.TransrateMatrix(100, 200, 0);
    place.ScaleMatrix(10, 10, 1);  // the 4 x 4 quad scaled to 40 x 40, then placed
    screen.GetMaterialMesh(&material)->AppendSpriteQuad(place, 4, 4, 0, 0, Color(255, 0, 0, 255), 0, 0);
    RenderFrame(screen);
    EXPECT_TRUE(Near(Pixel(101, 201), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(138, 238), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(98, 220), kBlack));
    EXPECT_TRUE(Near(Pixel(142, 220), kBlack));
    EXPECT_TRUE(Near(Pixel(120, 242), kBlack));
    EndFrame();
}

TEST_F(SceneGL, SpriteNodeWithoutMaterial) {
    QZW::CQzSprite sprite;
    sprite.SetTextureRect(32, 16, 0, 0, 1, 1, Color(0, 0, 255, 255).ToWord(), WhiteTexture());
    sprite.positionX = 500;
    sprite.positionY = 300;
    sprite.anchor = 4;  // centred on the position
    screen.GetLayerList(0).AppendChild(&sprite);
    RenderFrame(screen);
    EXPECT_TRUE(Near(Pixel(485, 293), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Pixel(514, 306), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Pixel(518, 300), kBlack));
    EXPECT_TRUE(Near(Pixel(500, 310), kBlack));
    EndFrame();
}

TEST_F(SceneGL, PrimitiveVertexColoursAndALine) {
    CQzMaterial primitive(5);
    const Color red(255, 0, 0, 255);
    // A right triangle of one colour and a horizontal line along the pixel row 400.
    screen.GetMaterialMesh(&primitive)
        ->AppendPrim(Matrix(), {600, 100, 0}, {700, 100, 0}, {600, 200, 0}, red, red, red);
    screen.GetMaterial_Line(&primitive)->AddLine({10, 400.5f, 0}, {300, 400.5f, 0}, Color(0, 255, 0, 255));
    RenderFrame(screen);
    EXPECT_TRUE(Near(Pixel(620, 120), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(690, 190), kBlack));  // beyond the hypotenuse
    EXPECT_TRUE(Near(Pixel(150, 400), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(150, 402), kBlack));
    EXPECT_TRUE(Near(Pixel(320, 400), kBlack));
    EndFrame();
}

TEST_F(SceneGL, DebugTextGlyphCells) {
    // A font texture whose cell for "A" (row 4, column 1 of 16) is opaque white, the rest clear.
    imagegen::Bytes pixels(128 * 128 * 4, 0);
    for (int y = 32; y < 40; ++y) {
        for (int x = 8; x < 16; ++x) {
            for (int c = 0; c < 4; ++c) pixels[std::size_t((y * 128 + x) * 4 + c)] = 0xFF;
        }
    }
    const imagegen::Bytes file = imagegen::MakeTga(2, 128, 128, 32, 0x20, pixels);
    std::unique_ptr<QZW::IQzTexture> texture(G().LoadTextureFromMemory("font.tga", file.data(), file.size()));
    QZW::CDebugFont font;
    font.Init(0, 255, 16, texture.get());
    QZW::CQzSpriteList list(texture.get(), 64);
    font.Print(&list, 40, 60, 1.0f, 1.0f, 0xFFFFFFFFu, "A A");
    screen.GetLayerList(0).AppendChild(&list);
    RenderFrame(screen);
    EXPECT_TRUE(Near(Pixel(43, 63), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(Pixel(52, 63), kBlack));  // the space's empty cell
    EXPECT_TRUE(Near(Pixel(59, 63), {255, 255, 255, 255}));
    EXPECT_EQ(list.GetCount(), 0);  // emptied by its draw
    EndFrame();
}

TEST_F(SceneGL, ViewportInTheBottomLeftCorner) {
    CQzScreen corner(0, 600, 320, 120, 0);
    Use2D(corner);
    CQzMaterial primitive(5);
    const Color green(0, 255, 0, 255);
    QZW::CQzMesh* mesh = corner.GetMaterialMesh(&primitive);
    mesh->AppendPrim(Matrix(), {0, 0, 0}, {320, 0, 0}, {0, 120, 0}, green, green, green);
    mesh->AppendPrim(Matrix(), {320, 0, 0}, {320, 120, 0}, {0, 120, 0}, green, green, green);
    RenderFrame(corner);
    EXPECT_TRUE(Near(rendertest::ReadFrameBufferPixel(G(), 0, 5, 5), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(rendertest::ReadFrameBufferPixel(G(), 0, 315, 115), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(rendertest::ReadFrameBufferPixel(G(), 0, 5, 125), kBlack));
    EXPECT_TRUE(Near(rendertest::ReadFrameBufferPixel(G(), 0, 325, 5), kBlack));
    task.PostUpdate();
    corner.Clear();
}

TEST_F(SceneGL, CompositeKeepsThePictureWhenNothingDistortsIt) {
    Sample::CGameDrawTask game(&manager, nullptr);
    CQzMaterial primitive(5);
    const Color red(255, 0, 0, 255), green(0, 160, 0, 255);
    QZW::CQzMesh* mesh = screen.GetMaterialMesh(&primitive);
    mesh->AppendPrim(Matrix(), {0, 0, 0}, {1280, 0, 0}, {0, 720, 0}, green, green, green);
    mesh->AppendPrim(Matrix(), {1280, 0, 0}, {1280, 720, 0}, {0, 720, 0}, green, green, green);
    mesh->AppendPrim(Matrix(), {0, 0, 0}, {200, 0, 0}, {0, 100, 0}, red, red, red);
    RenderFrame(screen);
    // Frame buffer 1 (the distortion) is black after the frame start: the picture stays as it was,
    // the right way up.
    Sample::CGameDrawTask::DrawComposite(&G(), &game);
    EXPECT_TRUE(Near(Pixel(20, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(20, 700), {0, 160, 0, 255}));
    EXPECT_TRUE(Near(Pixel(1260, 10), {0, 160, 0, 255}));
    EndFrame();
}

// With a distortion input of black, cleared so or drawn so, the composite pass leaves every pixel
// of the picture as it was.
TEST_F(SceneGL, CompositeWithoutDistortionKeepsEveryPixel) {
    Sample::CGameDrawTask game(&manager, nullptr);
    for (const bool drawnBlack : {false, true}) {
        SCOPED_TRACE(drawnBlack ? "distortion drawn black" : "distortion cleared");
        RenderFrame(screen);
        rendertest::DrawNoise(G(), 1280, 720, drawnBlack ? 7u : 8u);
        if (drawnBlack) {
            G().SetFrameBuffer(QZW::kFrameBufferWater);
            G().SetShader(QZW::kShaderColPrim);
            G().DrawRect(0, 0, 1280, 720, 0, 0, 0, 255, 0);
            G().SetFrameBuffer(QZW::kFrameBufferScene);
        }
        const std::vector<unsigned char> before = rendertest::ReadFrameBufferImage(G(), 0, 1280, 720);
        Sample::CGameDrawTask::DrawComposite(&G(), &game);
        EXPECT_TRUE(before == rendertest::ReadFrameBufferImage(G(), 0, 1280, 720));
        EndFrame();
    }
}

// A triangle of one colour around its centroid, upright in its z plane.
void AppendTriangle(Sample::CGameDrawTask& game, const Vector3& centre, float size, const Rgba& colour,
                    QZW::CQzMaterial* material = nullptr) {
    const Color c{std::uint8_t(colour[0]), std::uint8_t(colour[1]), std::uint8_t(colour[2]), 255};
    game.AppendPrim(Matrix(), Vector3(centre).Add({-size, size, 0}), Vector3(centre).Add({size, size, 0}),
                    Vector3(centre).Add({0, -2 * size, 0}), c, c, c, Sample::CGameDrawTask::kWorldLayer,
                    material);
}

// The 3D layer's camera at (0, 0, -10) looks at the origin with up (0, -1, 0), set from a target or
// from angles: what lies in front of the eye up to the far plane is drawn where the world-to-screen
// conversion puts it, with +x to the right and the up vector upward; what lies behind the eye or
// beyond the far plane is not.
TEST_F(SceneGL, PerspectiveLayerDrawsWhatLiesInFrontOfItsCamera) {
    using Sample::CGameDrawTask;
    CGameDrawTask game(&manager, nullptr);
    struct Case {
        const char* where;
        Vector3 centre;
        float size;
        Rgba colour;
        bool drawn;
    };
    const Case cases[] = {
        {"between the eye and the target", {-1.0f, -0.4f, -5}, 0.2f, {255, 0, 0, 255}, true},
        {"beyond the target", {3, 1, 10}, 0.5f, {0, 255, 0, 255}, true},
        {"behind the eye", {2, 0.5f, -20}, 0.5f, {0, 0, 255, 255}, false},
        {"beyond the far plane", {0, 0, 240}, 20, {255, 255, 0, 255}, false},
    };
    const Vector3 eye(0, 0, -10);
    const std::function<void()> cameras[] = {
        [&] {
            Sample::SQ_SetCamera(eye, {0, 0, 0}, {0, -1, 0}, CGameDrawTask::kWorldLayer);
        },
        [&] {
            Sample::SQ_SetCameraRot(eye, {0, 0, 0}, CGameDrawTask::kWorldLayer);
        },
    };
    for (const auto& setCamera : cameras) {
        SCOPED_TRACE(&setCamera == &cameras[0] ? "from a target" : "from angles");
        setCamera();
        game.Update();  // empties the layers; the layer's screen takes the camera
        for (const Case& c : cases) AppendTriangle(game, c.centre, c.size, c.colour);
        RenderFrame(*game.GetLayer(CGameDrawTask::kWorldLayer));
        for (const Case& c : cases) {
            if (c.drawn) {
                EXPECT_TRUE(Near(Pixel(Sample::SQ_World2ScreenPos(c.centre)), c.colour)) << c.where;
            }
            EXPECT_EQ(CountPixels(c.colour) > 0, c.drawn) << c.where;
        }
        // The band (0, 60, 1280, 580) centres the target at (640, 350).
        const Vector3 nearer = Sample::SQ_World2ScreenPos(cases[0].centre);
        const Vector3 farther = Sample::SQ_World2ScreenPos(cases[1].centre);
        EXPECT_LT(nearer.x, 640.0f);
        EXPECT_LT(nearer.y, 350.0f);
        EXPECT_GT(farther.x, 640.0f);
        EXPECT_GT(farther.y, 350.0f);
        task.PostUpdate();
    }
}

// With the depth test on, a nearer triangle drawn first keeps its pixels against a farther one.
TEST_F(SceneGL, PerspectiveDepthKeepsTheNearerSurface) {
    Sample::CGameDrawTask game(&manager, nullptr);
    Sample::SQ_SetCamera({0, -2, -10}, {0, 0, 0}, {0, -1, 0}, Sample::CGameDrawTask::kWorldLayer);
    game.Update();
    CQzMaterial depth(5);
    depth.depthTest = 1;
    depth.depthMask = 1;
    const Rgba cyan = {0, 255, 255, 255}, magenta = {255, 0, 255, 255};
    AppendTriangle(game, {0, 0, -2}, 0.3f, cyan, &depth);
    AppendTriangle(game, {0, 0, 20}, 3.0f, magenta, &depth);
    RenderFrame(*game.GetLayer(Sample::CGameDrawTask::kWorldLayer));
    EXPECT_TRUE(Near(Pixel(Sample::SQ_World2ScreenPos({0, 0, -2})), cyan));
    EXPECT_GT(CountPixels(magenta), 0);
    task.PostUpdate();
}

// Text in the fixture font (solid glyph blocks) at its place and in the font's colour: left, centred
// and kerned.
TEST_F(SceneGL, FontTextAtItsPlaceAlignedAndKerned) {
    const std::filesystem::path fonts = rendertest::GLEnvironment::Folder() / "USRDIR/font";
    std::filesystem::create_directories(fonts);
    const std::string text = fontgen::TextFormat(scenetest::FixtureFontDesc("g_0.tga"));
    ASSERT_TRUE(imagegen::WriteFile((fonts / "g.fnt").string(), imagegen::Bytes(text.begin(), text.end())));
    ASSERT_TRUE(imagegen::WriteFile((fonts / "g_0.tga").string(),
                                    imagegen::MakeTga(2, 64, 32, 32, 0x28, scenetest::FixtureFontPage())));
    QZW::CBMFont font;
    ASSERT_EQ(font.Load(&task, "font/g.fnt"), 0);
    font.color = Color(255, 0, 0, 255);
    QZW::CQzMesh mesh;
    font.BuildTextMesh(200, 300, &mesh, 0, "AB", 0);  // A 201..209, B 210..214; rows 290..299
    font.BuildTextMesh(600, 300, &mesh, 0, "AB", 1);  // width 16: A 593..601, B 602..606
    font.BuildTextMesh(200, 400, &mesh, 0, "AV", 0);  // V at 207..213 after the kerning -3
    screen.GetLayerList(0).AppendChild(&mesh);
    RenderFrame(screen);
    const Rgba red = {255, 0, 0, 255};
    struct Probe {
        int x, y;
        bool lit;
    };
    const Probe probes[] = {
        {202, 291, true},  {208, 298, true},  {212, 295, true},  {200, 295, false}, {215, 295, false},
        {205, 288, false}, {205, 301, false}, {594, 295, true},  {605, 295, true},  {591, 295, false},
        {608, 295, false}, {212, 395, true},  {214, 395, false},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(Pixel(p.x, p.y), p.lit ? red : kBlack)) << p.x << ", " << p.y;
    EndFrame();
}

// Writes a 4 x 4 TGA of one colour into the data folder.
void WriteSolidTexture(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    imagegen::Bytes pixels;
    for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {b, g, r, 255});  // stored BGRA
    const std::filesystem::path path = rendertest::GLEnvironment::Folder() / "USRDIR" / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(imagegen::WriteFile(path.string(), imagegen::MakeTga(2, 4, 4, 32, 0x28, pixels)));
}

// A script sprite at its node position in its colour, and a script mesh whose material samples
// texture unit 0 and adds onto what lies below it.
TEST_F(SceneGL, ScriptSpriteAndMeshWithAMaterial) {
    WriteSolidTexture("images/white4.tga", 255, 255, 255);
    WriteSolidTexture("images/blue4.tga", 0, 0, 200);
    QZW::CSqMaterial::SetGameManager(&manager);
    manager.drawTask = &task;

    QZW::CSqSprite sprite;
    ASSERT_TRUE(sprite.Set(&task, 32, 16, 0, 0, "images/white4.tga"));
    sprite.SetPos(300, 400, 0);
    sprite.SetColor(0, 255, 0, 255);

    QZW::CSqMaterial flat;
    ASSERT_TRUE(flat.SetShaderType(QZW::kShaderColPrim));
    QZW::CSqMesh below;
    below.SetMaterial(&flat);
    const Color green(0, 100, 0, 255);
    below.GetMesh().AppendPrim(Matrix(), {600, 100, 0}, {700, 100, 0}, {600, 200, 0}, green, green, green);
    below.GetMesh().AppendPrim(Matrix(), {700, 100, 0}, {700, 200, 0}, {600, 200, 0}, green, green, green);

    QZW::CSqMaterial added;
    ASSERT_TRUE(added.SetShaderType(QZW::kShaderBasicSprite));
    ASSERT_TRUE(added.SetBlendMode(QZW::kBlendAdd));
    ASSERT_TRUE(added.SetTexture(0, "images/blue4.tga", false));
    QZW::CSqMesh over;
    over.SetMaterial(&added);
    // A 4 x 4 sprite scaled by 10 at (620, 120): 40 x 40 over the green square.
    over.GetMesh().AppendSprite(620, 120, 0, 10, 10, 1, 0, 0, 0, 4, 4, 0, 0, Color(255, 255, 255, 255), 0);

    QZW::CQzNode& nodes = screen.GetLayerList(0);
    nodes.AppendChild(&sprite);
    nodes.AppendChild(&below);
    nodes.AppendChild(&over);
    RenderFrame(screen);
    EXPECT_TRUE(Near(Pixel(302, 402), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(330, 414), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(334, 408), kBlack));
    EXPECT_TRUE(Near(Pixel(610, 110), {0, 100, 0, 255}));
    EXPECT_TRUE(Near(Pixel(640, 140), {0, 100, 200, 255}));
    EXPECT_TRUE(Near(Pixel(665, 140), {0, 100, 0, 255}));  // beside the added square
    EndFrame();
    manager.drawTask = nullptr;
    QZW::CSqMaterial::SetGameManager(nullptr);
}

// The shadow blur of layer 2 draws into the 512 x 512 and 1024 x 1024 buffers; what layer 2 draws
// after it lands where it belongs on the virtual screen.
TEST_F(SceneGL, LayerTwoAfterTheShadowBlurKeepsItsViewport) {
    Sample::CGameDrawTask game(&manager, nullptr);
    game.EnableShadowGauss(true);
    game.Update();
    CQzMaterial sprite(1);
    sprite.textures[0] = WhiteTexture();
    Matrix place;
    place.TransrateMatrix(1000, 600, 0);
    place.ScaleMatrix(10, 10, 1);
    game.AppendSprite(place, 0, 0, 4, 4, 0, 0, Color(255, 0, 0, 255), &sprite,
                      Sample::CGameDrawTask::kShadowLayer);
    RenderFrame(*game.GetLayer(Sample::CGameDrawTask::kShadowLayer));
    EXPECT_TRUE(Near(Pixel(1020, 620), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(995, 620), kBlack));
    task.PostUpdate();
}

}  // namespace

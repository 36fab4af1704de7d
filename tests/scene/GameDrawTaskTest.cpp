// The game draw task against the recording renderer: layer table and environments, the frame's
// tree under the draw task's root, cameras, fonts and appends with their layer checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "../support/ScratchDir.h"
#include "SceneGameManager.h"
#include "GameDrawTask.h"
#include "QzCommandNode.h"
#include "QzFileManager.h"
#include "QzMesh.h"
#include "QzPrimLineList.h"
#include "RecordingGraphics.h"
#include "scene/QzDrawTask.h"

using QZW::Color;
using QZW::CQzEnvironmentNode;
using QZW::CQzScreen;
using QZW::Matrix;
using QZW::Vector3;
using Sample::CGameDrawTask;
using scenetest::FakeTexture;
using scenetest::RecordingGraphics;
using scenetest::SceneGameManager;

namespace {

// A scratch working folder whose USRDIR holds the font images (or not).
class FontFolder {
public:
    explicit FontFolder(bool withFonts) : m_previous(std::filesystem::current_path()) {
        std::filesystem::create_directories(m_dir.Path() / "USRDIR/images");
        if (withFonts) {
            std::ofstream(m_dir.Path() / "USRDIR/images/X68KFont.dds") << "dds";
            std::ofstream(m_dir.Path() / "USRDIR/images/dmgnum.tga") << "tga";
        }
        std::filesystem::current_path(m_dir.Path());
    }
    ~FontFolder() { std::filesystem::current_path(m_previous); }

private:
    testsupport::ScratchDir m_dir;
    std::filesystem::path m_previous;
};

class GameDraw : public testing::Test {
protected:
    explicit GameDraw(bool withFonts = true) : folder(withFonts), manager(&g, &files), drawTask(&manager) {
        manager.drawTask = &drawTask;
        task = std::make_unique<CGameDrawTask>(&manager, nullptr);
    }
    FontFolder folder;
    RecordingGraphics g;
    QZW::Win::CQzFileManager files;
    SceneGameManager manager;
    QZW::CQzDrawTask drawTask;
    std::unique_ptr<CGameDrawTask> task;
};

class GameDrawWithoutFonts : public GameDraw {
protected:
    GameDrawWithoutFonts() : GameDraw(false) {}
};

TEST_F(GameDraw, LayerTableAndEnvironments) {
    struct Case {
        int layer;
        int x, y, w, h, kind;
        int depth, blendMode, shader;
        float fogMax, scale;
    };
    const Case cases[] = {
        {0, 0, 0, 1280, 720, 0, 0, 0, 1, 0, 2},    {1, 0, 60, 1280, 580, 1, 1, 0, 0, 25, 1},
        {3, 0, 60, 1280, 580, 1, 1, 0, 0, 25, 1},  {4, 0, 0, 1280, 720, 0, 0, 1, 1, 0, 2},
        {5, 0, 60, 1280, 580, 1, 0, 1, 0, 25, 1},  {7, 0, 60, 1280, 580, 1, 0, 0, 0, 25, 1},
        {11, 0, 60, 1280, 580, 1, 1, 0, 0, 25, 1}, {16, 0, 0, 1280, 720, 0, 0, 0, 1, 0, 2},
        {17, 0, 0, 1024, 1024, 0, 0, 0, 1, 0, 2},
    };
    for (const Case& c : cases) {
        CQzScreen* s = task->GetLayer(c.layer);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetX(), c.x) << c.layer;
        EXPECT_EQ(s->GetY(), c.y) << c.layer;
        EXPECT_EQ(s->GetWidth(), c.w) << c.layer;
        EXPECT_EQ(s->GetHeight(), c.h) << c.layer;
        const CQzEnvironmentNode& e = s->GetEnvironment();
        EXPECT_EQ(e.projectionMode, c.kind) << c.layer;
        EXPECT_EQ(e.stateFlags[0], c.depth) << c.layer;
        EXPECT_EQ(e.stateFlags[1], c.depth) << c.layer;
        EXPECT_EQ(e.stateFlags[2], 1) << c.layer;
        EXPECT_EQ(e.stateFlags[5], c.kind == 0 ? 1 : 0) << c.layer;
        EXPECT_EQ(e.blendMode, c.blendMode) << c.layer;
        EXPECT_EQ(e.shaderIndex, c.shader) << c.layer;
        EXPECT_FLOAT_EQ(e.fogMaxDist, c.fogMax) << c.layer;
        EXPECT_FLOAT_EQ(e.scaleValues[0], c.scale) << c.layer;
    }
    EXPECT_EQ(task->GetLayer(18), nullptr);
    EXPECT_EQ(task->GetLayer(-1), nullptr);

    const CQzEnvironmentNode& main = task->GetMainScreen()->GetEnvironment();
    EXPECT_EQ(main.stateFlags[0], 0);
    EXPECT_EQ(main.stateFlags[1], 1);
    EXPECT_FLOAT_EQ(main.fogMaxDist, 600.0f);
    const std::vector<int> switches(main.applySwitches, main.applySwitches + 11);
    EXPECT_EQ(switches, (std::vector<int>{0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1}));
    EXPECT_EQ(task->GetEnvironment()->stateFlags[0], 0);
    EXPECT_EQ(task->GetPrimitiveMaterial()->shaderIndex, 5);
    EXPECT_EQ(Sample::g_pGameDrawTask, task.get());
}

TEST_F(GameDraw, UpdateHangsTheFrameUnderTheCurrentRoot) {
    Matrix view;
    task->SetCamera(7, {0, 0, -5}, {0, 0, 0}, {0, -1, 0});
    view = task->GetViewMatrix(7);
    task->Update();
    QZW::CQzNode* root = drawTask.GetCurrentRoot();
    ASSERT_EQ(root->GetChildCount(), 19u);
    for (int i = 0; i < CGameDrawTask::kLayerCount; ++i)
        EXPECT_EQ(root->GetChild(std::size_t(i)), task->GetLayer(i));
    EXPECT_EQ(root->GetChild(18), task->GetMainScreen());
    EXPECT_EQ(scenetest::MatrixText(task->GetLayer(7)->GetCamera().GetMatrix()), scenetest::MatrixText(view));

    auto firstList = [](CQzScreen* s) { return s->GetLayerList(0).GetChildren(); };
    EXPECT_EQ(firstList(task->GetMainScreen()), std::vector<QZW::CQzNode*>{task->GetEnvironment()});
    EXPECT_EQ(task->GetEnvironment()->GetChildren(), std::vector<QZW::CQzNode*>{task->GetDebugList()});
    EXPECT_EQ(firstList(task->GetLayer(6)), std::vector<QZW::CQzNode*>{task->GetDamageList()});
    EXPECT_EQ(firstList(task->GetLayer(2)), std::vector<QZW::CQzNode*>{task->GetShadowNode()});
    EXPECT_EQ(firstList(task->GetLayer(10)), std::vector<QZW::CQzNode*>{task->GetCompositeNode()});

    // The next update starts from empty layers.
    task->AppendLine({0, 0, 0}, {1, 1, 0}, Color(255, 255, 255, 255), 4);
    drawTask.GetCurrentRoot()->Clear();
    task->Update();
    EXPECT_FALSE(task->GetLayer(4)->HasContent());
    EXPECT_EQ(firstList(task->GetLayer(6)).size(), 1u);
}

TEST_F(GameDraw, FontsPrintIntoTheirLists) {
    ASSERT_NE(task->GetDebugList(), nullptr);
    ASSERT_NE(task->GetDamageList(), nullptr);
    task->DebugPrint(10, 20, "AB");
    EXPECT_EQ(task->GetDebugList()->GetCount(), 8);
    EXPECT_EQ(task->GetDebugList()->GetColors()[0].ToWord(), 0xFFFFFFFFu);
    task->DebugPrint(10, 30, "C", Color(255, 0, 0, 128));
    EXPECT_EQ(task->GetDebugList()->GetColors()[8].ToWord(), Color(255, 0, 0, 128).ToWord());
    task->DamagePrint(0, 0, "1 2", Color(255, 255, 0, 255));
    ASSERT_EQ(task->GetDamageList()->GetCount(), 8);
    EXPECT_FLOAT_EQ(task->GetDamageList()->GetPositions()[4].x, 16.0f);  // scale 2, the space skipped
}

TEST_F(GameDraw, FontTexturesOutliveTheirReleaseFromTheCache) {
    // A script may release the fonts' textures by name: the cache forgets them, the fonts go on
    // drawing with them, a new load makes a new texture, and the fonts' go with the task.
    const char* const names[] = {"images/X68KFont.dds", "images/dmgnum.tga"};
    std::vector<std::weak_ptr<QZW::IQzTexture>> textures;
    for (const char* name : names) {
        textures.push_back(drawTask.ShareTexture(name, false));
        ASSERT_FALSE(textures.back().expired()) << name;
        drawTask.ReleaseTexture(textures.back().lock().get());
        EXPECT_EQ(drawTask.GetTexture(name, false), nullptr) << name;
        EXPECT_FALSE(textures.back().expired()) << name;
    }

    task->DebugPrint(0, 0, "A");
    task->DamagePrint(0, 0, "1", Color(255, 255, 255, 255));
    g.ClearLog();
    task->GetDebugList()->RenderTree(&g);
    task->GetDamageList()->RenderTree(&g);
    EXPECT_EQ(g.Only({"SetTexture"}), (std::vector<std::string>{"SetTexture(images/X68KFont.dds,0)",
                                                                "SetTexture(images/dmgnum.tga,0)"}));

    QZW::IQzTexture* reloaded = drawTask.GetTexture(names[0], true);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, task->GetDebugList()->texture);
    task.reset();
    for (const auto& texture : textures) EXPECT_TRUE(texture.expired());
    EXPECT_EQ(drawTask.GetTexture(names[0], false), reloaded);
}

TEST_F(GameDrawWithoutFonts, MissingFontsLeaveThemAbsent) {
    EXPECT_EQ(task->GetDebugList(), nullptr);
    EXPECT_EQ(task->GetDamageList(), nullptr);
    task->DebugPrint(0, 0, "text");
    task->DamagePrint(0, 0, "12", Color(255, 255, 255, 255));
    task->Update();
    EXPECT_EQ(task->GetLayer(6)->GetLayerList(0).GetChildCount(), 0u);
    EXPECT_EQ(task->GetEnvironment()->GetChildCount(), 0u);
}

TEST_F(GameDraw, AppendsGoToTheLayerBatchesAndIgnoreOtherIndices) {
    FakeTexture texture("sprite.tga", 64, 64);
    QZW::CQzMaterial material(1);
    material.textures[0] = &texture;
    const Color white(255, 255, 255, 255);
    for (int layer : {-1, 18, 1000}) {
        task->AppendSprite(Matrix(), 0, 0, 8, 8, 0, 0, white, &material, layer);
        task->AppendPrim(Matrix(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, white, white, white, layer, nullptr);
        task->AppendLine({0, 0, 0}, {1, 0, 0}, white, layer);
        task->SetCamera(layer, {1, 2, 3}, {0, 0, 0}, {0, -1, 0});
    }
    for (int i = 0; i < CGameDrawTask::kLayerCount; ++i) EXPECT_FALSE(task->GetLayer(i)->HasContent()) << i;

    task->AppendSprite(Matrix(), 2, 3, 8, 8, 16, 0, white, &material, 4);
    task->AppendPrim(Matrix(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, white, white, white, 4, nullptr);
    task->AppendLine({0, 0, 0}, {1, 0, 0}, white, 4);
    CQzScreen* layer = task->GetLayer(4);
    QZW::CQzMesh* sprites = layer->FindMaterialMesh(&material);
    ASSERT_NE(sprites, nullptr);
    EXPECT_FLOAT_EQ(sprites->GetGeometry(1).positions[0].x, 2.0f);
    EXPECT_FLOAT_EQ(sprites->GetGeometry(1).texcoords[0].x, 0.25f);
    QZW::CQzMesh* prims = layer->FindMaterialMesh(task->GetPrimitiveMaterial());
    ASSERT_NE(prims, nullptr);
    EXPECT_EQ(prims->GetGeometry(0).positions.size(), 3u);
    EXPECT_EQ(layer->GetMaterial_Line(task->GetPrimitiveMaterial())->GetSourcePositions().size(), 2u);

    coretest::DebugCapture capture;
    task->AppendSprite(Matrix(), 0, 0, 8, 8, 0, 0, white, nullptr, 4);
    EXPECT_EQ(capture.Text(), "Throw pMat = NULL\n");
}

TEST_F(GameDraw, SpriteQueuedInFrameNIsDrawnInFrameNPlusOne) {
    FakeTexture texture("sprite.tga", 64, 64);
    QZW::CQzMaterial material(1);
    material.textures[0] = &texture;
    // Frame n: the game draw task hangs its layers, then a script appends.
    drawTask.Update();
    drawTask.PostUpdate();
    task->Update();
    task->AppendSprite(Matrix(), 0, 0, 8, 8, 0, 0, Color(255, 255, 255, 255), &material, 4);
    const std::size_t quadDraws = std::count(g.calls.begin(), g.calls.end(), "DrawArrays(6,4,0)");
    EXPECT_EQ(quadDraws, 0u);
    // Frame n + 1: the draw task renders it.
    g.ClearLog();
    drawTask.Update();
    EXPECT_EQ(std::count(g.calls.begin(), g.calls.end(), "DrawArrays(6,4,0)"), 1);
    drawTask.PostUpdate();
    task->Update();
    g.ClearLog();
    drawTask.Update();
    EXPECT_EQ(std::count(g.calls.begin(), g.calls.end(), "DrawArrays(6,4,0)"), 0);
    drawTask.PostUpdate();
}

TEST_F(GameDraw, CameraRotationLookAtHasNoTranslationAndLooksAlongZ) {
    task->SetCamera(2, {0, 0, -5}, {1, 0, 0}, {0, -1, 0});
    const Matrix before = task->GetViewMatrix(2);
    task->SetCameraRot(2, {0, 0, -5}, {0, 0, 0});
    const Matrix& lookAt = task->GetLookAtMatrix(2);
    EXPECT_FLOAT_EQ(lookAt.m[12], 0.0f);
    EXPECT_FLOAT_EQ(lookAt.m[13], 0.0f);
    EXPECT_FLOAT_EQ(lookAt.m[14], 0.0f);
    EXPECT_NEAR(lookAt.m[8], 0.0f, 1e-6);
    EXPECT_NEAR(lookAt.m[9], 0.0f, 1e-6);
    EXPECT_NEAR(lookAt.m[10], 1.0f, 1e-6);
    EXPECT_EQ(task->GetEye(2).z, -5.0f);
    EXPECT_NE(scenetest::MatrixText(task->GetViewMatrix(2)), scenetest::MatrixText(before));
}

TEST_F(GameDraw, ShadowBlurRunsItsTwoPassesOnlyWhenSwitchedOn) {
    g.MakeFrameBuffers();
    g.ClearLog();
    QZW::CQzCommandNode* node = task->GetShadowNode();
    node->RenderTree(&g);
    EXPECT_TRUE(g.calls.empty());
    task->EnableShadowGauss(true);
    node->RenderTree(&g);
    EXPECT_EQ(
        g.calls,
        (std::vector<std::string>{
            "DisableAlphaBlend()", "DisableDepthTest()", "SetTexture(fb3,0)", "Bind(fb2)", "SetShader(4)",
            "SetTexOffset(0,0)", "SetGaussianDir(1,0)", "DrawRect(0,0,1280,720,255,255,255,255,0)",
            "SetTexture(fb2,0)", "Bind(fb3)", "SetShader(4)", "SetTexOffset(0,0)", "SetGaussianDir(0,1)",
            "DrawRect(0,0,1280,720,255,255,255,255,0)", "Bind(fb2)", "Clear(0,0,0,255)", "Bind(fb0)",
            // The layer's own viewport again: binding frame buffer 0 does not set it.
            "SetViewport(0,0,1280,720,0.1,200)"}));
}

TEST(GameDrawLifetime, TheGlobalPointerFollowsTheTask) {
    RecordingGraphics g;
    SceneGameManager manager(&g, nullptr);
    {
        CGameDrawTask task(&manager, nullptr);
        EXPECT_EQ(Sample::g_pGameDrawTask, &task);
    }
    EXPECT_EQ(Sample::g_pGameDrawTask, nullptr);
}

}  // namespace

// The camera, conversion and drawing script functions over a game draw task with the recording
// renderer.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "GameDrawTask.h"
#include "QzMesh.h"
#include "QzPrimLineList.h"
#include "RecordingGraphics.h"
#include "SceneGameManager.h"
#include "bind/SqDrawFunctions.h"
#include "bind/SqDisplayFunctions.h"

using QZW::Color;
using QZW::Matrix;
using QZW::Vector3;
using Sample::CGameDrawTask;

namespace {

class DrawFunctions : public testing::Test {
protected:
    DrawFunctions() : manager(&g, nullptr), task(&manager, nullptr) {}

    scenetest::RecordingGraphics g;
    scenetest::SceneGameManager manager;
    CGameDrawTask task;
};

const Color kWhite(255, 255, 255, 255);

TEST_F(DrawFunctions, BoxIsFourLinesOfTheLayersLineList) {
    Sample::SQ_DrawBox(10, 20, 30, 40, kWhite, 5);
    QZW::CQzPrimLineList* lines = task.GetLayer(5)->GetMaterial_Line(task.GetPrimitiveMaterial());
    std::vector<float> xy;
    for (const Vector3& p : lines->GetSourcePositions()) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    EXPECT_EQ(xy, (std::vector<float>{10, 20, 40, 20, 10, 60, 40, 60, 10, 20, 10, 60, 40, 20, 40, 60}));
}

TEST_F(DrawFunctions, BoxPastTheIntRangeKeepsItsSize) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int x, y, w, h;
        float farX, farY;  // the far corner
    };
    const Case cases[] = {
        {kMax, 0, 1, 1, 2147483648.0f, 1.0f},
        {0, kMax, kMax, kMax, 2147483648.0f, 4294967296.0f},
        {kMin, kMin, -1, -1, -2147483648.0f, -2147483648.0f},
    };
    for (const Case& c : cases) {
        task.Update();
        Sample::SQ_DrawBox(c.x, c.y, c.w, c.h, kWhite, 5);
        QZW::CQzPrimLineList* lines = task.GetLayer(5)->GetMaterial_Line(task.GetPrimitiveMaterial());
        const std::vector<Vector3>& p = lines->GetSourcePositions();
        ASSERT_EQ(p.size(), 8u);
        // The second line runs along the far row, the fourth along the far column.
        EXPECT_EQ(p[3].x, c.farX) << c.x;
        EXPECT_EQ(p[3].y, c.farY) << c.y;
        EXPECT_EQ(p[6].x, c.farX) << c.x;
        EXPECT_EQ(p[0].x, float(c.x));
    }
}

TEST_F(DrawFunctions, LayersOutsideTheTableChangeNothing) {
    Matrix m;
    for (int layer : {-1, 18}) {
        Sample::SQ_DrawBox(0, 0, 5, 5, kWhite, layer);
        Sample::SQ_AppendPrim(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kWhite, kWhite, kWhite, layer, {});
        Sample::SQ_SetCamera({1, 1, 1}, {0, 0, 0}, {0, -1, 0}, layer);
        EXPECT_EQ(scenetest::MatrixText(Sample::SQ_GetScreenProjMatrix(layer)),
                  scenetest::MatrixText(Matrix()));
    }
    for (int i = 0; i < CGameDrawTask::kLayerCount; ++i) EXPECT_FALSE(task.GetLayer(i)->HasContent()) << i;
}

TEST_F(DrawFunctions, PrimitivesUseThePrimitiveMaterialAndSpritesNeedOne) {
    Matrix m;
    m.TransrateMatrix(5, 0, 0);
    Sample::SQ_AppendPrim(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kWhite, Color(1, 2, 3, 4), kWhite, 2, {});
    QZW::CQzMesh* mesh = task.GetLayer(2)->FindMaterialMesh(task.GetPrimitiveMaterial());
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->GetGeometry(0).positions[1].x, 6.0f);
    EXPECT_EQ(mesh->GetGeometry(0).colors[1].b, 3);
    Sample::SQ_AppendSprite2(m, 0, 0, 8, 8, 0, 0, kWhite, {}, 2);
    EXPECT_TRUE(mesh->GetGeometry(1).positions.empty());
}

TEST_F(DrawFunctions, ProjectionOfAPerspectiveLayer) {
    const Matrix p = Sample::SQ_GetScreenProjMatrix(3);
    EXPECT_NEAR(p.m[0], -5.4486 * 580 / 1280, 1e-3);
    EXPECT_FLOAT_EQ(p.m[11], 1.0f);
    EXPECT_FLOAT_EQ(Sample::SQ_GetScreenProjMatrix(0).m[0], 2.0f / 1280);
}

TEST_F(DrawFunctions, WorldAndScreenRoundTripOnTheGround) {
    Sample::SQ_SetCamera({0, -20, -40}, {0, 0, 0}, {0, -1, 0}, CGameDrawTask::kWorldLayer);
    // The camera target lies at the centre of layer 3's band (0, 60, 1280, 580).
    const Vector3 centre = Sample::SQ_World2ScreenPos({0, 0, 0});
    EXPECT_NEAR(centre.x, 640.0f, 0.01);
    EXPECT_NEAR(centre.y, 350.0f, 0.01);
    for (const Vector3& ground : {Vector3(3, 0, 2), Vector3(-4, 0, -1), Vector3(0, 0, 0)}) {
        const Vector3 s = Sample::SQ_World2ScreenPos(ground);
        const Vector3 back = Sample::SQ_Screen2WorldPos0Y(s.x, s.y);
        EXPECT_NEAR(back.x, ground.x, 0.01) << ground.x;
        EXPECT_NEAR(back.y, 0.0f, 0.01) << ground.x;
        EXPECT_NEAR(back.z, ground.z, 0.01) << ground.x;
    }
    // The view position is the point in camera space; the scale is its clip w, the distance in
    // front of the eye.
    const Sample::ResultViewPosScScale r = Sample::SQ_ViewPosScScale(0, 0, 0);
    EXPECT_NEAR(r.z, Vector3(0, -20, -40).Length(), 1e-3);
    EXPECT_NEAR(r.scale, r.z, 1e-3);
    EXPECT_GT(centre.z, -1.0f);  // inside the depth range
    EXPECT_LT(centre.z, 1.0f);
    EXPECT_FLOAT_EQ(Sample::SQ_World2ScreenScale2(0, 0, 0), r.scale);
}

TEST_F(DrawFunctions, RayParallelToTheGroundGivesTheEye) {
    // Looking along +z from y = 0: every ray through the middle row stays at y = 0.
    Sample::SQ_SetCamera({0, 0, -10}, {0, 0, 0}, {0, -1, 0}, CGameDrawTask::kWorldLayer);
    const Vector3 p = Sample::SQ_Screen2WorldPos0Y(640, 350);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, -10.0f);
}

TEST_F(DrawFunctions, SidewaysScreenMovesStayOnX) {
    Sample::SQ_SetCamera({0, -20, -40}, {0, 0, 0}, {0, -1, 0}, CGameDrawTask::kWorldLayer);
    const Vector3 side = Sample::SQ_GetMove25D(1, 2, 30, 0);
    EXPECT_GT(side.x, 0.0f);
    EXPECT_EQ(side.z, 0.0f);
    EXPECT_EQ(side.y, 0.0f);
    const Vector3 down = Sample::SQ_GetMove25D(1, 2, 0, 30);
    EXPECT_NE(down.z, 0.0f);
}

TEST_F(DrawFunctions, PrintsWithoutFontsDoNothing) {
    Sample::SQ_DebugPrint(0, 0, "text", kWhite);
    Sample::SQ_DmgPrint(0, 0, "12", kWhite);
    EXPECT_EQ(task.GetDebugList(), nullptr);
    EXPECT_EQ(task.GetDamageList(), nullptr);
}

TEST_F(DrawFunctions, ShadowBlurSwitch) {
    EXPECT_FALSE(task.IsShadowGauss());
    Sample::SQ_EnableShadowGaus();
    EXPECT_TRUE(task.IsShadowGauss());
    Sample::SQ_DisableShadowGaus();
    EXPECT_FALSE(task.IsShadowGauss());
}

TEST(DrawFunctionsWithoutTask, EverythingIsNeutral) {
    ASSERT_EQ(Sample::g_pGameDrawTask, nullptr);
    Matrix m;
    Sample::SQ_SetCamera({1, 2, 3}, {0, 0, 0}, {0, -1, 0}, 3);
    Sample::SQ_AppendLine(m, {0, 0, 0}, {1, 1, 1}, kWhite, 0);
    Sample::SQ_DebugPrint(0, 0, "x", kWhite);
    EXPECT_EQ(Sample::SQ_World2ScreenPos({1, 2, 3}).x, 0.0f);
    EXPECT_EQ(Sample::SQ_Screen2WorldPos0Y(1, 2).y, 0.0f);
}

}  // namespace

// What applying a material pushes to the renderer, and in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QzMaterial.h"
#include "RecordingGraphics.h"

using QZW::CQzMaterial;
using QZW::Matrix;
using scenetest::FakeTexture;
using scenetest::RecordingGraphics;

namespace {

TEST(Material, DefaultApplyInOrder) {
    CQzMaterial material;
    RecordingGraphics g;
    material.Apply(&g);
    EXPECT_EQ(
        g.calls,
        (std::vector<std::string>{
            "DisableDepthTest()", "DisableDepthMask()", "EnableAlphaBlend()", "SetBlendMode(0)",
            "SetShader(0)", "SetPaletteIndex(0)", "SetTexOffset(0,0)", "SetTex1Offset(0,0)", "SetGreaPow(1)",
            "SetGaussianDir(1,0)", "SetYuragiParam(0,0,0)", "SetOfsZ(0)", "SetTexSize(2048,2048)",
            "SetFrameBuffer(0)", "SetLight(1.38457,1.93934,-1.39125,1,1,1)", "SetAmbient(0.5,0.5,0.5)",
            "SetEyePosLocal(-0.276501,1.8724,-9.88484)", "SetLightViewProjMatrix()"}));
    // Identity world and projection map: the light projection itself.
    EXPECT_EQ(scenetest::MatrixText(g.lightViewProjection), "0.5,0,0,0,0,0.5,0,0,0,0,-1,0,0,0,0,1");
}

TEST(Material, SetFieldsReachTheRenderer) {
    FakeTexture t0("a.tga", 8, 8), t2("b.tga", 8, 8);
    CQzMaterial material(5);
    material.textures[0] = &t0;
    material.textures[2] = &t2;
    material.depthTest = 1;
    material.depthMask = 1;
    material.alphaBlend = 0;
    material.blendMode = 2;
    material.frameBufferId = 10;
    RecordingGraphics g;
    material.Apply(&g);
    EXPECT_EQ(g.Only({"EnableDepthTest", "EnableDepthMask", "DisableAlphaBlend", "SetBlendMode", "SetShader",
                      "SetFrameBuffer", "SetTexture"}),
              (std::vector<std::string>{"EnableDepthTest()", "EnableDepthMask()", "DisableAlphaBlend()",
                                        "SetBlendMode(2)", "SetShader(5)", "SetFrameBuffer(10)",
                                        "SetTexture(a.tga,0)", "SetTexture(b.tga,2)"}));
}

TEST(Material, LightViewProjectionIsWorldThenProjectionMapThenLight) {
    CQzMaterial material;
    material.projectionMapMatrix.ScaleMatrix(2, 3, 4);
    RecordingGraphics g;
    Matrix world;
    world.TransrateMatrix(1, 2, 3);
    g.SetWorldMatrix(world);
    material.Apply(&g);
    // (0, 0, 0): moved to (1, 2, 3), scaled to (2, 6, 12), then (1, 3, -12) by the light.
    const QZW::Vector3 p = QZW::Vector3(0, 0, 0).Transform(g.lightViewProjection);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 3.0f);
    EXPECT_FLOAT_EQ(p.z, -12.0f);
}

}  // namespace

// Mesh-model parts drawn by the GL renderer under Xvfb: a part of a generated file where its
// transform puts it, and the skinned bar bent by its skin animation, read back from frame buffer 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "IQzModelMaterialSource.h"
#include "ImageWriter.h"
#include "ModelFixtures.h"
#include "QzMaterial.h"
#include "RenderTestSupport.h"
#include "SqMeshModel.h"
#include "graphics/IQzTexture.h"
#include "scene/QzDrawTask.h"
#include "scene/QzScreen.h"

using QZW::Matrix;
using QZW::Vector3;
using rendertest::Rgba;

namespace {

testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new rendertest::GLEnvironment);

// Materials of one program and one texture for every name.
class ProgramMaterials : public QZW::IQzModelMaterialSource {
public:
    ProgramMaterials(int shader, QZW::IQzTexture* texture) : m_shader(shader), m_texture(texture) {}
    std::unique_ptr<QZW::CQzMaterial> CreateMaterial(const std::string& name, bool, bool) override {
        auto material = std::make_unique<QZW::CQzMaterial>(m_shader);
        material->name = name;
        material->textures[0] = m_texture;
        return material;
    }
    bool UpdateAsync(QZW::CQzMaterial&) override { return true; }

private:
    int m_shader;
    QZW::IQzTexture* m_texture;
};

// Hands the renderer to the draw task.
struct RendererManager : rendertest::FakeGameManager {
    QZW::IQzGraphics* graphics = nullptr;
    QZW::IQzGraphics* GetGraphics() override { return graphics; }
};

// A 2D screen over the virtual screen (pixels, y down, no depth test); each frame draws the parts
// of the model under the given model matrix.
class ModelGL : public rendertest::RendererSuite {
protected:
    ModelGL() : screen(0, 0, 1280, 720, 0) {
        manager.graphics = &G();
        task = std::make_unique<QZW::CQzDrawTask>(&manager);
        QZW::CQzEnvironmentNode& env = screen.GetEnvironment();
        env.shaderIndex = 1;
        env.stateFlags[QZW::CQzEnvironmentNode::kDepthTestOn] = 0;
        env.stateFlags[QZW::CQzEnvironmentNode::kDepthWriteOn] = 0;
    }

    // The parts with materials of the program, textured opaque white (4 x 4).
    void Load(int shader, const std::vector<modelgen::Part>& parts, bool makeBuffers) {
        const imagegen::Bytes file = imagegen::MakeTga(2, 4, 4, 32, 0x20, imagegen::Bytes(4 * 4 * 4, 0xFF));
        white.reset(G().LoadTextureFromMemory("white.tga", file.data(), file.size()));
        materials = std::make_unique<ProgramMaterials>(shader, white.get());
        model.SetMaterialSource(materials.get());
        model.SetGraphics(&G());
        const std::vector<std::uint8_t> bytes = modelgen::WriteModel(parts).bytes;
        ASSERT_TRUE(model.LoadBinBytes(modeltest::ExactCopy(bytes), bytes.size(), makeBuffers, true));
    }

    // Renders one frame of the model's parts; the pixels are read before the next frame starts.
    void Frame(const Matrix& modelMatrix) {
        for (const auto& part : model.GetParts()) {
            part->node.SetMatrix(modelMatrix);
            screen.GetLayerList(0).AppendChild(&part->node);
        }
        task->GetCurrentRoot()->AppendChild(&screen);
        task->Update();
    }
    void EndFrame() {
        task->PostUpdate();
        screen.Clear();
    }
    static bool Lit(int x, int y) {
        const Rgba p = rendertest::ReadFrameBufferPixel(G(), 0, x, 719 - y);
        return p[0] + p[1] + p[2] > 60;
    }

    RendererManager manager;
    std::unique_ptr<QZW::CQzDrawTask> task;
    QZW::CQzScreen screen;
    std::unique_ptr<QZW::IQzTexture> white;
    std::unique_ptr<ProgramMaterials> materials;
    QZW::CSqMeshModel model;
};

// Model space to pixels: scale 100, then to (400, 300).
Matrix Placement() {
    Matrix m;
    m.TransrateMatrix(400, 300, 0);
    m.ScaleMatrix(100, 100, 1);
    return m;
}

TEST_F(ModelGL, PartsWhereTheirTransformsPutThem) {
    // A 2 x 1 panel standing in the XY plane (the floor turned up), moved one unit right: pixels
    // (500, 300) to (700, 400); through client arrays and through a vertex buffer.
    modelgen::Part panel = modelgen::Floor("panel", 0, 0, 2, 1, 0, modelgen::Color(255, 40, 40, 255));
    panel.rotation = Vector3(-90, 0, 0);
    panel.translation = Vector3(1, 0, 0);
    for (const bool buffers : {false, true}) {
        SCOPED_TRACE(buffers ? "vertex buffer" : "client arrays");
        model.ReleaseResource();
        Load(QZW::kShaderColPrim, {panel}, buffers);
        Frame(Placement());
        EXPECT_TRUE(Lit(550, 350));
        EXPECT_TRUE(Lit(690, 390));
        EXPECT_FALSE(Lit(480, 350));  // left of the panel's own offset
        EXPECT_FALSE(Lit(550, 420));
        EXPECT_FALSE(Lit(710, 350));
        EndFrame();
    }
}

TEST_F(ModelGL, SkinnedBarBendsWithItsAnimation) {
    // Bar 4 x 1 along x (y -0.5 .. 0.5): 400 x 100 pixels from (400, 250); the tip half turns about
    // the joint at x = 2 (pixel 600) by 90 degrees at the last frame, towards +y (down).
    Load(QZW::kShaderSkinFragment,
         {modelgen::SkinnedBar("bar", 4, 1, 3, modelgen::Color(255, 255, 255, 255))}, false);
    model.PlaySkinAnim("bend");
    model.Update(1.0f);  // frame 0: straight
    Frame(Placement());
    EXPECT_TRUE(Lit(450, 300));  // root half
    EXPECT_TRUE(Lit(750, 300));  // tip half
    EXPECT_FALSE(Lit(600, 450));
    EndFrame();
    model.Update(1.0f);
    model.Update(1.0f);  // frame 2: the tip points down from the joint
    Frame(Placement());
    EXPECT_TRUE(Lit(450, 300));
    EXPECT_FALSE(Lit(750, 300));
    EXPECT_TRUE(Lit(600, 450));
    EndFrame();
}

}  // namespace

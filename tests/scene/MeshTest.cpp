// Meshes: which draw call each kind of vertex set takes, sprite quads, triangles and skeletons.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "QzMaterial.h"
#include "QzMesh.h"
#include "RecordingGraphics.h"

using QZW::Color;
using QZW::CQzMaterial;
using QZW::CQzMesh;
using QZW::Matrix;
using QZW::Vector2;
using QZW::Vector3;
using scenetest::DrawRecord;
using scenetest::FakeTexture;
using scenetest::RecordingGraphics;

namespace {

const Color kRed(255, 0, 0, 255);

// Set 0 of mesh: n vertices with positions, colours (colours of them), and indices when given.
void FillTriangles(CQzMesh& mesh, int n, int colors, std::vector<std::uint16_t> indices) {
    QZW::MeshGeometry& set = mesh.GetGeometry(0);
    for (int i = 0; i < n; ++i) set.positions.emplace_back(float(i), 0.0f, 0.0f);
    for (int i = 0; i < colors; ++i) set.colors.push_back(kRed);
    set.indices = std::move(indices);
}

TEST(MeshDraw, PathPerKindOfVertexSet) {
    struct Case {
        const char* name;
        bool skin;
        bool buffer;
        std::vector<std::uint16_t> indices;
        int colors;
        std::string call;
        int count;
        int indexCount;
        bool hasColors;
    };
    const Case cases[] = {
        {"arrays", false, false, {}, 3, "DrawArrays", 3, 0, true},
        {"indexed arrays", false, false, {0, 1, 2}, 3, "DrawIndexed", 3, 3, true},
        {"vertex buffer", false, true, {}, 3, "DrawVertexBuffer", 3, 0, false},
        {"indexed vertex buffer", false, true, {2, 1, 0}, 3, "DrawVertexBufferIndexed", 3, 3, false},
        {"skinned arrays", true, false, {}, 3, "DrawSkinnedArrays", 3, 0, true},
        {"skinned indexed", true, true, {0, 1, 2}, 3, "DrawSkinnedIndexed", 3, 3, true},
        {"short colour array left out", false, false, {}, 1, "DrawArrays", 3, 0, false},
        {"index beyond the vertices: no draw", false, false, {0, 1, 3}, 3, "", 0, 0, false},
    };
    for (const Case& c : cases) {
        RecordingGraphics g;
        CQzMesh mesh;
        FillTriangles(mesh, 3, c.colors, c.indices);
        if (c.buffer) mesh.MakeVertexBuffer(&g);
        if (c.skin) {
            const std::vector<std::uint16_t> bones(12, 0);
            const std::vector<float> weights(12, 0.25f);
            mesh.AddSkinAnim(3, bones.data(), weights.data(), "skin");
        }
        mesh.Render(&g);
        if (c.call.empty()) {
            EXPECT_TRUE(g.draws.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(g.draws.size(), 1u) << c.name;
        const DrawRecord& d = g.draws[0];
        EXPECT_EQ(d.call, c.call) << c.name;
        EXPECT_EQ(d.type, 3) << c.name;
        EXPECT_EQ(d.count, c.count) << c.name;
        EXPECT_EQ(d.indexCount, c.indexCount) << c.name;
        EXPECT_EQ(d.colors, c.hasColors) << c.name;
        EXPECT_FALSE(d.normals) << c.name;
    }
}

TEST(MeshDraw, EmptyMeshDrawsNothingAndAppliesNoMaterial) {
    CQzMaterial material;
    CQzMesh mesh;
    mesh.SetMaterial(&material);
    RecordingGraphics g;
    mesh.Render(&g);
    EXPECT_EQ(g.calls, (std::vector<std::string>{"PushMatrix()",
                                                 "MultMatrix(" + scenetest::MatrixText(Matrix()) + ")"}));
}

TEST(MeshDraw, MaterialBeforeEachSetTrianglesBeforeQuads) {
    FakeTexture texture("t.tga", 64, 64);
    CQzMaterial material(3);
    material.textures[0] = &texture;
    CQzMesh mesh;
    mesh.SetMaterial(&material);
    mesh.AppendPrim(Matrix(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kRed, kRed, kRed);
    mesh.AppendSpriteQuad(Matrix(), 8, 8, 0, 0, kRed, 0, 0);
    RecordingGraphics g;
    mesh.Render(&g);
    EXPECT_EQ(
        g.Only({"SetShader", "DrawArrays", "PopMatrix"}),
        (std::vector<std::string>{"SetShader(3)", "DrawArrays(3,3,0)", "SetShader(3)", "DrawArrays(6,4,0)"}));
    mesh.PostRender(&g);
    EXPECT_EQ(g.StackDepth(), 0);
}

TEST(MeshSkin, BonesGoToTheFixedArrayNeverBeyondIt) {
    CQzMesh mesh;
    FillTriangles(mesh, 3, 3, {});
    const std::vector<std::uint16_t> bones(12, 0);
    const std::vector<float> weights(12, 1.0f);
    mesh.AddSkinAnim(3, bones.data(), weights.data(), "skin");
    {
        RecordingGraphics g;
        mesh.Render(&g);
        EXPECT_EQ(g.boneCount, 0);  // skin without bones: 16 identities, count 0
        ASSERT_EQ(g.bones.size(), 16u);
        EXPECT_EQ(scenetest::MatrixText(g.bones[15]), scenetest::MatrixText(Matrix()));
    }
    Matrix moved;
    moved.TransrateMatrix(0, 0, 1);
    coretest::DebugCapture capture;
    for (int i = 0; i < CQzMesh::kMaxBones; ++i) ASSERT_TRUE(mesh.AddBone(moved, "b"));
    EXPECT_FALSE(mesh.AddBone(moved, "b16"));
    EXPECT_NE(capture.Text().find("b16"), std::string::npos);
    EXPECT_EQ(mesh.GetBones().size(), 16u);
    RecordingGraphics g;
    mesh.Render(&g);
    EXPECT_EQ(g.boneCount, 16);
    EXPECT_EQ(scenetest::MatrixText(g.bones[15]), scenetest::MatrixText(moved));
}

TEST(MeshSkin, SkinSetCopiesFourEntriesPerVertexAndTraces) {
    coretest::DebugCapture capture;
    CQzMesh mesh;
    const std::uint16_t bones[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float weights[8] = {0.5f, 0.5f, 0, 0, 1, 0, 0, 0};
    mesh.AddSkinAnim(2, bones, weights, "walk");
    EXPECT_EQ(capture.Text(), "anim = walk\n");
    ASSERT_EQ(mesh.GetSkinSets().size(), 1u);
    EXPECT_EQ(mesh.GetSkinSets()[0].boneIndices, std::vector<std::uint16_t>(bones, bones + 8));
    EXPECT_EQ(mesh.GetSkinSets()[0].weights.size(), 8u);
}

// Positions of set 1 as (x, y) pairs.
std::vector<float> QuadXY(CQzMesh& mesh) {
    std::vector<float> xy;
    for (const Vector3& p : mesh.GetGeometry(1).positions) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    return xy;
}

TEST(MeshSprite, AnchoredQuadsAndTheirTexcoords) {
    struct Case {
        int anchor;
        std::vector<float> xy;
    };
    const Case cases[] = {
        {0, {0, 0, 10, 0, 10, 6, 0, 6}},     {4, {-5, -3, 5, -3, 5, 3, -5, 3}},
        {8, {-10, -6, 0, -6, 0, 0, -10, 0}}, {9, {0, 0, 10, 0, 10, 6, 0, 6}},
        {-1, {0, 0, 10, 0, 10, 6, 0, 6}},
    };
    FakeTexture texture("t.tga", 256, 128);
    CQzMaterial material;
    material.textures[0] = &texture;
    for (const Case& c : cases) {
        CQzMesh mesh;
        mesh.SetMaterial(&material);
        mesh.AppendSpriteAnchored(Matrix(), 10, 6, 64, 32, kRed, c.anchor);
        EXPECT_EQ(QuadXY(mesh), c.xy) << c.anchor;
        const QZW::MeshGeometry& set = mesh.GetGeometry(1);
        ASSERT_EQ(set.texcoords.size(), 4u);
        EXPECT_FLOAT_EQ(set.texcoords[0].x, 0.25f);
        EXPECT_FLOAT_EQ(set.texcoords[0].y, 0.25f);
        EXPECT_FLOAT_EQ(set.texcoords[2].x, 74.0f / 256.0f);
        EXPECT_FLOAT_EQ(set.texcoords[2].y, 38.0f / 128.0f);
        EXPECT_FLOAT_EQ(set.texcoords[3].x, 0.25f);
        EXPECT_EQ(set.colors.size(), 4u);
        EXPECT_TRUE(set.indices.empty());
    }
}

TEST(MeshSprite, NothingWithoutMaterialOrTextureAndDegenerateQuadsKept) {
    CQzMesh noMaterial;
    noMaterial.AppendSpriteQuad(Matrix(), 8, 8, 0, 0, kRed, 0, 0);
    EXPECT_TRUE(noMaterial.GetGeometry(1).positions.empty());

    CQzMaterial untextured;
    CQzMesh noTexture;
    noTexture.SetMaterial(&untextured);
    noTexture.AppendSpriteQuad(Matrix(), 8, 8, 0, 0, kRed, 0, 0);
    EXPECT_TRUE(noTexture.GetGeometry(1).positions.empty());

    FakeTexture texture("t.tga", 16, 16);
    CQzMaterial material;
    material.textures[0] = &texture;
    CQzMesh mesh;
    mesh.SetMaterial(&material);
    mesh.AppendSpriteQuad(Matrix(), 0, 8, 0, 0, kRed, 0, 0);
    EXPECT_EQ(mesh.GetGeometry(1).positions.size(), 4u);
}

TEST(MeshSprite, SpriteMatrixTurnsThenScalesThenMoves) {
    FakeTexture texture("t.tga", 16, 16);
    CQzMaterial material;
    material.textures[0] = &texture;
    CQzMesh mesh;
    mesh.SetMaterial(&material);
    // Corner B (10, 0) turned 90 degrees about Z to (0, 10), scaled by (2, 3) to (0, 30), moved by
    // (100, 200).
    mesh.AppendSprite(100, 200, 0, 2, 3, 1, 0, 0, 90, 10, 4, 0, 0, kRed, 0);
    const Vector3 b = mesh.GetGeometry(1).positions[1];
    EXPECT_NEAR(b.x, 100.0f, 1e-3);
    EXPECT_NEAR(b.y, 230.0f, 1e-3);
}

TEST(MeshPrim, TriangleTransformedWithColoursOnly) {
    CQzMesh mesh;
    Matrix m;
    m.TransrateMatrix(5, 6, 7);
    mesh.AppendPrim(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kRed, Color(0, 255, 0, 255), Color(0, 0, 255, 255));
    const QZW::MeshGeometry& set = mesh.GetGeometry(0);
    ASSERT_EQ(set.positions.size(), 3u);
    EXPECT_FLOAT_EQ(set.positions[1].x, 6.0f);
    EXPECT_FLOAT_EQ(set.positions[2].y, 7.0f);
    EXPECT_FLOAT_EQ(set.positions[0].z, 7.0f);
    EXPECT_EQ(set.colors[1].g, 255);
    EXPECT_TRUE(set.texcoords.empty());
    EXPECT_TRUE(set.normals.empty());
}

TEST(MeshGeometry, SetGeometryCopiesGivenArraysAndBoundsTheIndexedVertices) {
    const Vector3 positions[4] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {100, 100, 100}};
    const std::uint16_t indices[3] = {0, 1, 2};
    CQzMesh mesh;
    mesh.GetMatrix().TransrateMatrix(1, 0, 0);
    mesh.SetGeometry(4, 3, positions, nullptr, nullptr, nullptr, indices);
    EXPECT_EQ(mesh.GetGeometry(0).positions.size(), 4u);
    EXPECT_TRUE(mesh.GetGeometry(0).colors.empty());
    // The unreferenced fourth vertex does not count.
    EXPECT_FLOAT_EQ(mesh.GetBoundCenter().x, 2.0f);
    EXPECT_FLOAT_EQ(mesh.GetBoundCenter().y, 2.0f);
    EXPECT_FLOAT_EQ(mesh.GetBoundSize().x, 2.0f);
    EXPECT_FLOAT_EQ(mesh.GetBoundSize().y, 4.0f);
}

TEST(MeshGeometry, ClearEmptiesBothSetsAndKeepsTheBuffer) {
    RecordingGraphics g;
    CQzMesh mesh;
    FillTriangles(mesh, 3, 3, {0, 1, 2});
    mesh.GetGeometry(1).positions.resize(4);
    mesh.MakeVertexBuffer(&g);
    mesh.Clear();
    EXPECT_TRUE(mesh.GetGeometry(0).positions.empty());
    EXPECT_TRUE(mesh.GetGeometry(0).indices.empty());
    EXPECT_TRUE(mesh.GetGeometry(1).positions.empty());
    EXPECT_NE(mesh.GetGeometry(0).vertexBuffer, nullptr);
}

TEST(MeshGeometryDeathTest, ClearWithAChildAsserts) {
    CQzMesh mesh;
    QZW::CQzNode child;
    mesh.AppendChild(&child);
    EXPECT_DEATH(mesh.Clear(), "common\\\\QzMesh\\(187\\) : ASSERT!!");
}

TEST(MeshMaterial, NameFollowsTheMaterialAndNullClearsIt) {
    CQzMaterial material;
    material.name = "floor";
    CQzMesh mesh;
    mesh.SetMaterial(&material);
    EXPECT_EQ(mesh.GetName(), "floor");
    mesh.SetMaterial(nullptr);
    EXPECT_EQ(mesh.GetName(), "");
    EXPECT_EQ(mesh.GetMaterial(), nullptr);
}

}  // namespace

// Line lists: pairs of source vertices built into lines and drawn when there are any.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QzMaterial.h"
#include "QzPrimLineList.h"
#include "RecordingGraphics.h"

using QZW::Color;
using QZW::CQzPrimitive;
using QZW::CQzPrimLineList;
using QZW::Vector3;
using scenetest::FakeVertexBuffer;
using scenetest::RecordingGraphics;

namespace {

const Color kGreen(0, 255, 0, 255);

TEST(LineList, DrawsCompletePairsOnly) {
    struct Case {
        int vertices;
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        {0, {}}, {1, {}}, {2, {"DrawArrays(1,2,0)"}}, {3, {"DrawArrays(1,2,0)"}}, {6, {"DrawArrays(1,6,0)"}},
    };
    for (const Case& c : cases) {
        CQzPrimLineList lines;
        for (int i = 0; i < c.vertices; ++i) lines.AddVertex(Vector3(float(i), 0, 0), kGreen);
        RecordingGraphics g;
        lines.RenderTree(&g);
        EXPECT_EQ(g.Only({"DrawArrays", "DrawVertexBuffer"}), c.draws) << c.vertices;
        // The texture unit is released in every case.
        EXPECT_EQ(g.Count("SetTexture"), 1) << c.vertices;
    }
}

TEST(LineList, EmptyListStillAppliesItsMaterial) {
    QZW::CQzMaterial material(5);
    CQzPrimLineList lines;
    lines.SetMaterial(&material);
    RecordingGraphics g;
    lines.Render(&g);
    EXPECT_EQ(g.Only({"SetShader", "SetTexture"}),
              (std::vector<std::string>{"SetShader(5)", "SetTexture(null,0)"}));
    EXPECT_TRUE(g.draws.empty());
}

TEST(LineList, ClearThenDrawRebuildsToNothing) {
    CQzPrimLineList lines;
    lines.AddLine({0, 0, 0}, {1, 1, 0}, kGreen);
    RecordingGraphics g;
    lines.Render(&g);
    ASSERT_EQ(g.draws.size(), 1u);
    lines.Clear();
    EXPECT_EQ(lines.GetBuiltPositions().size(), 2u);  // kept until the next build
    g.ClearLog();
    lines.Render(&g);
    EXPECT_TRUE(g.draws.empty());
    EXPECT_TRUE(lines.GetBuiltPositions().empty());
}

TEST(LineList, LineVerticesAndColours) {
    CQzPrimLineList lines;
    EXPECT_EQ(lines.AddLine({1, 2, 3}, {4, 5, 6}, kGreen), 2);
    EXPECT_EQ(lines.AddLine({7, 8, 9}, {0, 0, 0}, Color(9, 9, 9, 9)), 4);
    RecordingGraphics g;
    lines.Render(&g);
    ASSERT_EQ(g.draws.size(), 1u);
    EXPECT_EQ(g.draws[0].positionData, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
    EXPECT_EQ(g.draws[0].colorData[1].g, 255);
    EXPECT_EQ(g.draws[0].colorData[2].r, 9);
    EXPECT_FALSE(g.draws[0].texcoords);
}

TEST(LineList, VertexBufferIsDrawnInsteadOfTheArrays) {
    CQzPrimLineList lines;
    lines.AddLine({0, 0, 0}, {1, 0, 0}, kGreen);
    RecordingGraphics g;
    ASSERT_NE(lines.MakeVertexBuffer(&g), nullptr);
    EXPECT_EQ(g.Count("CreateVertexBuffer"), 1);
    lines.Render(&g);
    EXPECT_EQ(g.Only({"DrawArrays", "DrawVertexBuffer"}),
              (std::vector<std::string>{"DrawVertexBuffer(1,2,0)"}));
}

TEST(LineList, RangeDrawStaysInsideTheRangeBuffer) {
    FakeVertexBuffer range(6);
    CQzPrimLineList lines;
    for (int i = 0; i < 3; ++i) lines.AddLine({0, 0, 0}, {1, 0, 0}, kGreen);
    lines.SetRange(&range, 2);
    RecordingGraphics g;
    lines.Render(&g);
    EXPECT_EQ(g.Only({"DrawArrays", "DrawVertexBufferRange"}),
              (std::vector<std::string>{"DrawVertexBufferRange(1,4,2)"}));
    lines.SetRange(&range, 6);
    g.ClearLog();
    lines.Render(&g);
    EXPECT_EQ(g.Count("DrawVertexBufferRange"), 0);
}

TEST(LineList, CloneCopiesTheSourceBuiltWithoutMaterial) {
    QZW::CQzMaterial material;
    CQzPrimLineList lines;
    lines.SetMaterial(&material);
    lines.AddLine({0, 0, 0}, {1, 0, 0}, kGreen);
    lines.AddVertex({5, 5, 5}, kGreen);
    std::unique_ptr<CQzPrimitive> copy(lines.Clone());
    ASSERT_NE(dynamic_cast<CQzPrimLineList*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->IsBuilt());
    EXPECT_EQ(copy->GetSourcePositions().size(), 3u);
    EXPECT_EQ(copy->GetBuiltPositions().size(), 2u);
    EXPECT_EQ(copy->GetMaterial(), nullptr);
}

TEST(Primitive, BaseKindBuildsAndDrawsNothing) {
    CQzPrimitive prim;
    prim.AddLine({0, 0, 0}, {1, 0, 0}, kGreen);
    EXPECT_EQ(prim.Build(), 0);
    RecordingGraphics g;
    prim.Render(&g);
    EXPECT_EQ(g.calls, (std::vector<std::string>{"SetTexture(null,0)"}));
    EXPECT_EQ(prim.MakeVertexBuffer(&g), nullptr);
}

}  // namespace

// Sprites (anchoring, placement, drawing states) and sprite lists (capacity, anchors, drawing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QzMaterial.h"
#include "QzSprite.h"
#include "QzSpriteList.h"
#include "RecordingGraphics.h"

using QZW::CQzSprite;
using QZW::CQzSpriteList;
using scenetest::DrawRecord;
using scenetest::FakeTexture;
using scenetest::RecordingGraphics;

namespace {

TEST(Sprite, AnchorOffsets) {
    struct Case {
        const char* name;
        unsigned int width;
        int marginLeft, marginRight, marginTop;
        int anchor;
        float scaleX;
        float ox, oy;
    };
    const Case cases[] = {
        {"top-left", 10, 0, 0, 0, 0, 1, 0, 0},
        {"centre of an odd width", 5, 0, 0, 0, 4, 1, -2, -2},
        {"bottom-right", 10, 0, 0, 0, 8, 1, -10, -4},
        {"margins move the quad inside its box", 10, 3, 2, 1, 2, 1, -15 + 3, 1},
        {"mirrored: shifted one total width", 10, 0, 0, 0, 0, -1, 10, 0},
        {"mirrored with margins", 10, 3, 2, 0, 0, -1, 3 + 15, 0},
        {"anchor 9 as none", 10, 0, 0, 0, 9, 1, 0, 0},
        {"negative anchor as none", 10, 0, 0, 0, -4, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CQzSprite sprite;
        sprite.width = c.width;
        sprite.height = 4;
        sprite.marginLeft = c.marginLeft;
        sprite.marginRight = c.marginRight;
        sprite.marginTop = c.marginTop;
        sprite.anchor = c.anchor;
        sprite.scaleX = c.scaleX;
        const QZW::Vector2 o = sprite.GetAnchorOffset();
        EXPECT_FLOAT_EQ(o.x, c.ox) << c.name;
        EXPECT_FLOAT_EQ(o.y, c.oy) << c.name;
    }
}

TEST(Sprite, SetTextureRectWithoutTextureChangesNothing) {
    CQzSprite sprite;
    sprite.SetTextureRect(8, 8, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr);
    EXPECT_FALSE(sprite.IsReady());
    EXPECT_EQ(sprite.width, 0u);
}

TEST(Sprite, SetTextureRectCornersTexcoordsAndColour) {
    FakeTexture texture("s.tga", 128, 64);
    CQzSprite sprite;
    sprite.positionX = 7;
    sprite.SetTextureRect(32, 16, 64, 16, 1, 1, 0x80FF0010u, &texture);
    EXPECT_TRUE(sprite.IsReady());
    EXPECT_EQ(sprite.positionX, 0);
    EXPECT_FLOAT_EQ(sprite.positions[3].x, 32.0f);
    EXPECT_FLOAT_EQ(sprite.positions[3].y, 16.0f);
    EXPECT_FLOAT_EQ(sprite.positions[2].x, 0.0f);
    EXPECT_FLOAT_EQ(sprite.texcoords[0].x, 0.5f);
    EXPECT_FLOAT_EQ(sprite.texcoords[0].y, 0.25f);
    EXPECT_FLOAT_EQ(sprite.texcoords[3].x, 0.75f);
    EXPECT_FLOAT_EQ(sprite.texcoords[3].y, 0.5f);
    EXPECT_EQ(sprite.colors[2].r, 0x10);
    EXPECT_EQ(sprite.colors[2].g, 0x00);
    EXPECT_EQ(sprite.colors[2].b, 0xFF);
    EXPECT_EQ(sprite.colors[2].a, 0x80);
}

TEST(Sprite, RenderWithoutMaterialSetsItsFixedStates) {
    FakeTexture texture("s.tga", 16, 16);
    CQzSprite sprite;
    sprite.SetTextureRect(16, 16, 0, 0, 1, 1, 0xFFFFFFFFu, &texture);
    RecordingGraphics g;
    sprite.RenderTree(&g);
    std::vector<std::string> calls = g.calls;
    calls.erase(calls.begin() + 1);  // MultMatrix, checked below
    EXPECT_EQ(calls, (std::vector<std::string>{"PushMatrix()", "SetShader(1)", "SetTexture(s.tga,0)",
                                               "DisableDepthTest()", "EnableDepthMask()",
                                               "EnableAlphaBlend()", "SetBlendMode(0)", "SetOfsZ(0)",
                                               "SetFrameBuffer(0)", "DrawArrays(4,4,0)", "PopMatrix()"}));
    ASSERT_EQ(g.draws.size(), 1u);
    EXPECT_TRUE(g.draws[0].colors);
    EXPECT_TRUE(g.draws[0].texcoords);
}

TEST(Sprite, RenderWithMaterialAppliesIt) {
    FakeTexture texture("s.tga", 16, 16);
    QZW::CQzMaterial material(7);
    CQzSprite sprite;
    sprite.material = &material;
    sprite.SetTextureRect(16, 16, 0, 0, 1, 1, 0xFFFFFFFFu, &texture);
    RecordingGraphics g;
    sprite.RenderTree(&g);
    EXPECT_EQ(g.Only({"SetShader", "SetTexture"}), (std::vector<std::string>{"SetShader(7)"}));
    EXPECT_EQ(g.Count("DrawArrays"), 1);
}

TEST(Sprite, HiddenOrNotReadyPushesButDrawsNothing) {
    FakeTexture texture("s.tga", 16, 16);
    CQzSprite notReady;
    CQzSprite hidden;
    hidden.SetTextureRect(16, 16, 0, 0, 1, 1, 0xFFFFFFFFu, &texture);
    hidden.Hide();
    for (CQzSprite* sprite : {&notReady, &hidden}) {
        RecordingGraphics g;
        sprite->RenderTree(&g);
        EXPECT_EQ(g.Count("PushMatrix"), 1);
        EXPECT_EQ(g.Count("PopMatrix"), 1);
        EXPECT_TRUE(g.draws.empty());
    }
    hidden.Show();
    RecordingGraphics g;
    hidden.RenderTree(&g);
    EXPECT_EQ(g.draws.size(), 1u);
}

TEST(Sprite, PlacementRotationAndAnchor) {
    FakeTexture texture("s.tga", 16, 16);
    CQzSprite sprite;
    sprite.SetTextureRect(10, 4, 0, 0, 1, 1, 0xFFFFFFFFu, &texture);
    sprite.positionX = 100;
    sprite.positionY = 50;
    sprite.anchor = 4;
    sprite.rotationZ = 90;
    RecordingGraphics g;
    sprite.Render(&g);
    // Corner (10, 4) anchored to (5, 2), turned to (-2, 5), placed at (98, 55).
    const QZW::Vector3 p = sprite.positions[3].Transform(g.GetWorld());
    EXPECT_NEAR(p.x, 98.0f, 1e-3);
    EXPECT_NEAR(p.y, 55.0f, 1e-3);
}

// x and y of every vertex of a list.
std::vector<float> ListXY(const CQzSpriteList& list) {
    std::vector<float> xy;
    for (int i = 0; i < list.GetCount(); ++i) {
        xy.push_back(list.GetPositions()[i].x);
        xy.push_back(list.GetPositions()[i].y);
    }
    return xy;
}

TEST(SpriteList, HoldsOneQuadFewerThanMadeFor) {
    FakeTexture texture("f.dds", 128, 128);
    CQzSpriteList list(&texture, 2048);
    for (int i = 0; i < 3000; ++i) list.AppendSprite2(0, 0, 0, 8, 8, 0, 0, 1, 1, 0);
    EXPECT_EQ(list.GetCount(), 4 * 2047);
    EXPECT_EQ(list.GetCapacity(), 4 * 2048);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(SpriteList, WithoutBuffersOrTextureRefusesEveryQuad) {
    CQzSpriteList bare;
    bare.AppendSprite2(0, 0, 0, 8, 8, 0, 0, 1, 1, 0);
    EXPECT_EQ(bare.GetCount(), 0);
    CQzSpriteList noTexture(nullptr, 16);
    noTexture.AppendSprite2(0, 0, 0, 8, 8, 0, 0, 1, 1, 0);
    EXPECT_EQ(noTexture.GetCount(), 0);
}

TEST(SpriteList, AnchorsShiftThePosition) {
    struct Case {
        int anchor;
        float x, y;
    };
    // w 9 and h 5: integer halves 4 and 2.
    const Case cases[] = {{0, 100, 50}, {1, 96, 50},  {2, 91, 50},  {4, 96, 48},
                          {8, 91, 45},  {9, 100, 50}, {-1, 100, 50}};
    FakeTexture texture("f.dds", 128, 128);
    for (const Case& c : cases) {
        CQzSpriteList list(&texture, 4);
        list.AppendSprite2(100, 50, 3, 9, 5, 0, 0, 1, 1, c.anchor);
        ASSERT_EQ(list.GetCount(), 4) << c.anchor;
        EXPECT_FLOAT_EQ(list.GetPositions()[0].x, c.x) << c.anchor;
        EXPECT_FLOAT_EQ(list.GetPositions()[0].y, c.y) << c.anchor;
    }
}

TEST(SpriteList, QuadGeometryScalesPositionsNotTexcoords) {
    FakeTexture texture("f.dds", 128, 64);
    CQzSpriteList list(&texture, 4);
    list.AppendQuad(10, 20, 5, 8, 4, 16, 32, 2, 3, 0xFF0000FFu);
    EXPECT_EQ(ListXY(list), (std::vector<float>{10, 20, 26, 20, 26, 32, 10, 32}));
    EXPECT_FLOAT_EQ(list.GetPositions()[2].z, 5.0f);
    EXPECT_FLOAT_EQ(list.GetTexcoords()[0].x, 16.0f / 128);
    EXPECT_FLOAT_EQ(list.GetTexcoords()[0].y, 0.5f);
    EXPECT_FLOAT_EQ(list.GetTexcoords()[2].x, 24.0f / 128);
    EXPECT_FLOAT_EQ(list.GetTexcoords()[2].y, 36.0f / 64);
    EXPECT_EQ(list.GetColors()[3].r, 0xFF);
    EXPECT_EQ(list.GetColors()[3].a, 0xFF);
    EXPECT_EQ(list.GetColors()[3].g, 0);
}

TEST(SpriteList, RenderFlattensWithoutPushDrawsOnceAndEmpties) {
    FakeTexture texture("f.dds", 128, 64);
    CQzSpriteList list(&texture, 8);
    list.AppendSprite2(0, 0, 100, 8, 8, 0, 0, 1, 1, 0);
    list.AppendSprite2(8, 0, 100, 8, 8, 8, 0, 1, 1, 0);
    RecordingGraphics g;
    list.RenderTree(&g);
    EXPECT_EQ(g.calls, (std::vector<std::string>{"SetShader(1)", "Scale(1,1,0)", "SetTexture(f.dds,0)",
                                                 "DrawArrays(6,8,0)"}));
    ASSERT_EQ(g.draws.size(), 1u);
    EXPECT_TRUE(g.draws[0].colors);
    // The flattening stays in the world matrix.
    EXPECT_FLOAT_EQ(QZW::Vector3(1, 1, 100).Transform(g.GetWorld()).z, 0.0f);
    EXPECT_EQ(list.GetCount(), 0);

    list.clearAfterDraw = false;
    list.vertexColors = false;
    list.AppendSprite2(0, 0, 0, 8, 8, 0, 0, 1, 1, 0);
    RecordingGraphics g2;
    list.Render(&g2);
    ASSERT_EQ(g2.draws.size(), 1u);
    EXPECT_FALSE(g2.draws[0].colors);
    EXPECT_EQ(list.GetCount(), 4);
}

}  // namespace

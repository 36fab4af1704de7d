// The 8 x 8 debug font and the damage digits printed into sprite lists.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

#include "DebugFont.h"
#include "QzSpriteList.h"
#include "RecordingGraphics.h"

using QZW::CDebugFont;
using QZW::CQzSpriteList;
using scenetest::FakeTexture;

namespace {

// (x, texcoord u x 128, texcoord v x 128) of the first vertex of every quad.
struct Glyph {
    float x;
    float cellX;
    float cellY;
    // The comparison is exact, which the whole-vector checks below rely on; the expected values
    // are whole numbers.
    bool operator==(const Glyph& o) const { return x == o.x && cellX == o.cellX && cellY == o.cellY; }
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the three numbers when a
// comparison fails.
void PrintTo(const Glyph& g, std::ostream* out) {
    *out << "(" << g.x << ", " << g.cellX << ", " << g.cellY << ")";
}

std::vector<Glyph> Glyphs(const CQzSpriteList& list, float size) {
    std::vector<Glyph> glyphs;
    // Each quad takes four consecutive vertices, so a step of 4 visits the first corner of each.
    // Both texcoords are multiplied by the one size, so cellY is in texels for a square texture;
    // on the 80 x 8 digit strip it still works because the only row has v = 0.
    for (int i = 0; i < list.GetCount(); i += 4) {
        glyphs.push_back(
            {list.GetPositions()[i].x, list.GetTexcoords()[i].x * size, list.GetTexcoords()[i].y * size});
    }
    return glyphs;
}

TEST(DebugFont, CellsInReadingOrderAndTheAtSignAsSpace) {
    FakeTexture texture("images/X68KFont.dds", 128, 128);
    CDebugFont font;
    // The third argument is the number of 8-texel cells in a row, here 128 / 8 = 16. A code's cell
    // is then column code % 16 and row code / 16: 255 gives column 15 and row 15, so both
    // coordinates are 120.
    font.Init(0, 255, 128 / 8, &texture);
    EXPECT_EQ(font.GetCell('A')->x, 8);  // 65 = row 4, column 1
    EXPECT_EQ(font.GetCell('A')->y, 32);
    EXPECT_EQ(font.GetCell(255)->x, 120);
    EXPECT_EQ(font.GetCell(255)->y, 120);

    CQzSpriteList list(&texture, 64);
    // The pen moves 8 for each of the five characters: 10, 18, 26, 34, 42. The space and the at
    // sign use up 18 and 34 without producing a quad. Byte 200 must be read as unsigned to reach
    // row 12, column 8, which is texel (64, 96).
    font.Print(&list, 10, 20, 1.0f, 1.0f, 0xFFFFFFFFu, "A B@\xC8");
    // A at 10, an empty cell for the space, B at 26, an empty cell for the at sign, byte 200.
    EXPECT_EQ(Glyphs(list, 128), (std::vector<Glyph>{{10, 8, 32}, {26, 16, 32}, {42, 64, 96}}));
    for (int i = 0; i < list.GetCount(); ++i) {
        EXPECT_FLOAT_EQ(list.GetPositions()[i].z, 100.0f);
        // Within a quad the first two vertices form the top edge and the last two the bottom edge,
        // 8 lower.
        EXPECT_FLOAT_EQ(list.GetPositions()[i].y, i % 4 < 2 ? 20.0f : 28.0f);
    }
}

TEST(DebugFont, PenAdvancesByTheIntegerPartOfTheScaledCell) {
    FakeTexture texture("images/X68KFont.dds", 128, 128);
    CDebugFont font;
    font.Init(0, 255, 16, &texture);
    CQzSpriteList list(&texture, 64);
    // A cell of 8 at scale 1.5 advances the pen by 12, so the quads start at 0, 12 and 24.
    font.Print(&list, 0, 0, 1.5f, 1.0f, 0xFFFFFFFFu, "AAA");
    const std::vector<Glyph> glyphs = Glyphs(list, 128);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(glyphs[1].x, 12.0f);
    EXPECT_FLOAT_EQ(glyphs[2].x, 24.0f);
    // Scaled quads: 12 wide.
    EXPECT_FLOAT_EQ(list.GetPositions()[1].x, 12.0f);
}

TEST(DebugFont, DamageDigitsSkipWhatTheyDoNotHold) {
    FakeTexture texture("images/dmgnum.tga", 80, 8);
    CDebugFont font;
    font.Init('0', '9', 80 / 8, &texture);
    CQzSpriteList list(&texture, 256);
    // Scale 2 makes each digit advance 16. Only "1", "2" and "9" are in the range, so they land
    // next to each other at 100, 116 and 132, with cells at 1 x 8, 2 x 8 and 9 x 8.
    font.Print(&list, 100, 0, 2.0f, 2.0f, 0xFFFFFFFFu, "1 2x9");
    // The space maps to the at sign, outside 0..9: no cell and no advance.
    const std::vector<Glyph> glyphs = Glyphs(list, 80);
    EXPECT_EQ(glyphs, (std::vector<Glyph>{{100, 8, 0}, {116, 16, 0}, {132, 72, 0}}));
}

TEST(DebugFont, CellsTheTextureLacksStayEmpty) {
    FakeTexture texture("small.tga", 16, 8);  // two cells
    CDebugFont font;
    // Ten digits are requested but only "0" and "1" have room in the texture. The remaining cells
    // must stay zeroed rather than point outside it.
    font.Init('0', '9', 2, &texture);
    EXPECT_EQ(font.GetCell('1')->x, 8);
    EXPECT_EQ(font.GetCell('2')->width, 0);
    EXPECT_EQ(font.GetCell('9')->x, 0);
}

TEST(DebugFont, PenStopsAtTheEndsOfTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int x;
        float scale;
        std::vector<float> glyphX;
    };
    // The advance is 8 times the scale, so each case would leave the int range at its first step;
    // the pen is held at the limit instead. Near the upper end a float cannot tell kMax - 10 from
    // kMax, as both become 2147483648, so what the comparison detects is a wrap to the opposite
    // sign.
    const Case cases[] = {
        {kMax, 1.0f, {float(kMax), float(kMax), float(kMax)}},
        {kMax - 10, 2.0f, {float(kMax - 10), float(kMax), float(kMax)}},
        {kMin, -1.0f, {float(kMin), float(kMin), float(kMin)}},
    };
    FakeTexture texture("images/X68KFont.dds", 128, 128);
    CDebugFont font;
    font.Init(0, 255, 16, &texture);
    for (const Case& c : cases) {
        CQzSpriteList list(&texture, 64);
        font.Print(&list, c.x, 0, c.scale, 1.0f, 0xFFFFFFFFu, "AAA");
        std::vector<float> xs;
        for (const Glyph& g : Glyphs(list, 128)) xs.push_back(g.x);
        EXPECT_EQ(xs, c.glyphX) << c.x << " scale " << c.scale;
    }
}

TEST(DebugFont, PrintingBeyondTheListIsDropped) {
    FakeTexture texture("images/X68KFont.dds", 128, 128);
    CDebugFont font;
    font.Init(0, 255, 16, &texture);
    CQzSpriteList list(&texture, 3);
    font.Print(&list, 0, 0, 1.0f, 1.0f, 0xFFFFFFFFu, "ABCDEF");
    // The count is in vertices: 8 means that two whole quads were kept and the other four letters
    // left nothing behind, not even part of a quad.
    EXPECT_EQ(list.GetCount(), 8);
}

}  // namespace

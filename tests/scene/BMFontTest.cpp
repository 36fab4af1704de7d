// BMFont loading (both file formats, damaged files) and text layout into glyph quads, against the
// recording renderer and the real file manager over a scratch data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BMFont.h"
#include "BMFontWriter.h"
#include "DataFolder.h"
#include "FixtureFont.h"
#include "IQzInputManager.h"
#include "IQzPadReader.h"
#include "QzFileManager.h"
#include "QzMaterial.h"
#include "QzMesh.h"
#include "RecordingGraphics.h"
#include "SceneGameManager.h"
#include "scene/QzDrawTask.h"

using QZW::CBMFont;
using QZW::CQzMesh;
using QZW::g_TextLayoutBuffer;
using QZW::kTextLayoutBufferSize;
using scenetest::FixtureFontDesc;

namespace {

class FakePads : public QZW::IQzPadReader {
public:
    std::uint16_t GetButtonState(int, int) override { return 0; }
    std::uint16_t GetButtonJustPress(int, int) override { return 0; }
    std::uint16_t GetButtonHold(int, int, int) override { return 0; }
    float GetAxisX(int, int) override { return 0; }
    float GetAxisY(int, int) override { return 0; }
    std::int8_t GetRawAxisX(int, int) override { return 0; }
    std::int8_t GetRawAxisY(int, int) override { return 0; }
    void Update() override {}
    bool IsAnalog(int, int) override { return false; }
    bool IsKeyboard(int pad) override { return pad == 0 && keyboard; }
    bool keyboard = false;
};

class FakeInput : public QZW::IQzInputManager {
public:
    void Init(QZW::IQzGameManager*) override {}
    void Term() override {}
    void Update() override {}
    bool IsPress(std::uint16_t) override { return false; }
    bool IsJustPress(std::uint16_t) override { return false; }
    bool IsHold(std::uint16_t) override { return false; }
    QZW::IQzPadReader* GetPadReader() override { return &pads; }
    FakePads pads;
};

class InputGameManager : public scenetest::SceneGameManager {
public:
    using SceneGameManager::SceneGameManager;
    QZW::IQzInputManager* GetInputManager() override { return &input; }
    FakeInput input;
};

testing::AssertionResult At(const QZW::Vector3& p, float x, float y, float z) {
    if (p.x == x && p.y == y && p.z == z) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

std::string Text(const fontgen::FontDesc& desc) { return fontgen::TextFormat(desc); }
std::string Binary(const fontgen::FontDesc& desc) {
    const fontgen::Bytes b = fontgen::BinaryFormat(desc);
    return std::string(b.begin(), b.end());
}

class BMFontTest : public testing::Test {
protected:
    BMFontTest() : manager(&g, &files), task(&manager) { folder.Write("font/t_0.tga", "page"); }

    // Writes the file and loads it as font/t.fnt.
    int Load(const std::string& bytes) {
        folder.Write("font/t.fnt", bytes);
        return font.Load(&task, "font/t.fnt");
    }
    // Lays out text at baseline (100, 50) and returns the left x of every quad.
    std::vector<float> Lefts(const char* text, int align = 0) {
        mesh.Clear();
        font.BuildTextMesh(100, 50, &mesh, 0, text, align);
        std::vector<float> lefts;
        const auto& p = mesh.GetGeometry(1).positions;
        for (std::size_t i = 0; i < p.size(); i += 4) lefts.push_back(p[i].x);
        return lefts;
    }
    float TopOfQuad(std::size_t quad) { return mesh.GetGeometry(1).positions[quad * 4].y; }

    scenetest::DataFolder folder;
    scenetest::RecordingGraphics g;
    QZW::Win::CQzFileManager files;
    InputGameManager manager;
    QZW::CQzDrawTask task;
    CBMFont font;
    CQzMesh mesh;
};

// Both variants of one font read the same; the quad of "A" and the kerning before "V".
TEST_F(BMFontTest, TextAndBinaryFilesGiveTheSameLayout) {
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CBMFont f;
        const fontgen::FontDesc desc = FixtureFontDesc("t_0.tga");
        folder.Write("font/t.fnt", binary ? Binary(desc) : Text(desc));
        ASSERT_EQ(f.Load(&task, "font/t.fnt"), 0);
        EXPECT_EQ(f.lineHeight, 20);
        EXPECT_EQ(f.base, 16);
        ASSERT_EQ(f.GetPageCount(), 1);
        ASSERT_NE(f.GetPageMaterial(0), nullptr);
        EXPECT_EQ(f.GetPageMaterial(0)->shaderIndex, QZW::kShaderBasicSprite);
        EXPECT_EQ(f.GetPageMaterial(0)->textures[0]->GetName(), "font/t_0.tga");
        CQzMesh m;
        f.color = QZW::Color(10, 20, 30, 40);
        f.BuildTextMesh(100, 50, &m, 7, "AV", 0);
        const QZW::MeshGeometry& set = m.GetGeometry(1);
        ASSERT_EQ(set.positions.size(), 8u);
        // A: left = 100 + 1, top = 50 - 16 + 6, 8 x 10; texcoords of the block in a 64 x 32 page.
        EXPECT_TRUE(At(set.positions[0], 101, 40, 7));
        EXPECT_TRUE(At(set.positions[2], 109, 50, 7));
        EXPECT_FLOAT_EQ(set.texcoords[2].x, 8.0f / 64.0f);
        EXPECT_FLOAT_EQ(set.texcoords[2].y, 10.0f / 32.0f);
        EXPECT_EQ(set.colors[3].ToWord(), QZW::Color(10, 20, 30, 40).ToWord());
        // V after the advance 10 and the kerning -3.
        EXPECT_FLOAT_EQ(set.positions[4].x, 107.0f);
        EXPECT_EQ(m.GetMaterial(), f.GetPageMaterial(0));
    }
}

TEST_F(BMFontTest, LineBreaksAlignmentAndLimit) {
    ASSERT_EQ(Load(Text(FixtureFontDesc("t_0.tga"))), 0);
    struct Case {
        const char* text;
        int align;
        int limit;
        std::vector<float> lefts;
    };
    const Case cases[] = {
        {"AB", 0, -1, {101, 110}},
        {"", 0, -1, {}},
        {"ABABAB", 0, 6, {101, 110, 117}},  // 6 bytes of UTF-16: three letters
        {"AB", 1, -1, {93, 102}},           // width 16, centred on 100
        {"AB", 2, -1, {85, 94}},
        // Each line of a centred text is centred on its own width (16, then 10).
        {"AB\nA", 1, -1, {93, 102, 96}},
        // "\r\n" written out in the text breaks the line; the carriage return stays in the line and
        // is laid out through the space's glyph (an empty quad advancing 6).
        {"A\\r\\nB", 0, -1, {101, 110, 100}},
        {"\nA", 0, -1, {101}},
        // The pair whose first character is above 255 has no effect.
        {"\xC4\xAC"
         "A",
         0,
         -1,
         {101, 111}},
        // Missing characters take the space's glyph.
        {"AqA", 0, -1, {101, 110, 117}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        font.limitLength = c.limit;
        EXPECT_EQ(Lefts(c.text, c.align), c.lefts);
    }
    font.limitLength = -1;
    Lefts("A\nB\nA");
    EXPECT_FLOAT_EQ(TopOfQuad(1), 60.0f);  // the second line one line height (20) lower
    EXPECT_FLOAT_EQ(TopOfQuad(2), 80.0f);
}

TEST_F(BMFontTest, LanguageFactorScalesTheAdvance) {
    ASSERT_EQ(Load(Text(FixtureFontDesc("t_0.tga"))), 0);
    CBMFont::SetLanguageSource([] { return 2; });
    const std::vector<float> lefts = Lefts("AA");
    CBMFont::SetLanguageSource(nullptr);
    EXPECT_EQ(lefts, (std::vector<float>{101, 110.5f}));
}

TEST_F(BMFontTest, ButtonSymbolsFollowTheDeviceAtLoadTime) {
    const std::string file = Text(FixtureFontDesc("t_0.tga"));
    ASSERT_EQ(Load(file), 0);
    // Pad: U+2460 is "B" (advance 6), U+2461 "A".
    EXPECT_EQ(Lefts("\xE2\x91\xA0"
                    "A"),
              (std::vector<float>{100, 107}));
    EXPECT_EQ(font.FindGlyph(0x2461)->xAdvance, 10);
    manager.input.pads.keyboard = true;  // switching later changes nothing
    EXPECT_EQ(Lefts("\xE2\x91\xA0"
                    "A"),
              (std::vector<float>{100, 107}));

    CBMFont keyboard;
    ASSERT_EQ(keyboard.Load(&task, "font/t.fnt"), 0);
    EXPECT_EQ(keyboard.FindGlyph(0x2460)->xAdvance, 7);                 // "O"
    EXPECT_EQ(keyboard.FindGlyph(0x2461)->xAdvance, 12);                // "U"
    EXPECT_EQ(keyboard.FindGlyph(0x2462), keyboard.FindGlyph(0xFFFF));  // no "J": the fallback

    EXPECT_FALSE(font.HasDialogFontGlyph(0x2460));
    EXPECT_FALSE(font.HasDialogFontGlyph(0xFFFF));
    EXPECT_TRUE(font.HasDialogFontGlyph('A'));
    EXPECT_FALSE(font.HasDialogFontGlyph('q'));
}

TEST_F(BMFontTest, PageWithoutImageIsNotDrawnAndDoesNotAdvance) {
    fontgen::FontDesc desc = FixtureFontDesc("t_0.tga");
    desc.pages.push_back("missing.tga");
    desc.glyphs[2].page = 1;  // "B"
    desc.glyphs[3].page = 7;  // "V": a page the font does not have
    ASSERT_EQ(Load(Text(desc)), 0);
    EXPECT_EQ(font.GetPageMaterial(1), nullptr);
    EXPECT_EQ(Lefts("ABVA"), (std::vector<float>{101, 111}));
    EXPECT_FLOAT_EQ(font.MeasureText(0, 0), 34.0f);  // measuring counts them all
}

// Damaged files: the result, and what the font holds afterwards.
TEST_F(BMFontTest, DamagedFiles) {
    const fontgen::FontDesc desc = FixtureFontDesc("t_0.tga");
    const std::string binary = Binary(desc);
    const std::string text = Text(desc);
    fontgen::FontDesc manyPages = desc;
    manyPages.pages.assign(300, "t_0.tga");
    // Blocks of the binary file: info at 4, common after it.
    const std::size_t common = 4 + 5 + (binary[5] & 0xFF);
    std::string hugeBlock = binary;
    hugeBlock[common + 4] = 0x7F;  // the common block's size far beyond the file
    std::string wrongType = binary;
    wrongType[common] = 9;
    std::string version2 = binary;
    version2[3] = 2;
    struct Case {
        const char* name;
        std::string file;
        int result;
        std::size_t glyphs;
        int pages;
    };
    const Case cases[] = {
        {"binary version 2", version2, -1, 0, 0},
        {"binary block past the end", hugeBlock, -1, 0, 0},
        {"binary unknown block", wrongType, -1, 0, 0},
        {"binary cut in a block header", binary.substr(0, common + 3), -1, 0, 0},
        {"binary cut inside the chars", binary.substr(0, binary.size() - 30), -1, 0, 1},
        {"binary too many pages", Binary(manyPages), -1, 0, 0},
        {"text too many pages", Text(manyPages), -1, 0, 0},
        {"text cut in a line", text.substr(0, text.size() - 20), 0, desc.glyphs.size(), 1},
        {"text second common line", text + "common lineHeight=1 base=1 scaleW=1 scaleH=1 pages=9\n", -1, 8,
         1},
        {"text page before common", "page id=0 file=\"t_0.tga\"\nchar id=65 page=0\n", 0, 1, 0},
        {"text page id out of range", "common pages=1\npage id=1 file=\"t_0.tga\"\npage id=-1 file=\"x\"\n",
         0, 0, 1},
        {"text unterminated quote", "common pages=1\npage id=0 file=\"t_0.tga", 0, 0, 1},
        {"text junk", std::string("=\"= =\0\xff\n", 8) + "char id==x y=\n\n\t", 0, 1, 0},
        {"empty", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBMFont f;
        folder.Write("font/t.fnt", c.file);
        EXPECT_EQ(f.Load(&task, "font/t.fnt"), c.result);
        EXPECT_EQ(f.GetGlyphCount(), c.glyphs);
        EXPECT_EQ(f.GetPageCount(), c.pages);
        CQzMesh m;
        f.BuildTextMesh(0, 0, &m, 0, "AB\nVA", 1);  // lays out whatever was read
    }
}

TEST_F(BMFontTest, DuplicateCharactersKeepTheFirst) {
    ASSERT_EQ(Load(Text(FixtureFontDesc("t_0.tga")) + "char id=65 xadvance=99\nchar id=-1 xadvance=3\n"), 0);
    EXPECT_EQ(font.FindGlyph('A')->xAdvance, 10);
    EXPECT_EQ(font.defaultGlyph.xAdvance, 3);
}

TEST_F(BMFontTest, MissingFileFailsWithoutStopping) {
    EXPECT_EQ(font.Load(&task, "font/none.fnt"), -1);
    EXPECT_EQ(font.GetGlyphCount(), 0u);
}

// The layout buffer: long texts are cut, and broken UTF-16 (lone surrogates, a cut pair, no
// terminator) is read only within the buffer.
TEST_F(BMFontTest, LayoutStaysInsideItsBuffer) {
    ASSERT_EQ(Load(Text(FixtureFontDesc("t_0.tga"))), 0);
    const std::string longText(1500, 'A');
    EXPECT_EQ(QZW::ConvertTextUtf16(longText.c_str()), kTextLayoutBufferSize - 2);
    EXPECT_EQ(font.GetTextLength(0), kTextLayoutBufferSize - 2);
    EXPECT_EQ(Lefts(longText.c_str()).size(), 1023u);

    // An astral character is a surrogate pair (4 bytes); a limit of 2 cuts it.
    font.limitLength = 2;
    EXPECT_EQ(Lefts("\xF0\x9F\x98\x80").size(), 1u);
    font.limitLength = -1;
    EXPECT_EQ(Lefts("\xFF"
                    "A"),
              (std::vector<float>{100, 107}));  // a malformed byte: the fallback

    for (const std::uint8_t fill : {0xD8, 0xDC}) {
        SCOPED_TRACE(int(fill));
        std::memset(g_TextLayoutBuffer, 0, kTextLayoutBufferSize);
        for (std::size_t i = 1; i < kTextLayoutBufferSize; i += 2) g_TextLayoutBuffer[i] = fill;
        const std::size_t length = font.GetTextLength(0);
        EXPECT_LE(length, kTextLayoutBufferSize);
        EXPECT_GT(font.MeasureText(0, 0), 0.0f);
        mesh.Clear();
        font.BuildLineMesh(0, 0, &mesh, 0, 0, length, 0);
        font.BuildLineMesh(0, 0, &mesh, 0, kTextLayoutBufferSize - 1, 100, 0);
        font.MeasureText(kTextLayoutBufferSize - 1, 100);
        EXPECT_EQ(font.GetTextLength(kTextLayoutBufferSize - 1), 0u);
        EXPECT_EQ(font.FindLineEnd(kTextLayoutBufferSize - 1, kTextLayoutBufferSize + 10), -1);
    }
}

// The generator's text and binary files of one TrueType font read the same, with kana from the
// second font file.
TEST_F(BMFontTest, GeneratedFontInBothVariants) {
    const std::string fonts =
        " /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "
        "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
    for (const char* variant : {"", "--binary "}) {
        const std::string name = *variant != 0 ? "USRDIR/font/b.fnt" : "USRDIR/font/t.fnt";
        const std::string command =
            std::string(QZ_FONTGEN) + " " + variant + "--page 256 " + name + " 20 '\xE3\x81\x82'" + fonts;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    CBMFont text, binary;
    ASSERT_EQ(text.Load(&task, "font/t.fnt"), 0);
    ASSERT_EQ(binary.Load(&task, "font/b.fnt"), 0);
    EXPECT_EQ(text.GetGlyphCount(), 96u);  // printable ASCII and one kana
    EXPECT_EQ(binary.GetGlyphCount(), text.GetGlyphCount());
    EXPECT_EQ(binary.lineHeight, text.lineHeight);
    ASSERT_NE(text.FindGlyph(0x3042), text.FindGlyph(0xFFFF));
    for (const std::int32_t code : {std::int32_t('A'), std::int32_t('g'), std::int32_t(0x3042)}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(binary.FindGlyph(code)->xAdvance, text.FindGlyph(code)->xAdvance);
        EXPECT_EQ(binary.FindGlyph(code)->x, text.FindGlyph(code)->x);
        EXPECT_GT(text.FindGlyph(code)->height, 0);
    }
    ASSERT_NE(text.GetPageMaterial(0), nullptr);
    EXPECT_EQ(text.MeasureText(0, 0), binary.MeasureText(0, 0));
}

TEST(BMFontText, ReplaceAllContinuesAfterEachReplacement) {
    EXPECT_EQ(QZW::ReplaceAll("a\\r\\nb\\r\\n", "\\r\\n", "\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(QZW::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(QZW::ReplaceAll("abc", "", "x"), "abc");
}

}  // namespace

// The name filter, the ideograph table and the dialog font's glyph list.
#include "DialogFontGlyphs.h"
#include "NameFilter.h"

#include <gtest/gtest.h>

#include <string>

using namespace Sample;

namespace {

// A font with ASCII and hiragana only.
bool AsciiAndKana(char32_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0x3041 && c <= 0x3096); }

std::string Hex(const std::u16string& text) {
    std::string out;
    char unit[8];
    for (char16_t c : text) {
        std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

}  // namespace

TEST(NameFilter, DropsIdeographsAndReplacesMissingGlyphs) {
    struct Case {
        const char* name;
        std::u16string text;
        int language;
        std::u16string expected;
    };
    const Case cases[] = {
        {"ideograph dropped", u"AB\u5C71C", 2, u"ABC"},
        {"extension A and compatibility", u"\u3400x\uF900", 1, u"x"},
        {"kana kept", u"\u3042\u3044", 1, u"\u3042\u3044"},
        // Hangul is no ideograph; this font has no Hangul, so each syllable is replaced.
        {"hangul replaced", u"\uAC00a", 3, u"\uFF0Aa"},
        {"button symbols", u"\u2460\u2461\u2462\u2463", 2, u"\uFF0A\uFF0A\uFF0A\uFF0A"},
        // Language code 4 keeps ideographs; the glyph step still runs over them.
        {"chinese keeps", u"A\u5C71", 4, u"A\uFF0A"},
        // A pair is one character: dropped whole as an ideograph, or replaced once.
        {"supplementary ideograph", u"a\U00020000b", 2, u"ab"},
        {"emoji", u"a\U0001F600b", 2, u"a\uFF0Ab"},
        {"empty", u"", 2, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(FilterNameText(c.text, c.language, &AsciiAndKana)), Hex(c.expected));
    }
}

TEST(NameFilter, KeepsAtMost256Units) {
    EXPECT_EQ(FilterNameText(std::u16string(300, u'n'), 2, &AsciiAndKana), std::u16string(256, u'n'));
    // A pair across the limit goes whole.
    const std::u16string pairAtEnd = std::u16string(255, u'n') + u"\U0001F600" + u"z";
    EXPECT_EQ(FilterNameText(pairAtEnd, 2, [](char32_t) { return true; }), std::u16string(255, u'n'));
}

TEST(NameFilter, IdeographTable) {
    for (char32_t c : {0x3005u, 0x3007u, 0x3021u, 0x303Bu, 0x3400u, 0x4E00u, 0x9FFFu, 0xF900u, 0x2A6D6u})
        EXPECT_TRUE(IsIdeograph(c)) << std::hex << c;
    for (char32_t c : {0x3004u, 0x3008u, 0x3042u, 0x30A2u, 0xAC00u, 0x41u, 0xFF0Au, 0x1F600u})
        EXPECT_FALSE(IsIdeograph(c)) << std::hex << c;
}

TEST(DialogFontGlyphs, ReadsTheGlyphIdsOfBothFormats) {
    const std::string text =
        "info face=\"Test\" size=30\ncommon lineHeight=30\nchars count=3\n"
        "char id=65   x=0 y=0\nchar id=12354 x=8\nchar id=9312 x=9\nchar id=65535 x=1\n";
    CDialogFontGlyphs glyphs;
    ASSERT_TRUE(glyphs.Parse(text.data(), text.size()));
    EXPECT_TRUE(glyphs.Has(U'A'));
    EXPECT_TRUE(glyphs.Has(0x3042));
    EXPECT_FALSE(glyphs.Has(U'B'));
    // Aliases never count, even where the file lists them.
    EXPECT_FALSE(glyphs.Has(0x2460));
    EXPECT_FALSE(glyphs.Has(0xFFFF));

    std::string binary = std::string("BMF\x03", 4);
    const auto block = [&binary](char type, const std::string& data) {
        binary += type;
        for (int i = 0; i < 4; ++i) binary += static_cast<char>((data.size() >> (8 * i)) & 0xFF);
        binary += data;
    };
    block(1, std::string(14, '\0') + "Test" + '\0');
    std::string chars(40, '\0');
    chars[0] = 'C';
    chars[20] = static_cast<char>(0x42);
    chars[21] = static_cast<char>(0x30);  // U+3042
    block(4, chars);
    ASSERT_TRUE(glyphs.Parse(binary.data(), binary.size()));
    EXPECT_TRUE(glyphs.Has(U'C'));
    EXPECT_TRUE(glyphs.Has(0x3042));
    EXPECT_FALSE(glyphs.Has(U'A'));

    // A block that runs past the end, a ragged character block, or text that is no font: no glyphs.
    for (const std::string& bad : {binary.substr(0, binary.size() - 1),
                                   std::string("BMF\x03\x04\x03\0\0\0abc", 12), std::string("hello")}) {
        EXPECT_FALSE(glyphs.Parse(bad.data(), bad.size()));
        EXPECT_FALSE(glyphs.Has(U'C'));
    }
}

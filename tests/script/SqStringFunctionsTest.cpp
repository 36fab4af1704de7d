// The SQ_SJIS_* text functions on UTF-8 text.
#include "bind/SqStringFunctions.h"

#include <gtest/gtest.h>

#include <string>

using namespace Sample;

namespace {
const char* const kTwoKana = "\xE3\x81\x82\xE3\x81\x84";  // two three-byte characters
}

TEST(SqStringFunctions, Lengths) {
    EXPECT_EQ(SQ_SJIS_StrlenWide("abc"), 6);
    EXPECT_EQ(SQ_SJIS_StrlenWide(kTwoKana), 4);
    EXPECT_EQ(SQ_SJIS_Strlen(kTwoKana), 6);
    EXPECT_EQ(SQ_SJIS_StrlenWide(""), 0);
    // A start byte without its continuation bytes, and a lone continuation byte, step one byte.
    EXPECT_EQ(SQ_SJIS_StrlenWide("\xE3"
                                 "a"),
              4);
    EXPECT_EQ(SQ_SJIS_StrlenWide("\x81"), 2);
    EXPECT_EQ(SQ_SJIS_StrlenWide("\xC1\x81"), 4);  // 0xC0/0xC1 start nothing
}

TEST(SqStringFunctions, Find) {
    struct Case {
        const char* text;
        int start;
        const char* pattern;
        int expected;
    };
    const Case cases[] = {
        {"aXbX", 2, "X", 3},
        {"ab", 0, "abc", -1},
        {"ab", 1, "", 1},
        {"aXbX", 0, "X", 1},
        // "\x81\x82" lies inside the first character: whole-character steps skip it.
        {"\xE3\x81\x82\x81\x82", 0, "\x81\x82", 3},
        {kTwoKana, 0, "\xE3\x81\x84", 3},
        {"ab", 3, "a", -1},
        {"ab", -1, "a", -1},
        {"ab", 2, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(SQ_SJIS_Find(c.text, c.start, c.pattern), c.expected);
    }
}

TEST(SqStringFunctions, SliceAndReplace) {
    EXPECT_EQ(SQ_SJIS_Slice("abcdef", 2, 3), "cde");
    EXPECT_EQ(SQ_SJIS_Slice("abcdef", 4, 10), "ef");
    EXPECT_EQ(SQ_SJIS_Slice("abcdef", 6, 1), "");
    EXPECT_EQ(SQ_SJIS_Slice("abcdef", -1, 2), "");
    EXPECT_EQ(SQ_SJIS_Slice("abcdef", 1, -2), "");
    const std::string longText(3000, 'x');
    EXPECT_EQ(SQ_SJIS_Slice(longText.c_str(), 0, 2000).size(), kSqStringAreaSize - 1);

    EXPECT_EQ(SQ_SJIS_Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(SQ_SJIS_Replace("a-b-c", "-", "+="), "a+=b+=c");
    EXPECT_EQ(SQ_SJIS_Replace("abc", "", "x"), "abc");
    EXPECT_EQ(SQ_SJIS_Replace(std::string(600, 'a').c_str(), "a", "bb").size(), kSqStringAreaSize - 1);
}

TEST(SqStringFunctions, CompareIsUnsignedBytewise) {
    EXPECT_EQ(SQ_SJIS_Compare("a", "b"), -1);
    EXPECT_EQ(SQ_SJIS_Compare("b", "a"), 1);
    EXPECT_EQ(SQ_SJIS_Compare("same", "same"), 0);
    EXPECT_EQ(SQ_SJIS_Compare("\xE3", "z"), 1);
    EXPECT_EQ(SQ_SJIS_Compare("ab", "abc"), -1);
}

#include "mox/DebugTrace.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestSupport.h"

namespace {

using coretest::DebugCapture;

struct ConvertCase {
    const char* name;
    std::string utf8;
    std::u16string expected;
};
void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

class DebugTraceConvertTable : public testing::TestWithParam<ConvertCase> {};

TEST_P(DebugTraceConvertTable, GivesUtf16Units) {
    const ConvertCase& c = GetParam();
    char16_t out[kDebugTraceOutputUnits];
    const std::size_t units = DebugTraceConvert(c.utf8.data(), c.utf8.size(), out, kDebugTraceOutputUnits);
    EXPECT_EQ(std::u16string(out, units), c.expected);
    EXPECT_EQ(out[units], u'\0');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DebugTraceConvertTable,
    testing::Values(ConvertCase{"Ascii", "Ab", u"Ab"}, ConvertCase{"TwoByte", "\xC3\xA9", u"\u00E9"},
                    ConvertCase{"Astral", "\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
                    ConvertCase{"BadContinuation", "\xC3\x28", u"\uFFFD("},
                    ConvertCase{"TruncatedAtEnd", "a\xE3\x81", u"a\uFFFD\uFFFD"},
                    ConvertCase{"OverlongLead", "\xC1\x81", u"\uFFFD\uFFFD"},
                    ConvertCase{"StrayContinuation", "\x80z", u"\uFFFDz"},
                    ConvertCase{"InvalidLead", "\xFF", u"\uFFFD"},
                    ConvertCase{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD"},
                    ConvertCase{"AboveUnicode", "\xF7\xBF\xBF\xBF", u"\uFFFD"},
                    ConvertCase{"StopsAtZero", std::string("a\0b", 3), u"a"}, ConvertCase{"Empty", "", u""}),
    coretest::CaseName<ConvertCase>);

TEST(DebugTraceConvert, SurrogatePairThatWouldPassTheLimitIsLeftOut) {
    const std::string text = std::string(4094, 'a') + "\xF0\x9F\x98\x80";
    char16_t out[kDebugTraceOutputUnits];
    EXPECT_EQ(DebugTraceConvert(text.data(), text.size(), out, kDebugTraceOutputUnits), 4094u);
}

TEST(DebugTrace, GoesToTheSinkAsUtf8) {
    DebugCapture capture;
    DebugTrace("name %s = %d\n", "\xC3\xA9\xF0\x9F\x98\x80", 7);
    EXPECT_EQ(capture.Text(), "name \xC3\xA9\xF0\x9F\x98\x80 = 7\n");
    EXPECT_EQ(capture.Chunks(), 1);
}

TEST(DebugTrace, LongTextIsCutTo4095Units) {
    DebugCapture capture;
    const std::string text(5000, 'x');
    DebugTrace("%s", text.c_str());
    EXPECT_EQ(capture.Text(), std::string(4095, 'x'));
}

TEST(DebugTrace, CharacterCutByTheTextBufferBecomesOneReplacement) {
    DebugCapture capture;
    std::string text;
    for (int i = 0; i < 2731; ++i)
        text += "\xE3\x81\x82";  // 8193 bytes: the 8191-byte cut leaves one lead byte
    DebugTrace("%s", text.c_str());
    EXPECT_EQ(capture.Text(), text.substr(0, 8190) + "\xEF\xBF\xBD");
}

TEST(DebugTrace, MalformedTextIsReplacedNotOverRead) {
    DebugCapture capture;
    DebugTrace("%s|", "\xC3");
    EXPECT_EQ(capture.Text(), "\xEF\xBF\xBD|");
}

TEST(DebugTrace, ConcurrentTracesStayWhole) {
    DebugCapture capture;
    constexpr int kThreads = 4;
    constexpr int kTraces = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            const std::string body(100 + t * 50, static_cast<char>('a' + t));
            for (int i = 0; i < kTraces; ++i) DebugTrace("<%d:%s>", t, body.c_str());
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(capture.Chunks(), kThreads * kTraces);
    std::set<std::string> bodies;
    const std::string text = capture.Text();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('>', at);
        ASSERT_NE(end, std::string::npos);
        bodies.insert(text.substr(at, end + 1 - at));
        at = end + 1;
    }
    EXPECT_EQ(bodies.size(), static_cast<std::size_t>(kThreads)) << "a trace was mixed with another";
}

TEST(DebugOutput, PassesTextUnchanged) {
    DebugCapture capture;
    mox::DebugOutput("raw %s\xFF");
    EXPECT_EQ(capture.Text(), "raw %s\xFF");
}

TEST(DebugSink, NullSinkRestoresStandardError) {
    const mox::DebugSinkBinding before = mox::SetDebugSink(nullptr, nullptr);
    EXPECT_EQ(before.sink, nullptr);
    {
        DebugCapture capture;
        DebugTrace("inside");
        EXPECT_EQ(capture.Text(), "inside");
    }
    EXPECT_EQ(mox::SetDebugSink(nullptr, nullptr).sink, nullptr);
}

using FatalCheckDeathTest = testing::Test;

TEST_F(FatalCheckDeathTest, AbortNamesFileAndLine) {
    EXPECT_DEATH(DebugAbort("common\\SQ_Bind_Graphics", 1124),
                 R"(common\\SQ_Bind_Graphics\(1124\) : ABORT!!)");
}

TEST_F(FatalCheckDeathTest, AssertNamesFileAndLine) {
    EXPECT_DEATH(DebugAssertFail("QzMemManager_Win", 525), R"(QzMemManager_Win\(525\) : ASSERT!!)");
}

TEST_F(FatalCheckDeathTest, AssertMacroStaysOnAndNamesThisFile) {
    volatile bool holds = false;
    EXPECT_DEATH(QZ_ASSERT(holds), R"(DebugTraceTest\.cpp\([0-9]+\) : ASSERT!!)");
}

}  // namespace

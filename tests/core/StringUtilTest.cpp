#include "mox/StringUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CoreTestSupport.h"

namespace {

using coretest::DebugCapture;

constexpr int kUntouched = -7;

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::int32_t code;
    int length;  // kUntouched when the decoder must leave it alone
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeUtf8Table : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Table, GivesCodeAndLength) {
    const DecodeCase& c = GetParam();
    int length = kUntouched;
    EXPECT_EQ(DecodeUtf8Char(c.bytes.data(), c.bytes.size(), &length), c.code);
    EXPECT_EQ(length, c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8Table,
    testing::Values(DecodeCase{"Ascii", "A", 0x41, 1}, DecodeCase{"Zero", std::string(1, '\0'), 0, 1},
                    DecodeCase{"TwoByte", "\xC3\xA9", 0xE9, 2},
                    DecodeCase{"ThreeByte", "\xE3\x81\x82", 0x3042, 3},
                    DecodeCase{"FourByte", "\xF0\x9F\x98\x80", 0x1F600, 4},
                    DecodeCase{"LeadC1", "\xC1\x81", -1, kUntouched},
                    DecodeCase{"LeadC0", "\xC0\x80", -1, kUntouched},
                    DecodeCase{"MissingThirdByte", std::string("\xE3\x81\0", 3), -1, kUntouched},
                    DecodeCase{"EndsInsideSequence", "\xE3\x81", -1, kUntouched},
                    DecodeCase{"ContinuationFirst", "\x80", -1, kUntouched},
                    DecodeCase{"LeadF8", "\xF8\x88\x80\x80\x80", -1, kUntouched},
                    DecodeCase{"OverlongThreeByteAccepted", "\xE0\x80\x80", 0, 3},
                    DecodeCase{"EncodedSurrogateAccepted", "\xED\xA0\x80", 0xD800, 3},
                    DecodeCase{"NoBytes", "", -1, kUntouched}),
    coretest::CaseName<DecodeCase>);

TEST(DecodeUtf8, BoundStopsTheReadInsideALongerBuffer) {
    const char bytes[] = "\xF0\x9F\x98\x80";
    int length = kUntouched;
    EXPECT_EQ(DecodeUtf8Char(bytes, 3, &length), -1);
    EXPECT_EQ(DecodeUtf8Char(bytes, 4, nullptr), 0x1F600);
}

struct Utf16Case {
    const char* name;
    std::basic_string<std::uint8_t> bytes;
    bool bigEndian;
    std::int32_t code;
    int length;
};
void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }

class DecodeUtf16Table : public testing::TestWithParam<Utf16Case> {};

TEST_P(DecodeUtf16Table, GivesCodeAndLength) {
    const Utf16Case& c = GetParam();
    int length = kUntouched;
    EXPECT_EQ(DecodeUtf16Char(c.bytes.data(), c.bytes.size(), &length, c.bigEndian), c.code);
    EXPECT_EQ(length, c.length);
}

using Bytes = std::basic_string<std::uint8_t>;

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf16Table,
    testing::Values(Utf16Case{"PairLittleEndian", Bytes{0x3D, 0xD8, 0x00, 0xDE}, false, 0x1F600, 4},
                    Utf16Case{"PairBigEndian", Bytes{0xD8, 0x3D, 0xDE, 0x00}, true, 0x1F600, 4},
                    Utf16Case{"LowSurrogateFirst", Bytes{0x00, 0xDE, 0x3D, 0xD8}, false, -1, kUntouched},
                    Utf16Case{"HighWithoutLow", Bytes{0x3D, 0xD8, 0x41, 0x00}, false, -1, kUntouched},
                    Utf16Case{"HighAtTheEnd", Bytes{0x3D, 0xD8}, false, -1, kUntouched},
                    Utf16Case{"BmpLittleEndian", Bytes{0x42, 0x30}, false, 0x3042, 2},
                    Utf16Case{"BmpBigEndian", Bytes{0x30, 0x42}, true, 0x3042, 2},
                    Utf16Case{"OneByte", Bytes{0x41}, false, -1, kUntouched}),
    coretest::CaseName<Utf16Case>);

struct WideCase {
    const char* name;
    std::string utf8;
    std::u16string wide;
};
void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

class Utf8WideRoundTrip : public testing::TestWithParam<WideCase> {};

TEST_P(Utf8WideRoundTrip, ConvertsBothWays) {
    std::u16string wide;
    std::string utf8;
    EXPECT_EQ(Utf8ToWide(wide, GetParam().utf8), GetParam().wide);
    EXPECT_EQ(WideToUtf8(utf8, GetParam().wide), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8WideRoundTrip,
                         testing::Values(WideCase{"Empty", "", u""},
                                         WideCase{"Ascii", "Player 1", u"Player 1"},
                                         WideCase{"Bmp", "\xE3\x81\x82\xC3\xA9", u"\u3042\u00E9"},
                                         WideCase{"AstralThenAscii",
                                                  "\xF0\x9F\x98\x80"
                                                  "a",
                                                  std::u16string{0xD83D, 0xDE00, u'a'}}),
                         coretest::CaseName<WideCase>);

struct OneWayCase {
    const char* name;
    std::string utf8;
    std::u16string wide;
};
void PrintTo(const OneWayCase& c, std::ostream* os) { *os << c.name; }

class Utf8ToWideRepair : public testing::TestWithParam<OneWayCase> {};

TEST_P(Utf8ToWideRepair, ReplacesEachBadByte) {
    std::u16string wide = u"stale";
    EXPECT_EQ(Utf8ToWide(wide, GetParam().utf8), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8ToWideRepair,
                         testing::Values(OneWayCase{"BadContinuation", "\xC3\x28", u"\uFFFD("},
                                         OneWayCase{"NameCutMidCharacter", "ab\xE3\x81", u"ab\uFFFD\uFFFD"},
                                         OneWayCase{"Latin1Byte", "caf\xE9", u"caf\uFFFD"},
                                         OneWayCase{"StopsAtZero", std::string("a\0b", 3), u"a"}),
                         coretest::CaseName<OneWayCase>);

TEST(WideToUtf8, LoneSurrogatesBecomeReplacements) {
    std::string utf8;
    EXPECT_EQ(WideToUtf8(utf8, std::u16string{0xDE00, u'x', 0xD83D}), "\xEF\xBF\xBDx\xEF\xBF\xBD");
    EXPECT_EQ(WideToUtf8(utf8, std::u16string(u"a\0b", 3)), "a");
}

struct FormatCase {
    const char* name;
    const char* text;
    std::size_t size;
    bool fits;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatStringTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatStringTable, ReportsOverflow) {
    DebugCapture capture;
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(FormatString(buffer, GetParam().size, "%s", GetParam().text), GetParam().fits);
    EXPECT_EQ(capture.Text(), GetParam().fits ? "" : "Buffer OverFlow at OutputLog!\n");
    if (GetParam().fits) {
        EXPECT_STREQ(buffer, GetParam().text);
    }
    EXPECT_EQ(buffer[GetParam().size], '#') << "wrote past the buffer";
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatStringTable,
                         testing::Values(FormatCase{"NoRoomForTerminator", "abcd", 4, false},
                                         FormatCase{"JustFits", "abcd", 5, true},
                                         FormatCase{"EmptyFits", "", 1, true},
                                         FormatCase{"ZeroSize", "a", 0, false}),
                         coretest::CaseName<FormatCase>);

TEST(FormatStdString, FormatsOrEmptiesOnOverflow) {
    DebugCapture capture;
    std::string out = "stale";
    EXPECT_EQ(FormatStdString(out, "%d-%s", 42, "x"), "42-x");
    const std::string fits(kFormatStdStringLimit - 1, 'f');
    EXPECT_EQ(FormatStdString(out, "%s", fits.c_str()).size(), fits.size());
    EXPECT_EQ(capture.Text(), "");
    const std::string tooLong(kFormatStdStringLimit, 'g');
    EXPECT_EQ(FormatStdString(out, "%s", tooLong.c_str()), "");
    EXPECT_EQ(capture.Text(), "Buffer OverFlow at OutputLog!\n");
}

TEST(ScanString, EmptyOrNullInputGivesMinusOne) {
    int value = 5;
    EXPECT_EQ(ScanString("", "%d", &value), -1);
    EXPECT_EQ(ScanString(nullptr, "%d", &value), -1);
    const char* noFormat = "";
    EXPECT_EQ(ScanString("1", noFormat, &value), -1);
    EXPECT_EQ(value, 5);
}

TEST(ScanString, ConvertsFields) {
    int number = 0;
    char word[8] = {};
    unsigned long long id = 0;
    EXPECT_EQ(ScanString("12 abc 76561197960287930", "%d %7s %llu", &number, word, &id), 3);
    EXPECT_EQ(number, 12);
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(id, 76561197960287930ull);
    EXPECT_EQ(ScanString("x", "%d", &number), 0);
}

struct TimeCase {
    const char* name;
    SystemTime start;
    SystemTime end;
    std::int64_t ticks;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

SystemTime At(int year, int month, int day, int hour, int minute, int second, int ms) {
    SystemTime t;
    t.year = static_cast<std::uint16_t>(year);
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    t.hour = static_cast<std::uint16_t>(hour);
    t.minute = static_cast<std::uint16_t>(minute);
    t.second = static_cast<std::uint16_t>(second);
    t.milliseconds = static_cast<std::uint16_t>(ms);
    return t;
}

class DiffSystemTimeTable : public testing::TestWithParam<TimeCase> {};

TEST_P(DiffSystemTimeTable, GivesHundredNanosecondUnits) {
    EXPECT_EQ(DiffSystemTime(GetParam().start, GetParam().end), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiffSystemTimeTable,
    testing::Values(
        TimeCase{"OneSecond", At(2016, 5, 10, 12, 34, 56, 789), At(2016, 5, 10, 12, 34, 57, 789), 10000000},
        TimeCase{"AcrossMonth", At(2016, 4, 30, 23, 59, 59, 500), At(2016, 5, 1, 0, 0, 0, 500), 10000000},
        TimeCase{"AcrossLeapDay", At(2016, 2, 28, 0, 0, 0, 0), At(2016, 3, 1, 0, 0, 0, 0),
                 2LL * 86400 * 10000000},
        TimeCase{"AcrossYear", At(2015, 12, 31, 23, 59, 59, 999), At(2016, 1, 1, 0, 0, 0, 0), 10000},
        TimeCase{"Backwards", At(2016, 5, 10, 0, 0, 1, 0), At(2016, 5, 10, 0, 0, 0, 0), -10000000}),
    coretest::CaseName<TimeCase>);

}  // namespace

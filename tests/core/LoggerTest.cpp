#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <regex.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "Files.h"
#include "../support/ScratchDir.h"

namespace {

using coretest::DebugCapture;
using testsupport::ReadFile;
using testsupport::ScratchDir;

constexpr std::size_t kStampLength = 23;  // "YYYY/MM/DD hh:mm:ss.mmm"

// "YYYY/MM/DD hh:mm:ss.mmm" with plausible field values.
bool IsStamp(const std::string& text) {
    regex_t stamp;
    const int compiled = regcomp(&stamp,
                                 "^[0-9]{4}/(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01]) "
                                 "([01][0-9]|2[0-3]):[0-5][0-9]:[0-6][0-9]\\.[0-9]{3}$",
                                 REG_EXTENDED | REG_NOSUB);
    EXPECT_EQ(compiled, 0);
    const bool matches = compiled == 0 && regexec(&stamp, text.c_str(), 0, nullptr, 0) == 0;
    if (compiled == 0) regfree(&stamp);
    return matches;
}

// The file holds exactly the given line bodies, each behind a local-time stamp.
testing::AssertionResult HoldsStampedLines(const std::string& text, const std::vector<std::string>& bodies) {
    std::size_t at = 0;
    for (const std::string& body : bodies) {
        if (text.size() < at + kStampLength || !IsStamp(text.substr(at, kStampLength)))
            return testing::AssertionFailure() << "no time stamp at " << at << " in: " << text;
        at += kStampLength;
        if (text.compare(at, body.size(), body) != 0)
            return testing::AssertionFailure() << "expected \"" << body << "\" at " << at << " in: " << text;
        at += body.size();
    }
    if (at != text.size()) return testing::AssertionFailure() << "trailing bytes in: " << text;
    return testing::AssertionSuccess();
}

struct LineCase {
    const char* name;
    const char* format;
    const char* argument;
    const char* message;  // as it stands in the file, before the CR LF
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LoggerLine : public testing::TestWithParam<LineCase> {};

TEST_P(LoggerLine, WritesStampSeparatorMessageAndCrLf) {
    ScratchDir dir;
    const auto path = dir.Path() / "run.log";
    {
        mox::Logger logger(path.c_str());
        logger.OutputLog("QZW::Win::CQzGraphicsGL2::Init", GetParam().format, GetParam().argument);
    }
    EXPECT_TRUE(
        HoldsStampedLines(testsupport::ReadFile(path), {std::string(" --- ") + GetParam().message + "\r\n"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, LoggerLine,
                         testing::Values(LineCase{"OwnNewline", "GLEW Error: %s\n", "x", "GLEW Error: x\n"},
                                         LineCase{"Plain", "%s", "plain", "plain"},
                                         LineCase{"PercentSign", "[%s] 100%%", "id", "[id] 100%"},
                                         LineCase{"Empty", "%s", "", ""}),
                         coretest::CaseName<LineCase>);

TEST(Logger, AppendsToAnExistingFile) {
    ScratchDir dir;
    const auto path = dir.Path() / "run.log";
    {
        mox::Logger first(path.c_str());
        first.OutputLog("t", "%s", "one");
    }
    {
        mox::Logger second(path.c_str());
        second.OutputLog("t", "%s", "two");
    }
    EXPECT_TRUE(HoldsStampedLines(testsupport::ReadFile(path), {" --- one\r\n", " --- two\r\n"}));
}

TEST(Logger, OverlongMessageLeavesTheMessageEmptyAndReportsIt) {
    ScratchDir dir;
    const auto path = dir.Path() / "run.log";
    DebugCapture capture;
    {
        mox::Logger logger(path.c_str());
        const std::string longText(20000, 'a');
        logger.OutputLog("t", "%s", longText.c_str());
    }
    EXPECT_TRUE(HoldsStampedLines(testsupport::ReadFile(path), {" --- \r\n"}));
    EXPECT_EQ(capture.Text(), "Buffer OverFlow at OutputLog!\n");
}

TEST(Logger, MessageOfExactlyTheBufferLimitIsCut) {
    ScratchDir dir;
    const auto path = dir.Path() / "run.log";
    DebugCapture capture;
    mox::Logger logger(path.c_str());
    const std::string fits(mox::Logger::kMessageSize - 1, 'b');
    const std::string tooLong(mox::Logger::kMessageSize, 'c');
    logger.OutputLog("t", "%s", fits.c_str());
    logger.OutputLog("t", "%s", tooLong.c_str());
    EXPECT_TRUE(HoldsStampedLines(testsupport::ReadFile(path), {" --- " + fits + "\r\n", " --- \r\n"}));
    EXPECT_EQ(capture.Text(), "Buffer OverFlow at OutputLog!\n");
}

TEST(Logger, UncreatableFileIsReportedOnceAndMakesOutputANoOp) {
    ScratchDir dir;
    const auto path = dir.Path() / "missing-folder" / "run.log";
    DebugCapture capture;
    mox::Logger logger(path.c_str());
    logger.OutputLog("t", "%s", "lost");
    logger.OutputLog("t", "%s", "lost again");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(capture.Text(), "Cannot open the log file " + path.string() + ": No such file or directory\n");
    EXPECT_FALSE(logger.Open(path.c_str()));
}

TEST(Logger, OpenSwitchesToTheNewFile) {
    ScratchDir dir;
    const auto first = dir.Path() / "a.log";
    const auto second = dir.Path() / "b.log";
    mox::Logger logger(first.c_str());
    logger.OutputLog("t", "%s", "to a");
    ASSERT_TRUE(logger.Open(second.c_str()));
    logger.OutputLog("t", "%s", "to b");
    logger.Close();
    logger.OutputLog("t", "%s", "after close");
    EXPECT_TRUE(HoldsStampedLines(testsupport::ReadFile(first), {" --- to a\r\n"}));
    EXPECT_TRUE(HoldsStampedLines(testsupport::ReadFile(second), {" --- to b\r\n"}));
}

TEST(Logger, InstanceIsReachableWhileItLives) {
    ScratchDir dir;
    const auto path = dir.Path() / "run.log";
    mox::Logger logger(path.c_str());
    EXPECT_EQ(mox::Logger::GetInstance(), &logger);
}

struct Service : mox::Singleton<Service> {};

using SingletonDeathTest = testing::Test;

TEST_F(SingletonDeathTest, SecondInstanceFailsTheConstructionCheck) {
    ScratchDir dir;
    const auto path = dir.Path() / "run.log";
    mox::Logger first(path.c_str());
    EXPECT_DEATH(
        mox::Logger second(path.c_str()),
        R"(Assertion failed: \(!s_instance\) != NULL, file target\\win\\mox\\mox_singleton, line 15)");
}

TEST_F(SingletonDeathTest, AccessWithoutInstanceFailsTheAccessCheck) {
    EXPECT_DEATH(
        Service::GetInstance(),
        R"(Assertion failed: \(s_instance\) != NULL, file target\\win\\mox\\mox_singleton, line 29)");
}

TEST(Singleton, InstanceIsClearedByDestruction) {
    {
        Service service;
        EXPECT_EQ(Service::GetInstance(), &service);
    }
    Service again;
    EXPECT_EQ(Service::GetInstance(), &again);
}

}  // namespace

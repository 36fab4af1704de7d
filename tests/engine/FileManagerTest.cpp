// File manager: immediate operations on real files below USRDIR/, the name guard, the atomic save
// and the request queue's one step per frame.
#include "QzFileManager.h"
#include "QzMemoryManager.h"

#include "CoreTestSupport.h"
#include "Files.h"
#include "../support/ScratchDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using QZW::FileRequestResult;
using QZW::Win::CQzFileManager;

namespace {

// A fresh working folder with an empty USRDIR/, entered for the test and removed afterwards.
class EngineFileManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MemManInit(); }
    static void TearDownTestSuite() { MemManShutdown(); }

    void SetUp() override {
        ASSERT_NE(getcwd(m_previous, sizeof(m_previous)), nullptr);
        ASSERT_EQ(chdir(m_scratch.Path().c_str()), 0);
        ASSERT_EQ(mkdir("USRDIR", 0755), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(m_previous), 0); }

    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    testsupport::ScratchDir m_scratch;
    CQzFileManager m_files;
    char m_previous[PATH_MAX] = {};
};

TEST_F(EngineFileManager, NamesThatLeaveTheDataFolderAreRefused) {
    Write("outside.txt", "secret");
    ASSERT_EQ(mkdir("USRDIR/a", 0755), 0);
    Write("USRDIR/a/b", "inside");
    Write("USRDIR/..a", "dots");
    struct Case {
        std::string name;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"../outside.txt", false},
        {"a/../../outside.txt", false},
        {"..\\outside.txt", false},
        {"a/..", false},
        {"..", false},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {std::string("a/b\0.txt", 8), false},
        {"", false},
        {"a\\b", true},
        {"a/b", true},
        {"..a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_files.ExistsFile(c.name), c.allowed);
        int size = -2;
        void* data = m_files.LoadFile(c.name, &size, 8);
        EXPECT_EQ(data != nullptr, c.allowed);
        MemManFree(data);
        EXPECT_EQ(m_files.GetFileSize(c.name) >= 0, c.allowed);
    }
    EXPECT_FALSE(m_files.SaveFile("../outside.txt", "x", 1));
    const std::string absolute = (m_scratch.Path() / "never-written").string();
    EXPECT_FALSE(m_files.SaveFile(absolute.c_str(), "x", 1));
    EXPECT_EQ(testsupport::ReadFile("outside.txt"), "secret");
    EXPECT_NE(access(absolute.c_str(), F_OK), 0);
}

TEST_F(EngineFileManager, OnlyRegularFilesOpen) {
    ASSERT_EQ(mkdir("USRDIR/x.bin", 0755), 0);
    ASSERT_EQ(symlink("/dev/zero", "USRDIR/zero.bin"), 0);
    char buffer[16] = {};
    for (const char* name : {"x.bin", "zero.bin", "missing.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_files.ExistsFile(name));
        EXPECT_EQ(m_files.GetFileSize(name), -1);
        EXPECT_EQ(m_files.LoadFile(name), nullptr);
        EXPECT_EQ(m_files.ReadFile(name, buffer, sizeof(buffer)), 0);
    }
}

TEST_F(EngineFileManager, WholeFileLoadsAndReads) {
    Write("USRDIR/empty.bin", "");
    Write("USRDIR/100.bin", std::string(100, 'x'));

    int size = -1;
    auto* empty = static_cast<unsigned char*>(m_files.LoadFile("empty.bin", &size, 8));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(std::vector<unsigned char>(empty, empty + 8), std::vector<unsigned char>(8, 0));
    MemManFree(empty);

    auto* exact = static_cast<char*>(m_files.LoadFileFromResource("100.bin", &size, 8));
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(size, 100);
    EXPECT_EQ(std::string(exact, 100), std::string(100, 'x'));
    MemManFree(exact);

    std::vector<char> buffer(100, '-');
    EXPECT_EQ(m_files.ReadFile("100.bin", buffer.data(), 99), 0);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(100, '-'));
    EXPECT_EQ(m_files.ReadFile("100.bin", buffer.data(), 100), 100);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(100, 'x'));
    EXPECT_EQ(m_files.GetFileSize("100.bin"), 100);
}

TEST_F(EngineFileManager, LoadWithALimitReadsNoFileLargerThanIt) {
    Write("USRDIR/empty.bin", "");
    Write("USRDIR/100.bin", std::string(100, 'x'));
    struct Case {
        std::string name;
        int limit;
        bool loads;
        int size;  // as stored; -2 when left alone
    };
    const std::vector<Case> cases = {
        {"100.bin", 100, true, 100}, {"100.bin", 99, false, 100},     {"100.bin", 0, false, 100},
        {"empty.bin", 0, true, 0},   {"missing.bin", 100, false, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " at most " + std::to_string(c.limit));
        int size = -2;
        auto* block = static_cast<char*>(m_files.LoadFile(c.name, &size, 8, c.limit));
        EXPECT_EQ(block != nullptr, c.loads);
        EXPECT_EQ(size, c.size);
        if (block != nullptr) {
            EXPECT_EQ(std::string(block, static_cast<std::size_t>(size) + 8),
                      std::string(static_cast<std::size_t>(size), 'x') + std::string(8, '\0'));
        }
        MemManFree(block);
    }
}

TEST_F(EngineFileManager, SaveReplacesTheFileWhole) {
    ASSERT_TRUE(m_files.SaveFile("save.bin", "first", 5));
    ASSERT_TRUE(m_files.SaveFile("save.bin", "second!", 7));
    EXPECT_EQ(testsupport::ReadFile("USRDIR/save.bin"), "second!");
    EXPECT_NE(access("USRDIR/save.bin.tmp", F_OK), 0);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_files.SaveFile("nofolder/save.bin", "x", 1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed File USRDIR/nofolder/save.bin Create.\n");
}

// The file-size limit cuts the write short, as a full disk does: the save fails and the old file stays.
TEST_F(EngineFileManager, ShortWriteFailsAndKeepsTheOldFile) {
    Write("USRDIR/save.bin", "old contents");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(4096, 'n');
        _exit(m_files.SaveFile("save.bin", big.data(), static_cast<int>(big.size())) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a short write was reported as success";
    EXPECT_EQ(testsupport::ReadFile("USRDIR/save.bin"), "old contents");
    EXPECT_NE(access("USRDIR/save.bin.tmp", F_OK), 0);
}

struct CallbackLog {
    std::vector<FileRequestResult> calls;
    static void Record(FileRequestResult* result) {
        static_cast<CallbackLog*>(result->user)->calls.push_back(*result);
    }
};

TEST_F(EngineFileManager, RequestsAdvanceOneStepPerUpdate) {
    Write("USRDIR/a.bin", "AAAA");
    Write("USRDIR/b.bin", "BB");
    CallbackLog log;
    char buffer[8] = {};
    const int a = m_files.AddRequest("a.bin", 8, &CallbackLog::Record, &log);
    const int b = m_files.AddRequest("b.bin", buffer, sizeof(buffer), &CallbackLog::Record, &log);
    const int other = QZW::GetStaticFileManager()->AddRequest("missing.bin", 8, nullptr, nullptr);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(other, b + 1);

    m_files.Update();  // a loaded
    EXPECT_NE(m_files.GetRequestData(a), nullptr);
    EXPECT_EQ(m_files.GetRequestSize(a), 4);
    EXPECT_FALSE(m_files.IsCompleteRequest(a));
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(buffer[0], 0);

    m_files.Update();  // a's callback
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].path, "a.bin");
    EXPECT_EQ(std::string(static_cast<char*>(log.calls[0].data), 4), "AAAA");
    EXPECT_EQ(log.calls[0].size, 4);
    EXPECT_TRUE(m_files.IsCompleteRequest(a));
    EXPECT_EQ(buffer[0], 0);

    m_files.Update();  // b read
    EXPECT_EQ(std::string(buffer, 2), "BB");
    EXPECT_EQ(m_files.ClearFileRequest(), QZW::FILE_REQUEST_COMMAND_READ_EXIT);
    EXPECT_EQ(m_files.GetRequestCount(), 2);
    EXPECT_FALSE(m_files.IsCompleteFileLoad());

    m_files.Update();  // b's callback
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[1].size, 2);
    EXPECT_TRUE(m_files.IsCompleteFileLoad());
    void* loaded = m_files.GetRequestData(a);
    MemManFree(loaded);
    EXPECT_EQ(m_files.ClearFileRequest(), 0);
    EXPECT_EQ(m_files.GetRequestCount(), 0);
    EXPECT_EQ(m_files.GetRequestData(a), nullptr);
    QZW::GetStaticFileManager()->WaitFileLoad(2);
    EXPECT_EQ(QZW::GetStaticFileManager()->ClearFileRequest(), 0);
}

TEST_F(EngineFileManager, MissingFileCompletesWithNullDataAndItsCallback) {
    CallbackLog log;
    const int id = m_files.AddRequest("missing.bin", 8, &CallbackLog::Record, &log);
    m_files.WaitFileLoad(10);
    EXPECT_TRUE(m_files.IsCompleteRequest(id));
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].data, nullptr);
}

}  // namespace

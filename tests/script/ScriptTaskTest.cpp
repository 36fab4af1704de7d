// The script host task in process: includes, debug keys, the VM's memory hooks and the
// host-exception path (the start-up cases run through the engine binary in ScriptHostTest).
#include "SquirrelTask.h"

#include "../support/FakeGameManager.h"
#include "../support/ScratchDir.h"
#include "ScriptArchive.h"
#include "ScriptTestSupport.h"

#include "QzMemoryManager.h"
#include "mox/Client.h"
#include "mox/DebugTrace.h"

#include <gtest/gtest.h>
#include <sqrat.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Collects the debug output.
void CaptureSink(void* user, const char* text, std::size_t length) {
    static_cast<std::string*>(user)->append(text, length);
}

class ScriptTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chdir(m_temp.Path().c_str()), 0);
        m_previousSink = mox::SetDebugSink(CaptureSink, &m_output);
        MemManInit();
    }

    void TearDown() override {
        m_task.reset();
        MemManShutdown();
        mox::SetDebugSink(m_previousSink.sink, m_previousSink.user);
    }

    // Packs text as the archive, then starts the task on it.
    void Start(const std::string& archiveText) {
        std::string archive;
        ASSERT_TRUE(Sample::PackScriptArchive(Sample::ArchivePassPhrase(), archiveText, archive));
        m_temp.Write("USRDIR/scripts/all.bnut.a", archive);
        m_task = std::make_unique<Sample::CSquirrelTask>(&m_gameManager, nullptr);
    }

    testsupport::ScratchDir m_temp;
    ScriptTest::FakeGameManager m_gameManager;
    std::string m_output;
    mox::DebugSinkBinding m_previousSink;
    std::unique_ptr<Sample::CSquirrelTask> m_task;
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(ScriptTaskTest, IncludeRunsEachFileOncePerVm) {
    m_temp.Write("USRDIR/scripts/counted.nut",
                 "::included <- (\"included\" in getroottable()) ? ::included + 1 : 1;\n"
                 "print(\"self include \" + SQ_Include(\"counted.nut\"));\n");
    Start(
        "print(\"first \" + SQ_Include(\"counted.nut\"));\n"
        "print(\"second \" + SQ_Include(\"counted.nut\"));\n"
        "print(\"missing \" + SQ_Include(\"absent.nut\"));\n"
        "print(\"escape \" + SQ_Include(\"../outside.nut\"));\n"
        "print(\"runs \" + ::included);\n");
    ASSERT_TRUE(m_task->IsScriptReady());
    EXPECT_EQ(Count(m_output, "self include 1\n"), 1u) << m_output;
    EXPECT_NE(m_output.find("first 1\nsecond 1\n"), std::string::npos) << m_output;
    EXPECT_NE(m_output.find("missing 1\n"), std::string::npos);
    EXPECT_NE(m_output.find("absent.nut Open."), std::string::npos) << m_output;
    EXPECT_NE(m_output.find("escape 1\n"), std::string::npos);
    EXPECT_NE(m_output.find("runs 1\n"), std::string::npos);

    EXPECT_TRUE(Sample::IncludeScript("counted.nut"));
    EXPECT_FALSE(Sample::IncludeScript("absent.nut"));
    EXPECT_FALSE(Sample::IncludeScript("../outside.nut"));
}

TEST_F(ScriptTaskTest, IncludeRefusesAFileLongerThanTheCap) {
    Start("function SQUpdate(step) {}\n");
    // A sparse file: its length is all that counts.
    for (const auto& [name, length] : {std::pair{"huge.nut", Sample::kMaxIncludeFileSize + 1},
                                       std::pair{"fits.nut", Sample::kMaxIncludeFileSize}}) {
        m_temp.Write(std::string("USRDIR/scripts/") + name, "");
        ASSERT_EQ(truncate((m_temp.Path() / "USRDIR/scripts" / name).c_str(), length), 0);
    }
    m_output.clear();
    EXPECT_FALSE(Sample::IncludeScript("huge.nut"));
    EXPECT_NE(m_output.find("SQ_Include: huge.nut is longer than 16777216 bytes: not loaded\n"),
              std::string::npos)
        << m_output;
    // A file of exactly the cap is read (all zero bytes: an empty text).
    EXPECT_TRUE(Sample::IncludeScript("fits.nut"));
}

TEST_F(ScriptTaskTest, UpdateCallsSQUpdateWithTheFrameStep) {
    Start("local n = 0;\nfunction SQUpdate(step) { n += 1; print(\"update \" + n + \" step \" + step); }\n");
    for (int i = 0; i < 3; ++i) m_task->Update();
    EXPECT_NE(m_output.find("update 1 step 1\nupdate 2 step 1\nupdate 3 step 1\n"), std::string::npos)
        << m_output;
}

TEST_F(ScriptTaskTest, LifetimeOfTheProcessWideState) {
    Start("function SQUpdate(step) {}\n");
    EXPECT_TRUE(g_MemManPoolsEnabled.load());
    EXPECT_EQ(Sample::g_pSquirrelTask, m_task.get());
    ASSERT_NE(Sample::g_IncludeMap, nullptr);
    EXPECT_TRUE(m_task->IsScriptReady());
    EXPECT_NE(m_task->GetVM(), nullptr);
    m_task.reset();
    EXPECT_EQ(Sample::g_pSquirrelTask, nullptr);
    EXPECT_EQ(Sample::g_IncludeMap, nullptr);
    EXPECT_FALSE(Sample::IncludeScript("any.nut"));
    EXPECT_NE(m_output.find("CSquirrelTask::~CSquirrelTaskSQ_UnBindCSqMaterial::UnBind"), std::string::npos)
        << m_output;
}

TEST(DebugKeys, HoldAndTrigger) {
    std::set<mox::Key> down = {mox::Key::PageDown};
    const auto isDown = [&down](mox::Key key) { return down.count(key) != 0; };
    Sample::ApplyDebugKeyWord(Sample::DebugKeyWord(isDown));
    down.insert(mox::Key::Home);
    Sample::ApplyDebugKeyWord(Sample::DebugKeyWord(isDown));
    EXPECT_EQ(Sample::g_DebugKeyHold, 0x0900);
    EXPECT_EQ(Sample::g_DebugKeyTrigger, 0x0100);

    down = {mox::Key::Left,   mox::Key::Right,      mox::Key::Up,  mox::Key::Down,
            mox::Key::Return, mox::Key::RightShift, mox::Key::End, mox::Key::PageUp};
    EXPECT_EQ(Sample::DebugKeyWord(isDown), 0x063F);
    down = {mox::Key::LeftShift};
    EXPECT_EQ(Sample::DebugKeyWord(isDown), 0x0020);
}

TEST(SquirrelMemory, ReallocKeepsTheCommonPrefix) {
    MemManInit();
    auto* block = static_cast<unsigned char*>(sq_vm_malloc(100));
    for (int i = 0; i < 100; ++i) block[i] = static_cast<unsigned char>(i);
    auto* shorter = static_cast<unsigned char*>(sq_vm_realloc(block, 100, 40));
    for (int i = 0; i < 40; ++i) ASSERT_EQ(shorter[i], i);
    auto* longer = static_cast<unsigned char*>(sq_vm_realloc(shorter, 40, 100));
    for (int i = 0; i < 40; ++i) ASSERT_EQ(longer[i], i);
    sq_vm_free(longer, 100);
    MemManShutdown();
}

// A native that throws during SQUpdate ends the process with the message and the call stack.
TEST_F(ScriptTaskTest, HostExceptionInUpdateAborts) {
    Start("function SQUpdate(step) { Thrower(); }\n");
    Sqrat::RootTable().Func("Thrower", []() { throw std::runtime_error("invalid string position"); });
    const auto frame = [this] {
        mox::SetDebugSink(nullptr, nullptr);
        m_task->Update();
    };
    EXPECT_DEATH(frame(), "Squirrel Error! invalid string position\n.*SQUpdate");
}

// The hostile-script table in process, where the natives find no managers and no game control:
// every frame returns, and the leak check at exit covers what the bindings allocate.
TEST_F(ScriptTaskTest, HostileCallsWithoutManagers) {
    Start(ScriptTest::HostileScript());
    ASSERT_TRUE(m_task->IsScriptReady());
    for (int frame = 0; frame < 60; ++frame) m_task->Update();
    for (const char* line : {"hostile done ", "hostile frame after 10\n"})
        EXPECT_NE(m_output.find(line), std::string::npos) << line;
    EXPECT_EQ(m_output.find("hostile: no instance"), std::string::npos);
}

// The script host through the engine binary: each case runs frames in its own folder with its own
// USRDIR/ and reads the debug output.
#include "ScriptArchive.h"
#include "ChildProcess.h"
#include "EngineFolder.h"
#include "Files.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kFrames = "6";

const char* const kCounter =
    "local n = 0;\n"
    "function SQUpdate(step) { n += 1; print(\"update \" + n + \" step \" + step); }\n";

struct Archive {
    std::string bytes;
    bool present = true;
};

// No archive file at all.
Archive Absent() {
    Archive archive;
    archive.present = false;
    return archive;
}

Archive Packed(const std::string& text, const std::string& passPhrase = Sample::ArchivePassPhrase()) {
    Archive archive;
    EXPECT_TRUE(Sample::PackScriptArchive(passPhrase, text, archive.bytes));
    return archive;
}

class ScriptHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "the engine needs an X display (run_tests.sh starts Xvfb)";
    }

    // Runs the engine for frames frames on the archive; returns its exit code and output.
    testsupport::ProcessResult RunEngine(const Archive& archive, const std::string& frames = kFrames) {
        m_temp.Write("USRDIR/scripts/.keep", "");
        if (archive.present) m_temp.Write("USRDIR/scripts/all.bnut.a", archive.bytes);
        return testsupport::RunProcess({QZ_ENGINE_BINARY},
                                       {m_temp.Path(),
                                        {{"QZ_STEAM_SHUTDOWN_AFTER", frames},
                                         {"XDG_RUNTIME_DIR", m_temp.Runtime()},
                                         {"SDL_AUDIODRIVER", "dummy"},
                                         {"SDL_VIDEODRIVER", "x11"},
                                         {"QZ_DIALOG_SCRIPT", "ok"},
                                         // The display stack leaves blocks behind at exit; the script
                                         // host's own leaks are checked by the in-process tests.
                                         {"ASAN_OPTIONS", "detect_leaks=0"}},
                                        {}});
    }

    // The engine's own data (sound banks, shaders, water normal map) from the demo data set; no scripts.
    testsupport::EngineFolder m_temp{QZ_DEMO_USRDIR};
};

bool Has(const std::string& output, const std::string& what) {
    return output.find(what) != std::string::npos;
}

}  // namespace

// Every archive that cannot start the scripts leaves the frames running without a call.
TEST_F(ScriptHostTest, ArchivesThatDoNotStartTheScripts) {
    Archive flipped = Packed(kCounter);
    flipped.bytes[0] = static_cast<char>(flipped.bytes[0] ^ 0x01);
    struct Case {
        const char* name;
        Archive archive;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"missing", Absent(), {"Failed File", "scripts/all.bnut.a Open."}},
        {"one flipped byte", flipped, {"scripts/all.bnut.a is damaged: the scripts are not started"}},
        {"wrong pass phrase",
         Packed(kCounter, "ABCDEFGHIJKLMNOPQRST"),
         {"scripts/all.bnut.a is damaged: the scripts are not started"}},
        {"compile error",
         Packed("function SQUpdate(step) { print(\"x\" \n"),
         {"scripts/all.bnut.a line = (", ": error"}},
        {"no SQUpdate", Packed("print(\"top level ran\");\n"), {"top level ran"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ProcessResult run = RunEngine(c.archive);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        for (const std::string& line : c.expected)
            EXPECT_TRUE(Has(run.output, line)) << line << "\n" << run.output;
        EXPECT_FALSE(Has(run.output, "update 1")) << run.output;
        EXPECT_FALSE(Has(run.output, "AN ERROR HAS OCCURED")) << run.output;
    }
}

// The packer's archive starts the game: SQUpdate runs every frame with the step 1.0.
TEST_F(ScriptHostTest, PackedArchiveCallsSQUpdateEveryFrame) {
    m_temp.Write("src/main.nut", kCounter);
    const testsupport::ProcessResult pack = testsupport::RunProcess(
        {QZ_SCRIPTPACK, m_temp.Path() + "/src", m_temp.Path() + "/USRDIR/scripts/all.bnut.a"});
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    const testsupport::ProcessResult run = RunEngine(Absent());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "script.Run()")) << run.output;
    EXPECT_TRUE(Has(run.output, "update 1 step 1\n")) << run.output;
    EXPECT_TRUE(Has(run.output, "update 3 step 1\n")) << run.output;
}

// A runtime error in SQUpdate is printed with the call stack, and the next frame calls it again.
TEST_F(ScriptHostTest, RuntimeErrorInSQUpdateDoesNotStopTheGame) {
    const testsupport::ProcessResult run =
        RunEngine(Packed("local n = 0;\nfunction SQUpdate(step) {\n  n += 1;\n  print(\"update \" + n);\n  "
                         "throw \"boom \" + n;\n}\n"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"update 1", "AN ERROR HAS OCCURED [boom 1]", "CALLSTACK",
                             "*FUNCTION [SQUpdate()]", "update 2", "AN ERROR HAS OCCURED [boom 2]"})
        EXPECT_TRUE(Has(run.output, line)) << line << "\n" << run.output;
}

// The demo data set as the build makes it runs: its frame counter comes from the included file.
TEST_F(ScriptHostTest, DemoRuns) {
    std::filesystem::copy(std::string(QZ_DEMO_USRDIR) + "/scripts", m_temp.Path() + "/USRDIR/scripts",
                          std::filesystem::copy_options::recursive);
    const testsupport::ProcessResult run = RunEngine(Absent());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "demo ver1.05 Feb 16 2016 on Win32\n")) << run.output;
    EXPECT_TRUE(Has(run.output, "demo frame 1\n")) << run.output;
    EXPECT_TRUE(Has(run.output, "demo frame 3\n")) << run.output;
}

// Natives whose subsystems stand answer from the engine: texture cache, files, auto-save, window.
TEST_F(ScriptHostTest, NativesReachTheEngine) {
    const testsupport::ProcessResult run = RunEngine(
        Packed("local water = \"images/model/water/normal01.dds\";\n"
               "print(\"texture \" + (SQ_LoadTexture(water) >= 0));\n"
               "print(\"cached async \" + SQ_LoadTextureAsync(water));\n"
               "print(\"no request \" + SQ_GetTextureFromRequestId(123456));\n"
               "print(\"missing texture \" + SQ_LoadTexture(\"images/none.dds\"));\n"
               "print(\"exists \" + SQ_ExistsFile(\"scripts/all.bnut.a\") + \" \" + "
               "SQ_ExistsFile(\"scripts/none\"));\n"
               "print(\"saved \" + SQ_SaveString(\"SAVEDATA/note.txt\", \"hello\"));\n"
               // Names that could leave the data folder are refused; a backslash separates folders; the
               // text ends at its first zero byte.
               "print(\"refused \" + SQ_SaveString(\"../escape.txt\", \"x\") + SQ_SaveString(\"" +
               m_temp.Path() + "/absolute.txt" +
               "\", \"x\") + SQ_SaveString(\"SAVEDATA/a\\x00/../../escape.txt\", \"x\") + "
               "SQ_ExistsFile(\"../USRDIR/scripts/all.bnut.a\") + SQ_ExistsFile(\"scripts\\x00\"));\n"
               "print(\"backslash \" + SQ_SaveString(\"SAVEDATA\\\\back.txt\", \"b\\x00c\"));\n"
               // The boot has written the save file of this first run, so the scripts' load succeeds.
               "SQ_AutoSaveStartLoad();\n"
               "print(\"load error \" + SQ_AutoSaveIsError() + \" complete \" + SQ_AutoSaveIsComplete());\n"
               "SQ_Resolution(6);\n"
               "SQ_ReleaseTexture(water);\n"
               "print(\"natives done\");\n"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"texture true\n", "cached async -1\n", "no request -1\n", "missing texture -1\n",
                             "exists true false\n", "saved true\n", "refused falsefalsefalsefalsefalse\n",
                             "backslash true\n", "load error false complete true\n",
                             "SQ_ReleaseTexture images/model/water/normal01.dds\n", "natives done\n"})
        EXPECT_TRUE(Has(run.output, line)) << line << "\n" << run.output;
    EXPECT_EQ(testsupport::ReadFile(m_temp.Path() + "/USRDIR/SAVEDATA/note.txt"), "hello");
    EXPECT_EQ(testsupport::ReadFile(m_temp.Path() + "/USRDIR/SAVEDATA/back.txt"), "b");
    for (const char* escaped : {"escape.txt", "absolute.txt", "USRDIR/escape.txt"})
        EXPECT_FALSE(std::filesystem::exists(m_temp.Path() + "/" + escaped)) << escaped;
}

// Every native the engine bound, called with wrong types, null objects, NaN, infinities, negative
// and extreme numbers and hostile texts (tests/script/hostile/hostile.nut): script errors come
// back, the process neither crashes nor trips a sanitizer, and frames go on being drawn after it.
TEST_F(ScriptHostTest, HostileCallsOfEveryNativeLeaveTheFramesRunning) {
    const testsupport::ProcessResult run = RunEngine(Packed(ScriptTest::HostileScript()), "60");
    // The end of the output says where a run stopped (the whole output is megabytes).
    const std::string tail = run.output.substr(run.output.size() > 20000 ? run.output.size() - 20000 : 0);
    EXPECT_EQ(run.exitCode, 0) << tail;
    for (const char* line : {"hostile targets ", "hostile done ", "hostile frame after 10\n"})
        EXPECT_TRUE(Has(run.output, line)) << line << "\n" << tail;
    for (const char* fault : {"runtime error:", "AddressSanitizer", "ABORT!!", "hostile: no instance"})
        EXPECT_FALSE(Has(run.output, fault)) << fault << "\n" << tail;
    EXPECT_FALSE(std::filesystem::exists(m_temp.Path() + "/hostile-escape"));
}

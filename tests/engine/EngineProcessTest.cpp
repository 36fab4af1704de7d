// The engine binary under the test's X server: start-up, run log, frames, the ways it closes, the
// single-instance guard and the OpenGL refusal.
#include "EngineProcess.h"
#include "Files.h"
#include "SaveData.h"
#include "XWindowDriver.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <iostream>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ReadFile;
using Environment = std::map<std::string, std::string>;

Environment BaseEnvironment(const EngineFolder& folder) {
    // No online account: the offline service, whatever the machine's user has configured.
    return Environment{{"XDG_RUNTIME_DIR", folder.Runtime()},
                       {"XDG_CONFIG_HOME", folder.Runtime() + "/config"},
                       {"SDL_AUDIODRIVER", "dummy"},
                       {"SDL_VIDEODRIVER", "x11"},
                       {"QZ_DIALOG_SCRIPT", "ok"},
                       {"QZ_FRAME_TRACE", "1"},
                       {"MESA_GL_VERSION_OVERRIDE", ""},
                       // Mesa's drawing into the window leaves two blocks that LeakSanitizer reports at exit;
                       // the engine's own leaks are checked by the tests that run its code in process.
                       {"ASAN_OPTIONS", "detect_leaks=0"}};
}

std::vector<std::string> LogFiles(const EngineFolder& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir((folder.Path() + "/logs").c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(dir);
    return names;
}

// True when text matches the pattern, where '#' stands for any digit and every other character for itself.
bool MatchesDigits(const std::string& text, const std::string& pattern) {
    if (text.size() != pattern.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '#' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

class EngineProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_x.IsOpen()) << "no X display (DISPLAY is set by run_tests.sh)"; }

    // Starts an engine and waits until it runs frames; the window is returned through window.
    void StartRunning(EngineProcess& engine, unsigned long& window) {
        ASSERT_TRUE(engine.WaitForOutput("frame 30 ")) << engine.Output();
        window = WaitForWindow(m_x, engine);
        ASSERT_NE(window, 0u);
    }

    XWindowDriver m_x;
};

TEST_F(EngineProcessTest, BootsItsTasksRunsFramesWritesItsLogAndClosesWithTheWindow) {
    EngineFolder folder;
    EngineProcess engine(folder.Path(), BaseEnvironment(folder));
    unsigned long window = 0;
    StartRunning(engine, window);
    EXPECT_NE(engine.Output().find("tasks: CDbgTaskInfoTask, CQzDrawFlipTask, CQzDrawTask, CGameDrawTask, "
                                   "CSquirrelTask, CGameP2PNetowrkSender, CGameP2PNetworkReceiver\n"),
              std::string::npos);
    ASSERT_TRUE(engine.WaitForOutput("frame 90 ")) << engine.Output();
    const std::string output = engine.Output();
    const size_t fps = output.find("frame 90 fps ");
    ASSERT_NE(fps, std::string::npos);
    EXPECT_GT(std::atoi(output.c_str() + fps + 13), 0) << output;

    const std::vector<std::string> logs = LogFiles(folder);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(MatchesDigits(logs[0], "#################.log")) << logs[0];
    const std::string log = ReadFile(folder.Path() + "/logs/" + logs[0]);
    const std::string message = " --- OpenGL[Version   ] : ";
    const size_t at = log.find(message);
    ASSERT_NE(at, std::string::npos) << log;
    ASSERT_GE(at, 23u);
    EXPECT_TRUE(MatchesDigits(log.substr(at - 23, 23), "####/##/## ##:##:##.###")) << log;
    EXPECT_TRUE(at == 23 || log[at - 24] == '\n') << log;
    const size_t end = log.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_GT(end, at + message.size());
    EXPECT_EQ(log.compare(end, 3, "\n\r\n"), 0) << log;

    m_x.RequestClose(window);
    EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
}

TEST_F(EngineProcessTest, EscapeClosesOnlyOnceTheScriptsAllowIt) {
    EngineFolder folder;
    {
        EngineProcess engine(folder.Path(), BaseEnvironment(folder));
        unsigned long window = 0;
        StartRunning(engine, window);
        m_x.PressEscape(window);
        ASSERT_TRUE(engine.WaitForOutput("frame 120 ")) << "Escape closed the game before it was enabled";
        m_x.RequestClose(window);
        EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
    }
    ASSERT_TRUE(folder.WriteScriptArchive("SQ_EscControl(true);\nfunction SQUpdate(step) {}\n"));
    EngineProcess engine(folder.Path(), BaseEnvironment(folder));
    unsigned long window = 0;
    StartRunning(engine, window);
    m_x.PressEscape(window);
    EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
}

// The debug keys reach the scripts from the window's keyboard. Other tests' windows on the display
// can take the focus, which releases every key, so a press that is lost that way is made again.
TEST_F(EngineProcessTest, DebugKeysReachTheScripts) {
    EngineFolder folder;
    ASSERT_TRUE(folder.WriteScriptArchive(
        "g_last <- 0;\n"
        "function SQUpdate(step) {\n"
        "    local held = SQ_GetDebugButton(0, 1);\n"
        "    local fresh = SQ_GetDebugButton(0, 0);\n"
        "    if (held != g_last) print(\"debug keys \" + held + \" new \" + fresh);\n"
        "    g_last = held;\n"
        "}\n"));
    EngineProcess engine(folder.Path(), BaseEnvironment(folder));
    unsigned long window = 0;
    StartRunning(engine, window);
    const std::string held = "debug keys 288 new 288\n";  // Home 0x0100 and Shift 0x0020
    bool seen = false;
    for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
        m_x.HoldKey(window, XK_Home);
        m_x.HoldKey(window, XK_Shift_L);
        seen = engine.WaitForOutput(held, std::chrono::seconds(5));
        m_x.ReleaseKey(window, XK_Shift_L);
        m_x.ReleaseKey(window, XK_Home);
    }
    ASSERT_TRUE(seen) << engine.Output();
    EXPECT_TRUE(
        engine.WaitForOutput("debug keys 0 new 0\n", std::chrono::minutes(1), engine.Output().find(held)))
        << engine.Output();
    m_x.RequestClose(window);
    EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
}

// The boot sizes the window from the save file and writes the file back only when it loaded or was
// missing; a file it cannot load stays as it is.
TEST_F(EngineProcessTest, BootTakesTheWindowSizeFromTheSaveFileAndKeepsAFileItCannotRead) {
    Sample::SaveData small;
    small.Resolution = 4;
    small.Seal();
    const Sample::SaveImage smallBytes = small.ToBytes();
    const std::string junk(100, 'j');
    struct Case {
        const char* name;
        std::string file;  // empty: no save file
        int width, height;
        bool keptAsItWas;
    };
    const std::vector<Case> cases = {
        {"no file", "", 1280, 720, false},
        {"800x600", std::string(smallBytes.begin(), smallBytes.end()), 800, 600, true},
        {"damaged", junk, 1280, 720, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFolder folder;
        const std::string save = folder.Path() + "/USRDIR/SAVEDATA/SAVE00.BIN";
        if (!c.file.empty()) {
            std::ofstream(save, std::ios::binary) << c.file;
        }
        EngineProcess engine(folder.Path(), BaseEnvironment(folder));
        unsigned long window = 0;
        StartRunning(engine, window);
        int width = 0, height = 0;
        EXPECT_TRUE(m_x.GetSize(window, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        m_x.RequestClose(window);
        EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
        const std::string after = ReadFile(save);
        if (c.keptAsItWas) {
            EXPECT_EQ(after, c.file);
        } else {
            ASSERT_EQ(after.size(), Sample::kSaveDataSize);
            EXPECT_EQ(after.substr(0, 4), std::string("\x04\x00\x9C\x32", 4));
        }
    }
}

TEST_F(EngineProcessTest, SecondInstanceIsRefusedWhileTheFirstRuns) {
    EngineFolder first;
    EngineFolder second;
    EngineProcess running(first.Path(), BaseEnvironment(first));
    unsigned long window = 0;
    StartRunning(running, window);

    Environment sameUser = BaseEnvironment(second);
    sameUser["XDG_RUNTIME_DIR"] = first.Runtime();
    EngineProcess refused(second.Path(), sameUser);
    EXPECT_EQ(refused.WaitForExit(), 255) << refused.Output();
    const std::vector<std::string> logs = LogFiles(second);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(ReadFile(second.Path() + "/logs/" + logs[0]), "");
    EXPECT_EQ(m_x.FindWindow(refused.Pid()), 0u);

    EXPECT_TRUE(running.IsRunning());
    m_x.RequestClose(window);
    EXPECT_EQ(running.WaitForExit(), 0) << running.Output();
}

TEST_F(EngineProcessTest, InstancesWithTheirOwnRuntimeFoldersRunSideBySide) {
    EngineFolder first;
    EngineFolder second;
    EngineProcess a(first.Path(), BaseEnvironment(first));
    EngineProcess b(second.Path(), BaseEnvironment(second));
    unsigned long windowA = 0;
    unsigned long windowB = 0;
    StartRunning(a, windowA);
    StartRunning(b, windowB);
    EXPECT_NE(windowA, windowB);
    m_x.RequestClose(windowA);
    m_x.RequestClose(windowB);
    EXPECT_EQ(a.WaitForExit(), 0) << a.Output();
    EXPECT_EQ(b.WaitForExit(), 0) << b.Output();
}

TEST_F(EngineProcessTest, OldOpenGLIsTurnedAwayWithTheMessage) {
    EngineFolder folder;
    Environment environment = BaseEnvironment(folder);
    environment["MESA_GL_VERSION_OVERRIDE"] = "1.5";
    EngineProcess engine(folder.Path(), environment);
    EXPECT_EQ(engine.WaitForExit(), 255) << engine.Output();
    EXPECT_NE(
        engine.Output().find("MessageBox [Error] This game requires graphic board with compatability with "
                             "OpenGL ver2.0 and above.\n"),
        std::string::npos)
        << engine.Output();
    EXPECT_EQ(engine.Output().find("frame "), std::string::npos);
}

// A termination request from the system takes the window's close path.
TEST_F(EngineProcessTest, TerminationSignalClosesTheGameCleanly) {
    EngineFolder folder;
    EngineProcess engine(folder.Path(), BaseEnvironment(folder));
    unsigned long window = 0;
    StartRunning(engine, window);
    ASSERT_EQ(kill(engine.Pid(), SIGTERM), 0);
    EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
}

// Steam reports its shutdown inside a frame; the game closes after that frame, cleanly.
TEST_F(EngineProcessTest, SteamShutdownClosesTheGameAfterTheFrame) {
    EngineFolder folder;
    Environment environment = BaseEnvironment(folder);
    environment["QZ_STEAM_SHUTDOWN_AFTER"] = "40";
    EngineProcess engine(folder.Path(), environment);
    EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
    EXPECT_NE(engine.Output().find("frame 30 "), std::string::npos);
}

// Hostile set-ups of the working folder and the session: the game still starts and says what it
// could not use.

// An archive too long for any script text is refused unread, as a damaged one; the game runs on.
TEST_F(EngineProcessTest, ArchiveLongerThanAnyScriptTextIsRefusedUnread) {
    EngineFolder folder;
    const std::string archive = folder.Path() + "/USRDIR/scripts/all.bnut.a";
    std::filesystem::create_directories(folder.Path() + "/USRDIR/scripts");
    std::ofstream(archive, std::ios::binary).close();
    ASSERT_EQ(truncate(archive.c_str(), 200 << 20), 0);  // sparse: nothing is written
    EngineProcess engine(folder.Path(), BaseEnvironment(folder));
    unsigned long window = 0;
    StartRunning(engine, window);
    EXPECT_NE(engine.Output().find("scripts/all.bnut.a is damaged: the scripts are not started\n"),
              std::string::npos)
        << engine.Output();
    m_x.RequestClose(window);
    EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
}

// A logs folder the engine cannot write in leaves the run without a log file; it says so once.
TEST_F(EngineProcessTest, UnwritableLogFolderIsReportedOnceAndTheGameRuns) {
    struct Case {
        const char* name;
        bool logsIsAFile;  // else a read-only logs folder
    };
    for (const Case& c : {Case{"logs is a file", true}, Case{"logs is read-only", false}}) {
        SCOPED_TRACE(c.name);
        EngineFolder folder;
        const std::string logs = folder.Path() + "/logs";
        std::vector<EngineMount> mounts;
        if (c.logsIsAFile) {
            std::filesystem::remove(logs);
            std::ofstream(logs) << "not a folder";
        } else if (testsupport::MountNamespacesAvailable()) {
            mounts.push_back({logs, logs, true});
        } else {
            std::cout << "not run here: a read-only logs folder needs a private mount namespace\n";
            continue;
        }
        EngineProcess engine(folder.Path(), BaseEnvironment(folder), mounts);
        unsigned long window = 0;
        StartRunning(engine, window);
        m_x.RequestClose(window);
        EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output();
        const std::string output = engine.Output();
        const std::string report = "Cannot open the log file logs/";
        const size_t at = output.find(report);
        EXPECT_NE(at, std::string::npos) << output;
        EXPECT_EQ(output.find(report, at + 1), std::string::npos) << output;
        EXPECT_TRUE(LogFiles(folder).empty());
    }
}

// XDG_RUNTIME_DIR unset, naming a missing folder or a file: the lock lives in the private folder
// /tmp/tobimaru-<uid>, so a second engine is refused. Each case gets a /tmp of its own.
TEST_F(EngineProcessTest, RuntimeFolderFallsBackToThePrivateTmpFolder) {
    // Each engine gets a /tmp of its own, so the verdict never depends on the machine's /tmp.
    if (!testsupport::MountNamespacesAvailable())
        GTEST_SKIP() << "a private /tmp needs a private mount namespace, which this machine refuses";
    struct Case {
        const char* name;
        const char* runtime;  // "" unsets the variable
    };
    const std::vector<Case> cases = {
        {"unset", ""},
        {"missing folder", "/tmp/no-such-folder"},
        {"a file", "/tmp/runtime-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFolder first;
        EngineFolder second;
        const std::string tmp = first.Path() + "/tmp";
        std::filesystem::create_directories(tmp);
        std::ofstream(tmp + "/runtime-file") << "not a folder";
        const std::vector<EngineMount> privateTmp = {{tmp, "/tmp", false}};

        Environment environment = BaseEnvironment(first);
        environment["XDG_RUNTIME_DIR"] = c.runtime;
        EngineProcess running(first.Path(), environment, privateTmp);
        unsigned long window = 0;
        StartRunning(running, window);
        EngineProcess refused(second.Path(), environment, privateTmp);
        EXPECT_EQ(refused.WaitForExit(), 255) << refused.Output();

        const std::string folder = tmp + "/tobimaru-" + std::to_string(getuid());
        struct stat st {};
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_EQ(lstat((folder + "/Tobimaru dual boot prevention..lock").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        m_x.RequestClose(window);
        EXPECT_EQ(running.WaitForExit(), 0) << running.Output();
    }
}

}  // namespace

// The sound manager's start-up failure ends the boot with a message, not a crash or a wait.
TEST_F(EngineProcessTest, AnAudioDeviceThatCannotStartEndsWithTheMessage) {
    const struct {
        const char* what;
        const char* driver;
        bool removeBanks;
    } cases[] = {{"no sound files", "dummy", true}, {"no audio output", "no-such-driver", false}};
    for (const auto& c : cases) {
        EngineFolder folder;
        if (c.removeBanks) std::filesystem::remove_all(folder.Path() + "/USRDIR/sound");
        Environment environment = BaseEnvironment(folder);
        environment["SDL_AUDIODRIVER"] = c.driver;
        EngineProcess engine(folder.Path(), environment);
        EXPECT_EQ(engine.WaitForExit(), 255) << c.what << "\n" << engine.Output();
        EXPECT_NE(engine.Output().find("MessageBox [Error] The sound device could not be started.\n"),
                  std::string::npos)
            << c.what << "\n"
            << engine.Output();
        EXPECT_EQ(engine.Output().find("frame "), std::string::npos) << c.what;
    }
}

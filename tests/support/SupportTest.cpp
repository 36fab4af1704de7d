// The shared helpers themselves: what a child process gets (arguments as given, environment,
// folder, no terminal input), how its end is reported, and folders that always go away.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ChildProcess.h"
#include "EngineFolder.h"
#include "ScratchDir.h"

namespace {

using testsupport::ProcessOptions;
using testsupport::RunProcess;

// No shell stands in between, so $HOME and ;exit 9 come out literally. printf repeats its format
// for each argument, which makes the empty last one show as the final bare bar.
TEST(ChildProcess, ArgumentsReachTheProgramAsGiven) {
    const testsupport::ProcessResult run =
        RunProcess({"/usr/bin/printf", "%s|", "a b", "'quoted'", "$HOME", ";exit 9", ""});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "a b|'quoted'|$HOME|;exit 9||");
}

TEST(ChildProcess, EnvironmentFolderAndInput) {
    testsupport::ScratchDir dir;
    // Set in the test's own environment, where a child would inherit it, so its absence from the
    // output shows that the options took it out.
    setenv("QZ_SUPPORT_TEST_GONE", "still here", 1);
    const testsupport::ProcessResult env =
        RunProcess({"/usr/bin/env"}, ProcessOptions{"",
                                                    {{"QZ_SUPPORT_TEST_SET", "x y"},
                                                     {"QZ_SUPPORT_TEST_GONE", ""},
                                                     {"ASAN_OPTIONS", "detect_leaks=0"}},
                                                    {}});
    unsetenv("QZ_SUPPORT_TEST_GONE");
    // The newline put in front lets the search match a whole line even when the variable is the
    // first one printed.
    EXPECT_NE(("\n" + env.output).find("\nQZ_SUPPORT_TEST_SET=x y\n"), std::string::npos) << env.output;
    EXPECT_EQ(env.output.find("QZ_SUPPORT_TEST_GONE"), std::string::npos) << env.output;
    EXPECT_NE(env.output.find("LSAN_OPTIONS=suppressions="), std::string::npos) << env.output;
    // The tests' sanitizer defaults come first; the child's own options follow and win.
    EXPECT_NE(("\n" + env.output).find("\nASAN_OPTIONS=" QZ_TEST_ASAN_DEFAULTS ":detect_leaks=0\n"),
              std::string::npos)
        << env.output;

    // The temporary folder may be reached through a link, while pwd reports the resolved path, so
    // the expected value is resolved too.
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    EXPECT_EQ(RunProcess({"/bin/pwd"}, ProcessOptions{dir.Path().string(), {}, {}}).output, real + "\n");
    // Standard input is empty, never the test's terminal.
    EXPECT_EQ(RunProcess({"/bin/cat"}).output, "");
}

// A death by signal is reported as 128 plus its number, so SIGTERM (15) gives 143, and a program
// that cannot be executed gives 127. In the signal case $$ is the shell's own id, so the child
// itself dies.
TEST(ChildProcess, HowTheChildEnded) {
    const struct {
        const char* name;
        std::vector<std::string> argv;
        int exitCode;
    } cases[] = {
        {"exit code", {"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, 3},
        {"signal", {"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
        {"missing program", {"/nonexistent/program"}, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunProcess(c.argv).exitCode, c.exitCode);
    }
    // Both streams land in one output, in the order they were written.
    EXPECT_EQ(RunProcess({"/bin/sh", "-c", "echo out; echo err >&2"}).output, "out\nerr\n");
}

TEST(ChildProcess, OutputWhileRunningAndKilledWhenDropped) {
    // Declared outside the block because the id is still needed once the child object is gone.
    // Signal 0 only probes, and it would still succeed for a killed child that nobody had waited
    // for.
    pid_t pid = 0;
    {
        // exec turns the shell into sleep under the same id, so killing that id leaves no sleep
        // behind.
        testsupport::ChildProcess child({"/bin/sh", "-c", "echo ready; exec sleep 60"});
        pid = child.Pid();
        ASSERT_TRUE(child.WaitForOutput("ready\n", std::chrono::seconds(30))) << child.Output();
        EXPECT_TRUE(child.IsRunning());
        // The child is still asleep here, so the wait has to give up by its own time limit.
        EXPECT_FALSE(child.WaitForOutput("never", std::chrono::milliseconds(50)));
    }
    // Killed and reaped: no such process any more.
    EXPECT_NE(kill(pid, 0), 0);
}

// A read-only mount holds for the child alone; the test's own view of the folder is unchanged.
TEST(ChildProcess, MountsAreTheChildsOwn) {
    testsupport::ScratchDir dir;
    const std::string folder = dir.Path().string();
    dir.Write("logs/.keep", "");
    // The folder is mounted onto itself, so the child sees the same contents but cannot write to
    // them.
    const std::vector<testsupport::Mount> readOnlyLogs = {{folder + "/logs", folder + "/logs", true}};
    const testsupport::ProcessResult write =
        RunProcess({"/bin/sh", "-c", "echo x > logs/written"}, ProcessOptions{folder, {}, readOnlyLogs});
    EXPECT_NE(write.exitCode, 0) << write.output;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "logs/written"));
    // Write throws when it fails, so this call is itself the check that the test can still write
    // there.
    dir.Write("logs/written", "by the test");

    const testsupport::ProcessResult missing =
        RunProcess({"/bin/true"}, ProcessOptions{folder, {}, {{folder + "/none", folder + "/logs", false}}});
    // 126 marks a failed preparation, here a mount whose source does not exist, and stays distinct
    // from the 127 of a missing program.
    EXPECT_EQ(missing.exitCode, 126);
    EXPECT_NE(missing.output.find("the mounts of the child cannot be made: "), std::string::npos)
        << missing.output;
}

TEST(ScratchDir, GoesAwayWithWhatATestLeftInIt) {
    std::filesystem::path path;
    {
        testsupport::ScratchDir dir;
        path = dir.Path();
        dir.Write("a/b/c.txt", "x");
        ASSERT_EQ(chmod((path / "a/b").c_str(), 0), 0);
        // Mode 0 keeps b from being listed and 0500 on a keeps b from being removed, so for a user
        // other than root a plain remove_all would leave both behind.
        ASSERT_EQ(chmod((path / "a").c_str(), 0500), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(EngineFolder, HoldsWhatTheRendererNeedsAndGoesAway) {
    std::string path;
    {
        testsupport::EngineFolder folder;
        path = folder.Path();
        for (const char* file : {"USRDIR/shaders/vs_basicSprite.glsl",
                                 "USRDIR/images/model/water/normal01.dds", "USRDIR/SAVEDATA", "logs"}) {
            EXPECT_TRUE(std::filesystem::exists(path + "/" + file)) << file;
        }
        struct stat runtime = {};
        ASSERT_EQ(stat(folder.Runtime().c_str(), &runtime), 0);
        // The mask drops the file type bits, leaving the permissions: the owner alone may enter.
        EXPECT_EQ(runtime.st_mode & 0777, 0700u);
        // A second folder made inside the first. It is destroyed before the outer one, as locals
        // go in reverse order.
        testsupport::EngineFolder inner({}, path);
        EXPECT_EQ(std::filesystem::path(inner.Path()).parent_path(), path);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

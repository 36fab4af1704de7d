// The engine with an account file: it logs on and runs, and each start-up failure ends the engine
// with its message; the password is in no log file and no output of any run.
#include "../engine/EngineProcess.h"
#include "OnlineTestSupport.h"
#include "AliceServerSuite.h"
#include "ProsodyServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A named array of static storage, since a string literal cannot itself be a template argument.
constexpr char kPassword[] = "Engine-Pa55-alice";

class OnlineEngineTest : public onlinetest::AliceServerSuite<kPassword> {
protected:
    // Runs the engine in folder with the account (in the folder's own configuration home).
    static int Run(const EngineFolder& folder, const onlinetest::AccountFields& fields, mode_t mode,
                   std::string& output, const std::string& shutdownAfter = "") {
        const std::string config = folder.Runtime() + "/config";
        std::filesystem::create_directories(config + "/tobimaru");
        const std::string path = config + "/tobimaru/online.conf";
        // The temporary stream closes at the end of this statement, so the whole account is on
        // disk before the mode is set and the engine starts.
        std::ofstream(path) << onlinetest::AccountText(fields);
        // Set explicitly because the mode of a newly created file depends on the umask; the 0644
        // case needs exactly that mode.
        chmod(path.c_str(), mode);
        EngineProcess engine(folder.Path(), {{"XDG_RUNTIME_DIR", folder.Runtime()},
                                             {"XDG_CONFIG_HOME", config},
                                             {"SDL_AUDIODRIVER", "dummy"},
                                             {"SDL_VIDEODRIVER", "x11"},
                                             {"QZ_DIALOG_SCRIPT", "ok"},
                                             {"QZ_STEAM_SHUTDOWN_AFTER", shutdownAfter},
                                             {"ASAN_OPTIONS", "detect_leaks=0"}});
        // Waiting first means the output is read only once the engine has ended, so a search for
        // an absent password covers the whole run.
        const int code = engine.WaitForExit();
        output = engine.Output();
        return code;
    }

    // Joins the files in whatever order the directory yields them, so callers may only search the
    // text for substrings. Call it after Run: the iterator throws when the folder has no logs
    // directory.
    static std::string Logs(const EngineFolder& folder) {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "/logs")) {
            text += onlinetest::ReadAll(entry.path().string());
        }
        return text;
    }
};

TEST_F(OnlineEngineTest, WithAGoodAccountTheEngineLogsOnAndRuns) {
    EngineFolder folder;
    std::string output;
    EXPECT_EQ(Run(folder, Alice(), 0600, output, "40"), 0) << output;
    EXPECT_EQ(output.find(kPassword), std::string::npos);
    EXPECT_EQ(Logs(folder).find(kPassword), std::string::npos);
}

TEST_F(OnlineEngineTest, EachStartUpFailureEndsTheEngineWithItsMessage) {
    struct Case {
        const char* name;
        mode_t mode;
        // Changes a good account in one respect; a plain function pointer suffices because the
        // lambdas capture nothing. The port of the second case is thus picked when that case runs,
        // not when the table is built.
        void (*spoil)(onlinetest::AccountFields&);
        const char* texts[2];
    };
    const Case cases[] = {
        {"account file readable by others",
         0644,
         [](onlinetest::AccountFields&) {},
         {"mode must be 0600", "Failed initializing Steam."}},
        {"no server",
         0600,
         [](onlinetest::AccountFields& f) { f.port = testsupport::FreePort(); },
         {"No connection to 127.0.0.1", "Failed initializing Steam."}},
        {"wrong password",
         0600,
         [](onlinetest::AccountFields& f) { f.password = "Wrong-Pa55-alice"; },
         {"refused the log-on of alice@localhost", "Not logged into Steam."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps earlier logs out: the first two cases share their
        // second message, so a leftover log could satisfy the later one.
        EngineFolder folder;
        onlinetest::AccountFields fields = Alice();
        c.spoil(fields);
        std::string output;
        EXPECT_EQ(Run(folder, fields, c.mode, output), 255) << output;
        const std::string logs = Logs(folder);
        for (const char* text : c.texts) {
            EXPECT_NE(output.find(text), std::string::npos) << output;
            EXPECT_NE(logs.find(text), std::string::npos) << logs;
        }
        // Both passwords are looked for in every case. In the third, the account file holds only
        // the wrong one, so the first check alone would miss a leak there.
        for (const std::string& text : {output, logs}) {
            EXPECT_EQ(text.find(kPassword), std::string::npos);
            EXPECT_EQ(text.find("Wrong-Pa55-alice"), std::string::npos);
        }
    }
}

}  // namespace

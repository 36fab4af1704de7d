// The online demo's script in two engine processes on a private prosody: one creates the room, the
// other searches for it and joins, both play the lockstep match and log the same hash at every frame.
#include "../engine/EngineProcess.h"
#include "OnlineTestSupport.h"
#include "ProsodyServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 300;

std::string SourceFile(const std::string& relative) {
    return onlinetest::ReadAll(std::string(QZ_TEST_SOURCE_DIR) + "/" + relative);
}

// One engine of the demo: its folder with the demo's scripts, its role and its account.
struct DemoEngine {
    EngineFolder folder;
    std::unique_ptr<EngineProcess> process;

    DemoEngine(const testsupport::ProsodyServer& server, const std::string& user, const char* role) {
        folder.Write("USRDIR/scripts/lockstep/lockstep_game.nut",
                     SourceFile("demo/lockstep/lockstep_game.nut"));
        folder.Write("USRDIR/scripts/online_role.nut", std::string("::OnlineRole <- \"") + role +
                                                           "\";\n::OnlineFrames <- " +
                                                           std::to_string(kFrames) + ";\n");
        EXPECT_TRUE(folder.WriteScriptArchive(SourceFile("demo/lockstep/online/00_main.nut")));
        onlinetest::AccountFields fields;
        fields.port = server.Port();
        fields.account = user + "@localhost";
        fields.password = user + "-Demo-Pa55";
        fields.udpPort = testsupport::FreePort(SOCK_DGRAM);
        fields.caFile = server.CaFile();
        const std::string config = folder.Runtime() + "/config";
        folder.Write("runtime/config/tobimaru/online.conf", onlinetest::AccountText(fields));
        chmod((config + "/tobimaru/online.conf").c_str(), 0600);
        process = std::make_unique<EngineProcess>(
            folder.Path(), std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", folder.Runtime()},
                                                              {"XDG_CONFIG_HOME", config},
                                                              {"SDL_AUDIODRIVER", "dummy"},
                                                              {"SDL_VIDEODRIVER", "x11"},
                                                              {"QZ_DIALOG_SCRIPT", "ok"},
                                                              {"QZ_STEAM_SHUTDOWN_AFTER", ""},
                                                              {"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    // Stops the engine; its debug output.
    std::string Stop() {
        kill(process->Pid(), SIGTERM);
        process->WaitForExit();
        return process->Output();
    }
};

// The "lockstep <frame> <hash>" lines of output, the first kFrames.
std::vector<std::string> HashLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line) && lines.size() < std::size_t(kFrames)) {
        if (line.rfind("lockstep ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

TEST(OnlineDemo, TwoEnginesMeetInARoomAndLogTheSameHashAtEveryFrame) {
    testsupport::ProsodyServer server;
    server.AddUser("alice", "alice-Demo-Pa55");
    server.AddUser("bob", "bob-Demo-Pa55");
    DemoEngine alice(server, "alice", "create");
    DemoEngine bob(server, "bob", "join");
    const bool aliceDone = alice.process->WaitForOutput("online done", std::chrono::minutes(3));
    const bool bobDone = bob.process->WaitForOutput("online done", std::chrono::minutes(3));
    const std::string aliceOutput = alice.Stop();
    const std::string bobOutput = bob.Stop();
    ASSERT_TRUE(aliceDone && bobDone) << "alice:\n" << aliceOutput << "\nbob:\n" << bobOutput;
    EXPECT_NE(aliceOutput.find("online start as side 0"), std::string::npos) << aliceOutput;
    EXPECT_NE(bobOutput.find("online found lockstep demo of alice"), std::string::npos) << bobOutput;
    EXPECT_NE(bobOutput.find("online start as side 1"), std::string::npos) << bobOutput;
    const std::vector<std::string> aliceLines = HashLines(aliceOutput);
    const std::vector<std::string> bobLines = HashLines(bobOutput);
    ASSERT_EQ(aliceLines.size(), std::size_t(kFrames));
    for (int frame = 0; frame < kFrames; ++frame) {
        const std::string prefix = "lockstep " + std::to_string(frame) + " ";
        ASSERT_EQ(aliceLines[frame].rfind(prefix, 0), 0u)
            << "frames in order, each once: " << aliceLines[frame];
        ASSERT_EQ(aliceLines[frame], bobLines.at(frame));
    }
}

}  // namespace

// One engine of the online demo for the tests: a folder with the demo's scripts, its role, its
// frame count, the room's member count and its account on a prosody, and the
// "lockstep <frame> <hash>" lines it logs.
#pragma once

#include "../engine/EngineProcess.h"
#include "EngineAccount.h"
#include "OnlineTestSupport.h"
#include "ProsodyServer.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace onlinetest {

inline std::string DemoSourceFile(const std::string& relative) {
    return ReadAll(std::string(QZ_TEST_SOURCE_DIR) + "/" + relative);
}

// Where an engine runs: its network namespace (empty: the test's own), its UDP port, and the
// DISPLAY it is given; and the member count of the room it meets in.
struct DemoPlace {
    std::string netNamespace;
    int udpPort = 0;      // 0: a free one
    std::string display;  // empty: the test's own
    int members = 0;      // 0: the script's own default
};

struct DemoEngine {
    EngineFolder folder;
    std::unique_ptr<EngineProcess> process;

    DemoEngine(const testsupport::ProsodyServer& server, const std::string& user, const char* role,
               int frames, const DemoPlace& place = {}) {
        folder.Write("USRDIR/scripts/lockstep/lockstep_game.nut",
                     DemoSourceFile("demo/lockstep/lockstep_game.nut"));
        std::string settings = std::string("::OnlineRole <- \"") + role + "\";\n::OnlineFrames <- " +
                               std::to_string(frames) + ";\n";
        if (place.members != 0) settings += "::OnlineMembers <- " + std::to_string(place.members) + ";\n";
        folder.Write("USRDIR/scripts/online_role.nut", settings);
        EXPECT_TRUE(folder.WriteScriptArchive(DemoSourceFile("demo/lockstep/online/00_main.nut")));
        std::map<std::string, std::string> environment =
            WriteEngineAccount(folder, server, user, user + "-Demo-Pa55", place.udpPort);
        if (!place.display.empty()) environment["DISPLAY"] = place.display;
        process = std::make_unique<EngineProcess>(folder.Path(), environment, std::vector<EngineMount>{},
                                                  place.netNamespace);
    }

    // Stops the engine; its debug output.
    std::string Stop() {
        kill(process->Pid(), SIGTERM);
        process->WaitForExit();
        return process->Output();
    }
};

// The first count "lockstep <frame> <hash>" lines of output.
inline std::vector<std::string> DemoHashLines(const std::string& output, int count) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line) && lines.size() < std::size_t(count)) {
        if (line.rfind("lockstep ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

// Both logs hold count hash lines, frames 0 to count - 1 in order, each once, and the same lines.
inline void ExpectSameHashes(const std::string& first, const std::string& second, int count) {
    const std::vector<std::string> firstLines = DemoHashLines(first, count);
    const std::vector<std::string> secondLines = DemoHashLines(second, count);
    ASSERT_EQ(firstLines.size(), std::size_t(count));
    ASSERT_EQ(secondLines.size(), std::size_t(count));
    for (int frame = 0; frame < count; ++frame) {
        const std::string prefix = "lockstep " + std::to_string(frame) + " ";
        ASSERT_EQ(firstLines[std::size_t(frame)].rfind(prefix, 0), 0u)
            << "frames in order, each once: " << firstLines[std::size_t(frame)];
        ASSERT_EQ(firstLines[std::size_t(frame)], secondLines[std::size_t(frame)]);
    }
}

}  // namespace onlinetest

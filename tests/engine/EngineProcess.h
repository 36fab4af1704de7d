// One run of the engine binary in a working folder of its own, with its output captured.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

#include "ChildProcess.h"
#include "EngineFolder.h"

using testsupport::EngineFolder;
// A folder bound over another one in the engine's own mount namespace (read-only when asked).
using EngineMount = testsupport::Mount;

class EngineProcess {
public:
    // Starts the engine in folder with the environment changes (an empty value removes a variable).
    // With mounts, the engine runs in a mount namespace of its own (a user namespace too when the
    // test is not root) where each mount is made, in order, after it entered folder. With a network
    // namespace file (/proc/<pid>/ns/net) the engine runs in that namespace.
    EngineProcess(const std::string& folder, const std::map<std::string, std::string>& environment,
                  const std::vector<EngineMount>& mounts = {}, const std::string& netNamespace = "");

    pid_t Pid() const { return m_child.Pid(); }
    // Waits until the debug output holds text at or after offset from; false when the process ends
    // first or after the time-out.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::minutes(1),
                       std::size_t from = 0);
    // Waits for the end of the process; its exit code, or -1 for a signal or after two minutes.
    int WaitForExit();
    bool IsRunning() { return m_child.IsRunning(); }
    std::string Output() const { return m_child.Output(); }

private:
    testsupport::ChildProcess m_child;
};

// Small helpers for the script tests: reading a file, running a process, the hostile-script table.
#pragma once

#include <string>
#include <vector>

namespace ScriptTest {

std::string ReadFile(const std::string& path);

struct ProcessResult {
    int exitCode = -1;   // exit status, or 128 + signal number when killed by a signal
    std::string output;  // standard output and standard error, interleaved
};

// Runs argv[0] with the arguments in workDir (when not empty) with extra environment entries
// ("NAME=value"), and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& workDir = {},
                         const std::vector<std::string>& env = {});

// The hostile-script table (hostile/hostile.nut) behind the table `vmOwnNames` of the root-table
// names that the VM's own libraries define, opened as the script host opens them.
std::string HostileScript();

}  // namespace ScriptTest

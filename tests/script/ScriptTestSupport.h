// Small helpers for the script tests: reading a file, running a process.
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

}  // namespace ScriptTest

#include "EngineProcess.h"

#include <chrono>

EngineProcess::EngineProcess(const std::string& folder, const std::map<std::string, std::string>& environment,
                             const std::vector<EngineMount>& mounts)
    : m_child({QZ_ENGINE_BINARY}, testsupport::ProcessOptions{folder, environment, mounts}) {}

bool EngineProcess::WaitForOutput(const std::string& text) {
    return m_child.WaitForOutput(text, std::chrono::minutes(1));
}

int EngineProcess::WaitForExit() {
    m_child.Wait(std::chrono::minutes(2));
    return m_child.ExitCode();
}

#include "EngineProcess.h"

#include <chrono>

EngineProcess::EngineProcess(const std::string& folder, const std::map<std::string, std::string>& environment,
                             const std::vector<EngineMount>& mounts)
    : m_child({QZ_ENGINE_BINARY}, testsupport::ProcessOptions{folder, environment, mounts}) {}

bool EngineProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout,
                                  std::size_t from) {
    return m_child.WaitForOutput(text, timeout, from);
}

int EngineProcess::WaitForExit() {
    m_child.Wait(std::chrono::minutes(2));
    return m_child.ExitCode();
}

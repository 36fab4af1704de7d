#include "EngineProcess.h"

#include <chrono>

namespace {

testsupport::ProcessOptions Options(const std::string& folder,
                                    const std::map<std::string, std::string>& environment,
                                    const std::vector<EngineMount>& mounts, const std::string& netNamespace) {
    testsupport::ProcessOptions options{folder, environment, mounts};
    options.netNamespace = netNamespace;
    return options;
}

}  // namespace

EngineProcess::EngineProcess(const std::string& folder, const std::map<std::string, std::string>& environment,
                             const std::vector<EngineMount>& mounts, const std::string& netNamespace)
    : m_child({QZ_ENGINE_BINARY}, Options(folder, environment, mounts, netNamespace)) {}

bool EngineProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout,
                                  std::size_t from) {
    return m_child.WaitForOutput(text, timeout, from);
}

int EngineProcess::WaitForExit() {
    m_child.Wait(std::chrono::minutes(2));
    return m_child.ExitCode();
}

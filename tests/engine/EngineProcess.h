// One run of the engine binary in a working folder of its own, with its output captured in files.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// A folder bound over another one in the engine's own mount namespace (read-only when asked).
struct EngineMount {
    std::string source;
    std::string target;
    bool readOnly = false;
};

class EngineProcess {
public:
    // Starts the engine in folder with the environment changes (an empty value removes a variable).
    // With mounts, the engine runs in a mount namespace of its own (a user namespace too when the
    // test is not root) where each mount is made, in order, after it entered folder.
    EngineProcess(const std::string& folder, const std::map<std::string, std::string>& environment,
                  const std::vector<EngineMount>& mounts = {});
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // Waits until the debug output holds text at or after offset from; false when the process ends
    // first or after the time-out.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::minutes(1),
                       size_t from = 0);
    // Waits for the end of the process; its exit code, or -1 for a signal or after two minutes.
    int WaitForExit();
    bool IsRunning();
    std::string Output() const;

private:
    pid_t m_pid = -1;
    int m_status = -1;
    bool m_ended = false;
    std::string m_outputPath;
};

// A fresh folder holding USRDIR/ (sound banks, shaders, water normal map, SAVEDATA/), logs/ and runtime/ (mode
// 0700); removed on destruction.
class EngineFolder {
public:
    EngineFolder();
    ~EngineFolder();
    const std::string& Path() const { return m_path; }
    std::string Runtime() const { return m_path + "/runtime"; }
    // Packs the script text as the script archive USRDIR/scripts/all.bnut.a; false when packing fails.
    bool WriteScriptArchive(const std::string& text) const;

private:
    std::string m_path;
};

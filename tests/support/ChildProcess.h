// A program run as a child of the test: started from an argument vector (no shell), in a working
// folder of its choice, with changes to the environment, standard input from /dev/null and standard
// output and error together in one in-memory file that the test reads at any time.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A folder bound over another one in the child's own mount namespace (read-only when asked).
struct Mount {
    std::string source;
    std::string target;
    bool readOnly = false;
};

struct ProcessOptions {
    std::string workDir;                             // empty: the test's own
    std::map<std::string, std::string> environment;  // set these; an empty value removes a variable
    // With mounts, the child runs in a mount namespace of its own (a user namespace too when the
    // test is not root) where each mount is made, in order, after it entered workDir.
    std::vector<Mount> mounts;
};

class ChildProcess {
public:
    // Starts argv[0] (a path) with argv; throws std::runtime_error when it cannot. Every child gets
    // the tests' list of third-party leaks through LSAN_OPTIONS unless the options set it, and the
    // tests' AddressSanitizer defaults before its own ASAN_OPTIONS.
    explicit ChildProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
    // Kills a child still running and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    bool IsRunning();
    // Waits until the child ends or limit passes; whether it ended.
    bool Wait(std::chrono::milliseconds limit);
    // Waits until the output holds text at or after offset from; false when the child ends without
    // it or limit passes.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit, std::size_t from = 0);
    void Kill(int signal);

    // After the end: whether it exited (not killed by a signal), its exit code, the signal.
    bool Exited() const;
    int ExitCode() const;
    int TermSignal() const;

    // Everything written to standard output and standard error so far.
    std::string Output() const;

private:
    pid_t m_pid = -1;
    int m_outputFd = -1;
    int m_status = 0;
    bool m_ended = false;
};

struct ProcessResult {
    int exitCode = -1;   // exit status, or 128 + signal number when killed by a signal
    std::string output;  // standard output and standard error, interleaved
};

// Runs argv to its end (killed after ten minutes); its exit code and output.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Whether a child can have a private mount namespace here (ProcessOptions::mounts). It cannot in a
// chroot whose root is no mount point, nor where the kernel refuses the namespaces.
bool MountNamespacesAvailable();

}  // namespace testsupport

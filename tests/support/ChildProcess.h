// A program run as a child of the test: started from an argument vector (no shell), in a working
// folder of its choice, with changes to the environment, standard input from /dev/null and standard
// output and error together in one in-memory file that the test reads at any time.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <utility>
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
    ProcessOptions() = default;
    ProcessOptions(std::string folder, std::map<std::string, std::string> changes = {},
                   std::vector<Mount> binds = {})
        : workDir(std::move(folder)), environment(std::move(changes)), mounts(std::move(binds)) {}

    std::string workDir;                             // empty: the test's own
    std::map<std::string, std::string> environment;  // set these; an empty value removes a variable
    // With mounts, the child runs in a mount namespace of its own (a user namespace too when the
    // test is not root) where each mount is made, in order, after it entered workDir.
    std::vector<Mount> mounts;
    // A network namespace file (/proc/<pid>/ns/net) the child joins before its program starts.
    std::string netNamespace;
    // The child gets a network namespace of its own instead (its loopback down, nothing else).
    bool newNetNamespace = false;
    // Standard input is a pipe held open while the ChildProcess lives, for programs that end at the
    // end of their input; and the child is killed when the test process ends, whatever ends it.
    bool holdInput = false;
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
    int m_inputFd = -1;  // the held end of the input pipe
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

// The descriptor of the network namespace file path, or -1 (errno set).
int OpenNetNamespace(const std::string& path);
// In a child after fork: joins the namespace of OpenNetNamespace's descriptor (-1: stays); false on
// failure.
bool JoinNetNamespace(int fd);
// In a child after fork: it is killed when the process that started it ends.
void EndWithParent();

}  // namespace testsupport

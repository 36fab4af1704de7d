#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(20);

// The test's environment with the changes; LSAN_OPTIONS names the tests' suppressions unless set,
// ASAN_OPTIONS starts with the tests' defaults (later options win, so the child's own settings hold).
// The tests' leak options: the list of third-party leaks at path.
std::string DefaultLeakOptions(const std::string& path) {
    return "suppressions=" + path + ":print_suppressions=0";
}

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals != nullptr) merged[std::string(*entry, std::size_t(equals - *entry))] = equals + 1;
    }
    merged.emplace("LSAN_OPTIONS", DefaultLeakOptions(QZ_LSAN_SUPPRESSIONS_FILE));
    for (const auto& [name, value] : changes) {
        if (value.empty()) {
            merged.erase(name);
        } else {
            merged[name] = value;
        }
    }
    const auto asan = merged.find("ASAN_OPTIONS");
    merged["ASAN_OPTIONS"] =
        std::string(QZ_TEST_ASAN_DEFAULTS) + (asan != merged.end() ? ":" + asan->second : "");
    std::vector<std::string> result;
    for (const auto& [name, value] : merged) result.push_back(name + "=" + value);
    return result;
}

bool WriteText(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        close(fd);
    }
    return written;
}

// The identity maps of a user namespace, made before the fork.
struct IdentityMaps {
    bool root = false;
    std::string uid;
    std::string gid;
};

IdentityMaps CurrentIdentity() {
    IdentityMaps maps;
    maps.root = geteuid() == 0;
    maps.uid = std::to_string(geteuid()) + " " + std::to_string(geteuid()) + " 1";
    maps.gid = std::to_string(getegid()) + " " + std::to_string(getegid()) + " 1";
    return maps;
}

// In the child: a private mount namespace with the mounts made; false (errno set) on failure.
bool EnterMounts(const std::vector<Mount>& mounts, const IdentityMaps& identity) {
    if (identity.root) {
        if (unshare(CLONE_NEWNS) != 0) {
            return false;
        }
    } else if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteText("/proc/self/uid_map", identity.uid) ||
               !WriteText("/proc/self/setgroups", "deny") || !WriteText("/proc/self/gid_map", identity.gid)) {
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    for (const Mount& m : mounts) {
        if (mount(m.source.c_str(), m.target.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            (m.readOnly &&
             mount(nullptr, m.target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)) {
            return false;
        }
    }
    return true;
}

void Report(const char* what) {
    const char* reason = std::strerror(errno);
    if (write(STDERR_FILENO, what, std::strlen(what)) < 0 ||
        write(STDERR_FILENO, reason, std::strlen(reason)) < 0 || write(STDERR_FILENO, "\n", 1) < 0) {
        // Nothing more to say.
    }
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    if (argv.empty()) {
        throw std::runtime_error("no program to run");
    }
    // Everything the child needs is made here: between fork and exec it only makes system calls.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = ChildEnvironment(options.environment);
    // A child with mounts may no longer reach paths below a folder they cover (a checkout below a
    // covered /tmp): it runs its program, and reads the leak list, through descriptors opened here.
    int programFd = -1;
    int suppressionsFd = -1;
    if (!options.mounts.empty()) {
        programFd = open(args[0].c_str(), O_RDONLY | O_CLOEXEC);
        suppressionsFd = open(QZ_LSAN_SUPPRESSIONS_FILE, O_RDONLY);  // left open across the exec
        const std::string byPath = "LSAN_OPTIONS=" + DefaultLeakOptions(QZ_LSAN_SUPPRESSIONS_FILE);
        for (std::string& entry : env) {
            if (entry == byPath && suppressionsFd >= 0)
                entry =
                    "LSAN_OPTIONS=" + DefaultLeakOptions("/proc/self/fd/" + std::to_string(suppressionsFd));
        }
    }
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    const IdentityMaps identity = CurrentIdentity();
    m_outputFd = memfd_create("child-output", MFD_CLOEXEC);
    int input = -1;
    if (options.holdInput) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            input = ends[0];
            m_inputFd = ends[1];
        }
    } else {
        input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    const int netFd = options.netNamespace.empty() ? -1 : OpenNetNamespace(options.netNamespace);
    const auto closeAll = [&] {
        for (int fd : {input, m_outputFd, m_inputFd, netFd, programFd, suppressionsFd}) {
            if (fd >= 0) close(fd);
        }
    };
    if (m_outputFd < 0 || input < 0 || (!options.netNamespace.empty() && netFd < 0)) {
        closeAll();
        throw std::runtime_error("cannot make the input, output or network namespace of " + argv[0]);
    }
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0) {
        closeAll();
        throw std::runtime_error("fork failed for " + argv[0]);
    }
    if (m_pid == 0) {
        if (options.holdInput) {
            EndWithParent();
            if (getppid() != parent) _exit(126);
        }
        if (dup2(input, STDIN_FILENO) < 0 || dup2(m_outputFd, STDOUT_FILENO) < 0 ||
            dup2(m_outputFd, STDERR_FILENO) < 0 ||
            (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0)) {
            _exit(126);
        }
        if (!JoinNetNamespace(netFd) || (options.newNetNamespace && unshare(CLONE_NEWNET) != 0)) {
            Report("the network namespace of the child cannot be had: ");
            _exit(126);
        }
        if (!options.mounts.empty() && !EnterMounts(options.mounts, identity)) {
            Report("the mounts of the child cannot be made: ");
            _exit(126);
        }
        if (programFd >= 0) {
            fexecve(programFd, argp.data(), envp.data());
        } else {
            execve(argp[0], argp.data(), envp.data());
        }
        _exit(127);
    }
    close(input);
    for (int fd : {netFd, programFd, suppressionsFd}) {
        if (fd >= 0) close(fd);
    }
}

ChildProcess::~ChildProcess() {
    if (IsRunning()) {
        Kill(SIGKILL);
        while (waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {}
    }
    close(m_outputFd);
    if (m_inputFd >= 0) close(m_inputFd);
}

bool ChildProcess::IsRunning() {
    if (!m_ended && waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
        m_ended = true;
    }
    return !m_ended;
}

bool ChildProcess::Wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (IsRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPoll);
    }
    return m_ended;
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds limit, std::size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Output().find(text, from) != std::string::npos) {
            return true;
        }
        if (!IsRunning()) {
            return Output().find(text, from) != std::string::npos;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

void ChildProcess::Kill(int signal) {
    if (!m_ended) kill(m_pid, signal);
}

bool ChildProcess::Exited() const { return m_ended && WIFEXITED(m_status); }

int ChildProcess::ExitCode() const { return Exited() ? WEXITSTATUS(m_status) : -1; }

int ChildProcess::TermSignal() const { return m_ended && WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0; }

std::string ChildProcess::Output() const {
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = pread(m_outputFd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, std::size_t(n));
        at += n;
    }
    return text;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    ChildProcess child(argv, options);
    child.Wait(std::chrono::minutes(10));
    ProcessResult result;
    if (child.IsRunning()) {
        child.Kill(SIGKILL);
        child.Wait(std::chrono::minutes(1));
    }
    result.exitCode = child.Exited() ? child.ExitCode() : 128 + child.TermSignal();
    result.output = child.Output();
    return result;
}

bool MountNamespacesAvailable() {
    static const bool available = [] {
        const pid_t pid = fork();
        if (pid < 0) return false;
        if (pid == 0) _exit(EnterMounts({}, CurrentIdentity()) ? 0 : 1);
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    return available;
}

int OpenNetNamespace(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

bool JoinNetNamespace(int fd) { return fd < 0 || setns(fd, CLONE_NEWNET) == 0; }

void EndWithParent() { prctl(PR_SET_PDEATHSIG, SIGKILL); }

}  // namespace testsupport

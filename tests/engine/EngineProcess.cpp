#include "EngineProcess.h"

#include "ImageWriter.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteText(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        close(fd);
    }
    return written;
}

// In the child: a private mount namespace with the mounts made; false (errno set) on failure.
bool EnterMounts(const std::vector<EngineMount>& mounts) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid == 0) {
        if (unshare(CLONE_NEWNS) != 0) {
            return false;
        }
    } else if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
               !WriteText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
               !WriteText("/proc/self/setgroups", "deny") ||
               !WriteText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    for (const EngineMount& m : mounts) {
        if (mount(m.source.c_str(), m.target.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            (m.readOnly &&
             mount(nullptr, m.target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

EngineProcess::EngineProcess(const std::string& folder, const std::map<std::string, std::string>& environment,
                             const std::vector<EngineMount>& mounts) {
    static int runs = 0;
    m_outputPath = folder + "/engine-output-" + std::to_string(++runs) + ".txt";
    m_pid = fork();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        const int out = open(m_outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out < 0 || chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (!mounts.empty() && !EnterMounts(mounts)) {
            dprintf(STDERR_FILENO, "the mounts of the engine cannot be made: %s\n", strerror(errno));
            _exit(126);
        }
        // The engine gets the tests' list of third-party leaks and sanitizer defaults; a caller's
        // own settings hold.
        setenv("LSAN_OPTIONS", "suppressions=" QZ_LSAN_SUPPRESSIONS_FILE ":print_suppressions=0", 0);
        const char* asan = getenv("ASAN_OPTIONS");
        const std::string asanOptions =
            std::string(QZ_TEST_ASAN_DEFAULTS) + (asan != nullptr ? std::string(":") + asan : "");
        setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
        for (const auto& [name, value] : environment) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        execl(QZ_ENGINE_BINARY, QZ_ENGINE_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
}

EngineProcess::~EngineProcess() {
    if (IsRunning()) {
        kill(m_pid, SIGKILL);
        WaitForExit();
    }
}

bool EngineProcess::IsRunning() {
    if (m_ended) {
        return false;
    }
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
        m_ended = true;
    }
    return !m_ended;
}

bool EngineProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout, size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Output().find(text, from) != std::string::npos) {
            return true;
        }
        if (!IsRunning()) {
            return Output().find(text, from) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int EngineProcess::WaitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (IsRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!m_ended || !WIFEXITED(m_status)) {
        return -1;
    }
    return WEXITSTATUS(m_status);
}

std::string EngineProcess::Output() const { return ReadAll(m_outputPath); }

EngineFolder::EngineFolder() {
    char pattern[] = "/tmp/qz-engine-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
    const std::filesystem::path usrdir = m_path + "/USRDIR";
    std::filesystem::create_directories(usrdir / "SAVEDATA");
    std::filesystem::create_directories(usrdir / "images/model/water");
    std::filesystem::create_directories(m_path + "/logs");
    mkdir(Runtime().c_str(), 0700);
    // The sound files of the sound tests, which the sound manager needs to start.
    std::filesystem::copy(std::filesystem::path(QZ_TEST_BINARY_DIR) / "tests/sound/banks", usrdir / "sound",
                          std::filesystem::copy_options::recursive);
    // What the renderer needs to start: the shader sources and the water normal map.
    std::filesystem::copy(std::filesystem::path(QZ_TEST_SOURCE_DIR) / "demo/shaders", usrdir / "shaders",
                          std::filesystem::copy_options::recursive);
    imagegen::DdsDescription normal;
    normal.width = 4;
    normal.height = 4;
    normal.pixelFlags = imagegen::kDdsRgb;
    normal.bitCount = 24;
    normal.data.assign(4 * 4 * 3, 128);
    if (!imagegen::WriteFile((usrdir / "images/model/water/normal01.dds").string(),
                             imagegen::MakeDds(normal))) {
        throw std::runtime_error("cannot write the water normal map");
    }
}

bool EngineFolder::WriteScriptArchive(const std::string& text) const {
    const std::filesystem::path sources = m_path + "/script-sources";
    std::filesystem::create_directories(sources);
    std::filesystem::create_directories(m_path + "/USRDIR/scripts");
    std::ofstream(sources / "00_main.nut", std::ios::binary) << text;
    const std::string command = std::string("'") + QZ_SCRIPTPACK + "' '" + sources.string() + "' '" + m_path +
                                "/USRDIR/scripts/all.bnut.a' > /dev/null";
    return std::system(command.c_str()) == 0;
}

EngineFolder::~EngineFolder() {
    const std::string command = "rm -rf '" + m_path + "'";
    if (std::system(command.c_str()) != 0) {
        // Nothing more to do: a leftover temporary folder.
    }
}

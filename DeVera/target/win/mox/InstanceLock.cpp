#include "mox/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mox {
namespace {

// A folder of our own: a real directory (no link) owned by us and closed to others.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// A folder (or a link to one) in which we may create files.
bool IsWritableFolder(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode) && access(path, W_OK | X_OK) == 0;
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] != '\0' && IsWritableFolder(runtime)) {
        return runtime;
    }
    const std::string folder = "/tmp/tobimaru-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return "";
    }
    return IsPrivateFolder(folder) ? folder : "";
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name) {
    Release();
    const std::string folder = RuntimeFolder();
    if (folder.empty()) {
        return Result::Unavailable;
    }
    const std::string path = folder + "/" + name + ".lock";
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Release();
        return Result::Unavailable;
    }
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        Release();
        return held ? Result::AlreadyHeld : Result::Unavailable;
    }
    return Result::Acquired;
}

void InstanceLock::Release() {
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
        m_fd = -1;
    }
}

}  // namespace mox

#pragma once

#include <string>

namespace mox {

// Single-instance guard: an exclusive flock on a lock file named after the guard, kept in the user's
// runtime folder: $XDG_RUNTIME_DIR when it names a folder we can write in, else the private
// per-user folder /tmp/tobimaru-<uid> (mode 0700, ours, no link; the lock file mode 0600, no link).
class InstanceLock {
public:
    enum class Result { Acquired, AlreadyHeld, Unavailable };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result Acquire(const std::string& name);
    void Release();

    // The folder that holds the lock files of this user; "" when neither folder is usable.
    static std::string RuntimeFolder();

private:
    int m_fd = -1;
};

}  // namespace mox

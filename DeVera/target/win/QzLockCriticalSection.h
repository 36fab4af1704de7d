// A named lock that the owning thread may take again (every Lock needs its Unlock). Made for the
// short sections of the memory manager: a waiter spins, then yields, then naps briefly; taking
// a free lock costs one atomic exchange and releasing it a plain store.
#pragma once

#include <atomic>
#include <string>

#include "IQzLockObject.h"

namespace QZW {
namespace Win {

class CQzLockCriticalSection : public IQzLockObject {
public:
    explicit CQzLockCriticalSection(const char* name);
    ~CQzLockCriticalSection() override = default;
    CQzLockCriticalSection(const CQzLockCriticalSection&) = delete;
    CQzLockCriticalSection& operator=(const CQzLockCriticalSection&) = delete;

    void Lock() override;
    // Aborts when the calling thread does not hold the lock.
    void Unlock() override;

    const std::string& GetName() const { return m_name; }

private:
    void WaitUntilFree();

    std::atomic<bool> m_locked{false};
    std::atomic<const void*> m_owner{nullptr};  // a per-thread address of the owner
    int m_depth = 0;                            // written only by the owner
    std::string m_name;
};

}  // namespace Win
}  // namespace QZW

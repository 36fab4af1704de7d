#include "QzLockCriticalSection.h"

#include <sched.h>
#include <time.h>

#include "mox/DebugTrace.h"

namespace QZW {
namespace Win {

namespace {

constexpr int kSpinRounds = 64;
constexpr int kYieldRounds = 64;
constexpr long kNapNanoseconds = 50000;

// An address unique to the calling thread, cheaper to get than a thread id.
const void* ThisThread() {
    static thread_local const char marker = 0;
    return &marker;
}

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

CQzLockCriticalSection::CQzLockCriticalSection(const char* name) : m_name(name ? name : "") {}

void CQzLockCriticalSection::Lock() {
    const void* self = ThisThread();
    // Only this thread can have stored its own id, so a relaxed read decides ownership.
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_depth;
        return;
    }
    while (m_locked.exchange(true, std::memory_order_acquire)) WaitUntilFree();
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
}

void CQzLockCriticalSection::WaitUntilFree() {
    for (int round = 0; m_locked.load(std::memory_order_relaxed); ++round) {
        if (round < kSpinRounds) {
            CpuRelax();
        } else if (round < kSpinRounds + kYieldRounds) {
            sched_yield();
        } else {
            const timespec nap{0, kNapNanoseconds};
            nanosleep(&nap, nullptr);
        }
    }
}

void CQzLockCriticalSection::Unlock() {
    if (m_owner.load(std::memory_order_relaxed) != ThisThread()) {
        DebugTrace("CQzLockCriticalSection %s: Unlock by a thread that does not hold it\n", m_name.c_str());
        QZ_ABORT();
    }
    if (--m_depth > 0) return;
    m_owner.store(nullptr, std::memory_order_relaxed);
    m_locked.store(false, std::memory_order_release);
}

}  // namespace Win
}  // namespace QZW

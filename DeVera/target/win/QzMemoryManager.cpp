#include "QzMemoryManager.h"

#include <climits>

#include "QzHeap.h"
#include "QzLockCriticalSection.h"
#include "QzMemPoison.h"
#include "QzMemPool.h"
#include "mox/DebugTrace.h"

QZW::Win::CQzLockCriticalSection* g_MemManLock = nullptr;
QZW::CQzHeap* g_MemManSpace = nullptr;
QZW::CQzMemPool* g_MemManPools[kMemManPoolCount] = {};
std::atomic<bool> g_MemManPoolsEnabled{false};

namespace {

constexpr char kAllocErrorFormat[] = "Alloc Error! [%s] size:%d free:%d byte\n";
constexpr char kSourceName[] = "QzMemManager_Win";
constexpr int kAllocErrorLine = 525;
constexpr std::size_t kPoolAlignmentLimit = 8;

bool g_poolsClosed = false;

// Sizes in the manager's messages are ints; larger values are shown as INT_MAX.
int MessageSize(std::size_t bytes) { return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes); }

class MemManLockScope {
public:
    MemManLockScope() {
        if (g_MemManLock) g_MemManLock->Lock();
    }
    ~MemManLockScope() {
        if (g_MemManLock) g_MemManLock->Unlock();
    }
    MemManLockScope(const MemManLockScope&) = delete;
    MemManLockScope& operator=(const MemManLockScope&) = delete;
};

void* TakeFromPools(std::size_t size) {
    for (QZW::CQzMemPool* pool : g_MemManPools) {
        if (!pool || size > static_cast<std::size_t>(pool->GetBlockSize()) || pool->IsExhausted()) continue;
        if (void* block = pool->Take()) {
            QZW::HandOutMemory(block, size, static_cast<std::size_t>(pool->GetBlockSize()));
            return block;
        }
    }
    return nullptr;
}

}  // namespace

void MemManInit() {
    QZ_ASSERT(!g_MemManSpace);
    g_MemManLock = new QZW::Win::CQzLockCriticalSection("MemManLocker");
    g_MemManSpace = new QZW::CQzHeap(kMemManHeapCapacity);
    MemManCreatePools();
}

void MemManCreatePools() {
    g_MemManPoolsEnabled = false;
    g_poolsClosed = false;
    for (int i = 0; i < kMemManPoolCount; ++i)
        g_MemManPools[i] = new QZW::CQzMemPool(kMemManPoolBlockSizes[i], kMemManPoolBlockCounts[i]);
}

void MemManDestroyPools() {
    g_poolsClosed = true;
    for (QZW::CQzMemPool*& pool : g_MemManPools) {
        delete pool;
        pool = nullptr;
    }
}

void MemManShutdown() {
    if (!g_poolsClosed) MemManDestroyPools();
    g_MemManPoolsEnabled = false;
    delete g_MemManSpace;
    g_MemManSpace = nullptr;
    delete g_MemManLock;
    g_MemManLock = nullptr;
}

void* MemManAllocNoLock(std::size_t size, std::size_t alignment, const char* tag) {
    if (!g_MemManSpace) {
        DebugTrace("MemManAlloc [%s] size:%d: the memory manager is not running\n", tag, MessageSize(size));
        QZ_ABORT();
    }
    if (alignment <= kPoolAlignmentLimit && g_MemManPoolsEnabled.load(std::memory_order_relaxed)) {
        if (void* block = TakeFromPools(size)) return block;
    }
    void* block = alignment <= kPoolAlignmentLimit ? g_MemManSpace->Alloc(size)
                                                   : g_MemManSpace->AllocAligned(size, alignment);
    if (!block) {
        DebugTrace(kAllocErrorFormat, tag, MessageSize(size), MessageSize(g_MemManSpace->GetFreeBytes()));
        DebugAssertFail(kSourceName, kAllocErrorLine);
    }
    return block;
}

void* MemManAlloc(std::size_t size, const char* tag, std::size_t alignment) {
    MemManLockScope lock;
    return MemManAllocNoLock(size, alignment, tag);
}

bool MemManFreeToPool(void* p) {
    if (g_poolsClosed) return false;
    for (QZW::CQzMemPool* pool : g_MemManPools) {
        if (pool && pool->Contains(p)) {
            pool->Release(p);
            return true;
        }
    }
    return false;
}

void MemManFree(void*& p) {
    if (!p) return;
    if (g_MemManSpace) {
        MemManLockScope lock;
        if (!MemManFreeToPool(p)) g_MemManSpace->Free(p);
    }
    p = nullptr;
}

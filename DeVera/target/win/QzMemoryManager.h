// The tagged memory manager: small requests from four fixed-block pools (once they are switched
// on), everything else from one general heap of fixed capacity, all under one lock.
#pragma once

#include <atomic>
#include <cstddef>

namespace QZW {
class CQzHeap;
class CQzMemPool;
namespace Win {
class CQzLockCriticalSection;
}
}  // namespace QZW

// Fixed sizes: the heap's capacity and the pools' block sizes and counts do not depend on the
// pointer size; the pools' free tables hold one pointer per block, and every block the manager
// hands out is 16-byte aligned.
inline constexpr int kMemManPoolCount = 4;
inline constexpr std::size_t kMemManHeapCapacity = 0xA000000;  // 160 MiB
inline constexpr int kMemManPoolBlockSizes[kMemManPoolCount] = {64, 256, 512, 1024};
inline constexpr int kMemManPoolBlockCounts[kMemManPoolCount] = {120000, 80000, 10000, 3000};

extern QZW::Win::CQzLockCriticalSection* g_MemManLock;    // "MemManLocker"
extern QZW::CQzHeap* g_MemManSpace;                       // the general heap
extern QZW::CQzMemPool* g_MemManPools[kMemManPoolCount];  // ascending block size
// Off after MemManInit; the script host switches it on. Atomic: other threads read it while they
// allocate.
extern std::atomic<bool> g_MemManPoolsEnabled;

// Creates the lock, the general heap and the pools (their storage comes from the heap).
void MemManInit();
// Clears the pool flags and constructs the four pools.
void MemManCreatePools();
// Deletes the pools with every block in them; from now on everything goes to the heap.
void MemManDestroyPools();
// Destroys the pools (when still there), the heap and the lock. Afterwards MemManFree does
// nothing and MemManAlloc aborts.
void MemManShutdown();

// Never returns null: when the heap cannot serve the request the process ends with
// "Alloc Error! [tag] size:.. free:.. byte" and the assertion line.
void* MemManAlloc(std::size_t size, const char* tag, std::size_t alignment);
// The allocation itself; the caller holds g_MemManLock.
void* MemManAllocNoLock(std::size_t size, std::size_t alignment, const char* tag);
// Returns p to the pool whose storage holds it; false when the pools are closed or no pool holds
// it. The caller holds g_MemManLock.
bool MemManFreeToPool(void* p);
// Releases p (nothing for null) to its pool or the heap and nulls it. A double release or an
// address the manager never handed out ends the process with a message.
void MemManFree(void*& p);

template <class T>
void MemManFree(T*& p) {
    void* block = const_cast<void*>(static_cast<const void*>(p));
    MemManFree(block);
    p = nullptr;
}

#include "QzHeap.h"

#include <sys/mman.h>

#include <cstring>

#include "QzMemPoison.h"
#include "mox/DebugTrace.h"

namespace QZW {

namespace {

constexpr std::uint32_t kUsedMark = 0xA110C8EDu;
constexpr std::uint32_t kFreeMark = 0xF4EEB10Cu;
constexpr std::uint32_t kGranule = 16;
constexpr std::uint32_t kSmallLimit = 256;  // below this every list holds one block size
constexpr std::size_t kMaxCapacity = std::size_t{1} << 31;

int HighestBit(std::uint32_t value) { return 31 - __builtin_clz(value); }

std::uint32_t RoundUp(std::uint32_t value, std::uint32_t granule) {
    return (value + granule - 1) & ~(granule - 1);
}

}  // namespace

// Every block starts with this header; the payload follows it.
struct CQzHeap::Block {
    std::uint32_t prevSize;  // size of the block just below, 0 for the first block
    std::uint32_t size;      // whole block, header included; a multiple of 16
    std::uint32_t check;     // kUsedMark or kFreeMark, mixed with size
    std::uint32_t unused;

    bool IsUsed() const { return check == (kUsedMark ^ size); }
    bool IsFree() const { return check == (kFreeMark ^ size); }
    void MarkUsed() { check = kUsedMark ^ size; }
    void MarkFree() { check = kFreeMark ^ size; }
    void* Payload() { return this + 1; }
};

struct CQzHeap::FreeBlock : Block {
    FreeBlock* nextFree;
    FreeBlock* prevFree;
};

namespace {

constexpr std::uint32_t kHeaderSize = 16;
constexpr std::uint32_t kMinBlock = 32;  // header plus the free-list links

struct ListIndex {
    int first;
    int second;
};

ListIndex IndexOf(std::uint32_t size) {
    if (size < kSmallLimit) return {0, static_cast<int>(size / kGranule)};
    const int bit = HighestBit(size);
    return {bit - 7, static_cast<int>((size >> (bit - 4)) & 15)};
}

// The first list whose every block holds at least size bytes.
ListIndex SearchIndexOf(std::uint32_t size) {
    if (size >= kSmallLimit) size += (1u << (HighestBit(size) - 4)) - 1;
    return IndexOf(size);
}

// Block size for a payload of size bytes; 0 when it cannot exist in a heap of capacity bytes.
std::uint32_t BlockSizeFor(std::size_t size, std::size_t capacity) {
    if (size > capacity) return 0;
    const auto needed = RoundUp(static_cast<std::uint32_t>(size) + kHeaderSize, kGranule);
    return needed < kMinBlock ? kMinBlock : needed;
}

}  // namespace

CQzHeap::CQzHeap(std::size_t capacity) {
    capacity &= ~std::size_t{kGranule - 1};
    QZ_ASSERT(capacity >= 2 * kMinBlock && capacity <= kMaxCapacity);
    void* base =
        mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) {
        DebugTrace("CQzHeap: cannot reserve %zu bytes\n", capacity);
        QZ_ABORT();
    }
    m_pBase = static_cast<unsigned char*>(base);
    m_capacity = capacity;
    // Only block headers stay open to access.
    PoisonMemory(m_pBase, capacity);

    // One free block over everything but an end marker that is never free.
    auto* first = reinterpret_cast<Block*>(m_pBase);
    UnpoisonMemory(first, kHeaderSize);
    first->prevSize = 0;
    first->size = static_cast<std::uint32_t>(capacity - kHeaderSize);
    auto* end = NextOf(first);
    UnpoisonMemory(end, kHeaderSize);
    end->prevSize = first->size;
    end->size = 0;
    end->MarkUsed();
    InsertFree(first);
}

CQzHeap::~CQzHeap() {
    UnpoisonMemory(m_pBase, m_capacity);  // the address range may be mapped again later
    munmap(m_pBase, m_capacity);
}

CQzHeap::Block* CQzHeap::NextOf(Block* block) const {
    return reinterpret_cast<Block*>(reinterpret_cast<unsigned char*>(block) + block->size);
}

QZ_NO_POISON_CHECK void CQzHeap::InsertFree(Block* block) {
    UnpoisonMemory(block, kHeaderSize);
    auto* free = static_cast<FreeBlock*>(block);
    free->MarkFree();
    const ListIndex at = IndexOf(free->size);
    FreeBlock*& head = m_lists[at.first][at.second];
    free->prevFree = nullptr;
    free->nextFree = head;
    if (head) head->prevFree = free;
    head = free;
    m_firstLevelMap |= 1u << at.first;
    m_secondLevelMap[at.first] |= 1u << at.second;
    m_freeBytes += free->size;
}

QZ_NO_POISON_CHECK void CQzHeap::RemoveFree(FreeBlock* block) {
    const ListIndex at = IndexOf(block->size);
    if (block->nextFree) block->nextFree->prevFree = block->prevFree;
    if (block->prevFree) {
        block->prevFree->nextFree = block->nextFree;
    } else {
        m_lists[at.first][at.second] = block->nextFree;
        if (!block->nextFree) {
            m_secondLevelMap[at.first] &= ~(1u << at.second);
            if (!m_secondLevelMap[at.first]) m_firstLevelMap &= ~(1u << at.first);
        }
    }
    m_freeBytes -= block->size;
    block->check = 0;
}

QZ_NO_POISON_CHECK CQzHeap::FreeBlock* CQzHeap::FindFree(std::uint32_t size) {
    const ListIndex at = SearchIndexOf(size);
    std::uint32_t secondMap = 0;
    int first = at.first;
    if (first < kFirstLevels) {
        secondMap = m_secondLevelMap[first] & (~0u << at.second);
        if (!secondMap) {
            const std::uint32_t firstMap = m_firstLevelMap & (~0u << (first + 1));
            first = firstMap ? __builtin_ctz(firstMap) : kFirstLevels;
            secondMap = first < kFirstLevels ? m_secondLevelMap[first] : 0;
        }
    }
    if (secondMap) return m_lists[first][__builtin_ctz(secondMap)];
    // Only the list that holds blocks of this very size class can still have one that fits.
    const ListIndex own = IndexOf(size);
    for (FreeBlock* block = m_lists[own.first][own.second]; block; block = block->nextFree)
        if (block->size >= size) return block;
    return nullptr;
}

void CQzHeap::SplitOff(Block* block, std::uint32_t keep) {
    if (block->size - keep < kMinBlock) return;
    auto* rest = reinterpret_cast<Block*>(reinterpret_cast<unsigned char*>(block) + keep);
    UnpoisonMemory(rest, kHeaderSize);
    rest->size = block->size - keep;
    rest->prevSize = keep;
    block->size = keep;
    NextOf(rest)->prevSize = rest->size;
    InsertFree(rest);
}

void* CQzHeap::Alloc(std::size_t size) {
    const std::uint32_t blockSize = BlockSizeFor(size, m_capacity);
    FreeBlock* block = blockSize ? FindFree(blockSize) : nullptr;
    if (!block) return nullptr;
    RemoveFree(block);
    SplitOff(block, blockSize);
    return HandOut(block, size);
}

void* CQzHeap::HandOut(Block* block, std::size_t size) {
    block->MarkUsed();
    HandOutMemory(block->Payload(), size, block->size - kHeaderSize);
    return block->Payload();
}

void* CQzHeap::AllocAligned(std::size_t size, std::size_t alignment) {
    if (alignment <= kGranule) return Alloc(size);
    if ((alignment & (alignment - 1)) != 0 || alignment > m_capacity) return nullptr;
    const std::uint32_t blockSize = BlockSizeFor(size, m_capacity);
    // Room to move the payload up to the boundary behind a free block of its own.
    const std::size_t search = std::size_t{blockSize} + alignment + kMinBlock;
    FreeBlock* block =
        blockSize && search <= m_capacity ? FindFree(static_cast<std::uint32_t>(search)) : nullptr;
    return block ? TakeAligned(block, size, blockSize, alignment) : nullptr;
}

void* CQzHeap::TakeAligned(FreeBlock* block, std::size_t size, std::uint32_t blockSize,
                           std::size_t alignment) {
    RemoveFree(block);
    const auto payload = reinterpret_cast<std::uintptr_t>(block->Payload());
    std::uintptr_t aligned = (payload + alignment - 1) & ~(alignment - 1);
    if (aligned != payload && aligned - payload < kMinBlock) aligned += alignment;
    Block* taken = block;
    if (aligned != payload) {
        // The gap below becomes a free block; the block below it is in use, as free blocks
        // never lie next to each other.
        const auto gap = static_cast<std::uint32_t>(aligned - payload);
        taken = reinterpret_cast<Block*>(aligned - kHeaderSize);
        UnpoisonMemory(taken, kHeaderSize);
        taken->size = block->size - gap;
        taken->prevSize = gap;
        NextOf(taken)->prevSize = taken->size;
        block->size = gap;
        InsertFree(block);
    }
    SplitOff(taken, blockSize);
    return HandOut(taken, size);
}

CQzHeap::Block* CQzHeap::CheckedBlockOf(void* p) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    if (!Contains(p) || address % kGranule != 0 || static_cast<unsigned char*>(p) == m_pBase) {
        DebugTrace("CQzHeap: free of %p, which this heap did not hand out\n", p);
        QZ_ABORT();
    }
    auto* block = static_cast<Block*>(p) - 1;
    if (IsPoisonedMemory(block)) {
        DebugTrace(
            "CQzHeap: free of %p, which is not a block in use (freed twice or inside a "
            "block)\n",
            p);
        QZ_ABORT();
    }
    if (block->IsFree()) {
        DebugTrace("CQzHeap: double free of %p\n", p);
        QZ_ABORT();
    }
    const bool fits = block->IsUsed() && block->size >= kMinBlock &&
                      block->size <= m_capacity - static_cast<std::size_t>(
                                                      reinterpret_cast<unsigned char*>(block) - m_pBase);
    if (!fits || IsPoisonedMemory(NextOf(block)) || NextOf(block)->prevSize != block->size) {
        DebugTrace(
            "CQzHeap: free of %p, which is not a block in use (freed twice, inside a block "
            "or its header overwritten)\n",
            p);
        QZ_ABORT();
    }
    return block;
}

void CQzHeap::Free(void* p) {
    Block* block = CheckedBlockOf(p);
    PoisonMemory(block->Payload(), block->size - kHeaderSize);
    Block* next = NextOf(block);
    if (next->IsFree()) {
        RemoveFree(static_cast<FreeBlock*>(next));
        block->size += next->size;
        PoisonMemory(next, kHeaderSize);
    }
    if (block->prevSize != 0) {
        auto* prev = reinterpret_cast<Block*>(reinterpret_cast<unsigned char*>(block) - block->prevSize);
        if (prev->IsFree()) {
            RemoveFree(static_cast<FreeBlock*>(prev));
            prev->size += block->size;
            block->check = 0;
            PoisonMemory(block, kHeaderSize);
            block = prev;
        }
    }
    NextOf(block)->prevSize = block->size;
    InsertFree(block);
}

}  // namespace QZW

// The general heap: one fixed reservation of address space split into blocks with boundary tags,
// free blocks kept in segregated lists found through two levels of bitmaps. Not locked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace QZW {

class CQzHeap {
public:
    // Reserves capacity bytes (at most 2 GiB); ends the process when the reservation fails.
    explicit CQzHeap(std::size_t capacity);
    ~CQzHeap();
    CQzHeap(const CQzHeap&) = delete;
    CQzHeap& operator=(const CQzHeap&) = delete;

    // 16-byte aligned block of at least size bytes; null when no free block is large enough.
    void* Alloc(std::size_t size);
    // Block aligned to alignment (a power of two); null when no free block is large enough.
    void* AllocAligned(std::size_t size, std::size_t alignment);
    // Ends the process with a message for an address this heap did not hand out, a block that is
    // already free, or a damaged block header.
    void Free(void* p);

    bool Contains(const void* p) const {
        const auto* byte = static_cast<const unsigned char*>(p);
        return byte >= m_pBase && byte < m_pBase + m_capacity;
    }
    // Bytes in free blocks, their headers included.
    std::size_t GetFreeBytes() const { return m_freeBytes; }
    std::size_t GetCapacity() const { return m_capacity; }

private:
    struct Block;
    struct FreeBlock;
    static constexpr int kFirstLevels = 25;
    static constexpr int kSecondLevels = 16;

    Block* NextOf(Block* block) const;
    FreeBlock* FindFree(std::uint32_t size);
    void InsertFree(Block* block);
    void RemoveFree(FreeBlock* block);
    void SplitOff(Block* block, std::uint32_t keep);
    Block* CheckedBlockOf(void* p);
    void* TakeAligned(FreeBlock* block, std::size_t size, std::uint32_t blockSize, std::size_t alignment);
    void* HandOut(Block* block, std::size_t size);

    unsigned char* m_pBase = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_freeBytes = 0;
    std::uint32_t m_firstLevelMap = 0;
    std::uint32_t m_secondLevelMap[kFirstLevels] = {};
    FreeBlock* m_lists[kFirstLevels][kSecondLevels] = {};
};

}  // namespace QZW

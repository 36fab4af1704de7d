// A pool of equal-sized blocks handed out and taken back last-in first-out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace QZW {

class CQzMemPool {
public:
    // Storage and tables come from the memory manager.
    CQzMemPool(int blockSize, int blockCount);
    virtual ~CQzMemPool();
    CQzMemPool(const CQzMemPool&) = delete;
    CQzMemPool& operator=(const CQzMemPool&) = delete;

    // The most recently released free block, still marked as not handed out (see QzMemPoison.h);
    // null when all blocks are out.
    void* Take();
    // Takes back a block of this pool. Ends the process for an address inside a block or a block
    // that is not out; with no block out at all it only traces "BlockNum = 0 : <address>".
    void Release(void* p);

    bool Contains(const void* p) const {
        const auto* byte = static_cast<const char*>(p);
        return byte >= m_pBuffer && byte < m_pBuffer + StorageBytes();
    }
    bool IsExhausted() const { return m_blocksOut >= m_blockCount; }
    int GetBlockSize() const { return m_blockSize; }
    int GetBlocksOut() const { return m_blocksOut; }
    int GetPeakOut() const { return m_peakOut; }

private:
    std::size_t IndexOf(std::size_t offset) const {
        return m_blockShift >= 0 ? offset >> m_blockShift : offset / static_cast<std::size_t>(m_blockSize);
    }
    std::size_t StorageBytes() const {
        return static_cast<std::size_t>(m_blockSize) * static_cast<std::size_t>(m_blockCount);
    }

    char* m_pBuffer = nullptr;
    void** m_ppFreeTable = nullptr;
    int m_blockCount = 0;
    int m_blockSize = 0;
    int m_blocksOut = 0;
    int m_peakOut = 0;
    std::uint64_t* m_pOutBits = nullptr;  // one bit per block that is out
    int m_blockShift = -1;                // log2 of the block size when it is a power of two
};

}  // namespace QZW

#include "QzMemPool.h"

#include <cstring>

#include "QzMemPoison.h"
#include "QzMemoryManager.h"
#include "mox/DebugTrace.h"

namespace QZW {

namespace {

constexpr std::size_t kAlignment = 8;
constexpr int kBitsPerWord = 64;

std::size_t WordsFor(int blocks) {
    return static_cast<std::size_t>(blocks + kBitsPerWord - 1) / kBitsPerWord;
}

}  // namespace

CQzMemPool::CQzMemPool(int blockSize, int blockCount) : m_blockCount(blockCount), m_blockSize(blockSize) {
    QZ_ASSERT(blockSize > 0 && blockCount > 0);
    m_pBuffer = static_cast<char*>(MemManAlloc(StorageBytes(), "CQzMemPool:Buffer", kAlignment));
    m_ppFreeTable = static_cast<void**>(MemManAlloc(sizeof(void*) * static_cast<std::size_t>(blockCount),
                                                    "CQzMemPool:FreeTable", kAlignment));
    const std::size_t bitBytes = WordsFor(blockCount) * sizeof(std::uint64_t);
    m_pOutBits = static_cast<std::uint64_t*>(MemManAlloc(bitBytes, "CQzMemPool:OutBits", kAlignment));
    std::memset(m_pOutBits, 0, bitBytes);
    PoisonMemory(m_pBuffer, StorageBytes());
    if ((blockSize & (blockSize - 1)) == 0) m_blockShift = __builtin_ctz(static_cast<unsigned>(blockSize));
    for (int i = 0; i < blockCount; ++i)
        m_ppFreeTable[i] = m_pBuffer + static_cast<std::size_t>(i) * static_cast<std::size_t>(blockSize);
}

CQzMemPool::~CQzMemPool() {
    MemManFree(m_pOutBits);
    MemManFree(m_ppFreeTable);
    MemManFree(m_pBuffer);
}

void* CQzMemPool::Take() {
    if (IsExhausted()) return nullptr;
    void* block = m_ppFreeTable[m_blockCount - m_blocksOut - 1];
    if (!block) return nullptr;
    ++m_blocksOut;
    if (m_blocksOut > m_peakOut) m_peakOut = m_blocksOut;
    const std::size_t index = IndexOf(static_cast<std::size_t>(static_cast<char*>(block) - m_pBuffer));
    m_pOutBits[index / kBitsPerWord] |= std::uint64_t{1} << (index % kBitsPerWord);
    return block;
}

void CQzMemPool::Release(void* p) {
    if (m_blocksOut < 1) {
        DebugTrace("BlockNum = 0 : %p", p);
        return;
    }
    const auto offset = static_cast<std::size_t>(static_cast<char*>(p) - m_pBuffer);
    const std::size_t index = IndexOf(offset);
    if (offset != index * static_cast<std::size_t>(m_blockSize)) {
        DebugTrace("MemManFree: %p lies inside a block of the %d-byte pool\n", p, m_blockSize);
        QZ_ABORT();
    }
    std::uint64_t& word = m_pOutBits[index / kBitsPerWord];
    const std::uint64_t bit = std::uint64_t{1} << (index % kBitsPerWord);
    if (!(word & bit)) {
        DebugTrace("MemManFree: double free of %p in the %d-byte pool\n", p, m_blockSize);
        QZ_ABORT();
    }
    word &= ~bit;
    PoisonMemory(p, static_cast<std::size_t>(m_blockSize));
    --m_blocksOut;
    m_ppFreeTable[m_blockCount - m_blocksOut - 1] = p;
}

}  // namespace QZW

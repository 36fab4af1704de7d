#include "QzMemoryManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "CoreTestSupport.h"
#include "QzHeap.h"
#include "QzMemPoison.h"
#include "QzMemPool.h"

namespace {

using coretest::DebugCapture;

constexpr int kHeap = kMemManPoolCount;  // source index of the general heap

// Which part of the manager holds p: a pool index, kHeap, or -1.
int SourceOf(const void* p) {
    for (int i = 0; i < kMemManPoolCount; ++i)
        if (g_MemManPools[i] && g_MemManPools[i]->Contains(p)) return i;
    return g_MemManSpace && g_MemManSpace->Contains(p) ? kHeap : -1;
}

class MemoryManager : public testing::Test {
protected:
    void SetUp() override { MemManInit(); }
    void TearDown() override { MemManShutdown(); }

    static int TotalOut() {
        int out = 0;
        for (QZW::CQzMemPool* pool : g_MemManPools) out += pool ? pool->GetBlocksOut() : 0;
        return out;
    }
};

struct RouteCase {
    const char* name;
    std::size_t size;
    std::size_t alignment;
    bool poolsOn;
    int source;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class MemManRouting : public MemoryManager, public testing::WithParamInterface<RouteCase> {};

TEST_P(MemManRouting, ServesFromTheExpectedPlace) {
    const RouteCase& c = GetParam();
    g_MemManPoolsEnabled = c.poolsOn;
    const std::size_t heapFree = g_MemManSpace->GetFreeBytes();
    void* p = MemManAlloc(c.size, "Routing", c.alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(SourceOf(p), c.source);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (c.alignment < 8 ? 8 : c.alignment), 0u);
    std::memset(p, 0xA5, c.size);
    MemManFree(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(g_MemManSpace->GetFreeBytes(), heapFree);
    EXPECT_EQ(TotalOut(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemManRouting,
    testing::Values(RouteCase{"PoolsOffSmall", 10, 8, false, kHeap}, RouteCase{"Small", 10, 8, true, 0},
                    RouteCase{"Zero", 0, 8, true, 0}, RouteCase{"Exactly64", 64, 8, true, 0},
                    RouteCase{"Size65", 65, 8, true, 1}, RouteCase{"Exactly256", 256, 8, true, 1},
                    RouteCase{"Size257", 257, 8, true, 2}, RouteCase{"Exactly512", 512, 8, true, 2},
                    RouteCase{"Size513", 513, 8, true, 3}, RouteCase{"Exactly1024", 1024, 8, true, 3},
                    RouteCase{"Size1025", 1025, 8, true, kHeap}, RouteCase{"Alignment4", 20, 4, true, 0},
                    RouteCase{"Alignment16", 32, 16, true, kHeap},
                    RouteCase{"Alignment64", 100, 64, true, kHeap},
                    RouteCase{"Alignment4096", 5000, 4096, true, kHeap},
                    RouteCase{"Megabyte", 1 << 20, 8, true, kHeap}),
    coretest::CaseName<RouteCase>);

TEST_F(MemoryManager, BlockTakenBeforeThePoolsIsReleasedToTheHeap) {
    const std::size_t heapFree = g_MemManSpace->GetFreeBytes();
    void* early = MemManAlloc(40, "early", 8);
    ASSERT_EQ(SourceOf(early), kHeap);
    g_MemManPoolsEnabled = true;
    MemManFree(early);
    EXPECT_EQ(g_MemManSpace->GetFreeBytes(), heapFree);
    EXPECT_EQ(TotalOut(), 0);
}

TEST_F(MemoryManager, ExhaustedPoolsFallThroughToLargerPoolsThenTheHeap) {
    g_MemManPoolsEnabled = true;
    std::vector<void*> blocks;
    std::vector<int> served(kMemManPoolCount + 1, 0);
    const int total = 120000 + 80000 + 10000 + 3000 + 1;
    blocks.reserve(total);
    for (int i = 0; i < total; ++i) {
        blocks.push_back(MemManAlloc(64, "fill", 8));
        const int source = SourceOf(blocks.back());
        ASSERT_GE(source, 0);
        // Sources only ever move toward larger pools, then the heap.
        ASSERT_TRUE(i == 0 || source >= SourceOf(blocks[blocks.size() - 2]));
        ++served[source];
    }
    EXPECT_EQ(served, (std::vector<int>{120000, 80000, 10000, 3000, 1}));
    for (void*& p : blocks) MemManFree(p);
    EXPECT_EQ(TotalOut(), 0);
    for (int i = 0; i < kMemManPoolCount; ++i)
        EXPECT_EQ(g_MemManPools[i]->GetPeakOut(), kMemManPoolBlockCounts[i]);
}

TEST_F(MemoryManager, ReleasedBlocksAreReusedLastInFirstOut) {
    g_MemManPoolsEnabled = true;
    void* a = MemManAlloc(32, "A", 8);
    void* b = MemManAlloc(32, "B", 8);
    void* const oldA = a;
    void* const oldB = b;
    MemManFree(a);
    MemManFree(b);
    EXPECT_EQ(MemManAlloc(32, "1", 8), oldB);
    EXPECT_EQ(MemManAlloc(32, "2", 8), oldA);
}

TEST_F(MemoryManager, ReleaseWithNoBlockOutOnlyTraces) {
    g_MemManPoolsEnabled = true;
    void* p = MemManAlloc(16, "once", 8);
    void* const address = p;
    MemManFree(p);
    DebugCapture capture;
    void* again = address;
    MemManFree(again);
    char expected[64];
    std::snprintf(expected, sizeof expected, "BlockNum = 0 : %p", address);
    EXPECT_EQ(capture.Text(), expected);
    EXPECT_EQ(g_MemManPools[0]->GetBlocksOut(), 0);
    EXPECT_NE(MemManAlloc(16, "next", 8), nullptr);
}

TEST_F(MemoryManager, TypedReleaseNullsThePointer) {
    auto* numbers = static_cast<int*>(MemManAlloc(sizeof(int) * 4, "ints", 8));
    MemManFree(numbers);
    EXPECT_EQ(numbers, nullptr);
    int* none = nullptr;
    MemManFree(none);
}

TEST_F(MemoryManager, ReleaseAfterShutdownIsHarmless) {
    g_MemManPoolsEnabled = true;
    void* pooled = MemManAlloc(64, "pooled", 8);
    void* heap = MemManAlloc(4096, "heap", 8);
    MemManShutdown();
    MemManFree(pooled);
    MemManFree(heap);
    EXPECT_EQ(pooled, nullptr);
    EXPECT_EQ(heap, nullptr);
}

TEST_F(MemoryManager, ThreadsShareTheManagerWithoutLosingBytes) {
    g_MemManPoolsEnabled = true;
    const std::size_t heapFree = g_MemManSpace->GetFreeBytes();
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            std::mt19937 random(static_cast<unsigned>(t + 1));
            struct Live {
                unsigned char* p;
                std::size_t size;
                unsigned char fill;
            };
            std::vector<Live> live;
            for (int i = 0; i < 50000; ++i) {
                if (live.size() < 64 && (live.empty() || random() % 2 == 0)) {
                    const std::size_t size = 1 + random() % (random() % 8 == 0 ? 8192 : 1024);
                    auto* p = static_cast<unsigned char*>(MemManAlloc(size, "thread", 8));
                    const auto fill = static_cast<unsigned char>(random());
                    std::memset(p, fill, size);
                    live.push_back({p, size, fill});
                } else {
                    const std::size_t at = random() % live.size();
                    Live block = live[at];
                    live[at] = live.back();
                    live.pop_back();
                    for (std::size_t k = 0; k < block.size; ++k)
                        ASSERT_EQ(block.p[k], block.fill) << "a block was handed out twice";
                    MemManFree(block.p);
                }
            }
            for (Live& block : live) MemManFree(block.p);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(TotalOut(), 0);
    EXPECT_EQ(g_MemManSpace->GetFreeBytes(), heapFree);
}

using MemoryManagerDeathTest = MemoryManager;

TEST_F(MemoryManagerDeathTest, HeapExhaustionReportsTagSizeAndFreeBytes) {
    EXPECT_DEATH(
        {
            MemManAlloc(g_MemManSpace->GetFreeBytes() - (512 << 10), "filler", 8);
            MemManAlloc(1 << 20, "Squirrel", 8);
        },
        R"(Alloc Error! \[Squirrel\] size:1048576 free:[0-9]+ byte
QzMemManager_Win\(525\) : ASSERT!!)");
}

TEST_F(MemoryManagerDeathTest, DoubleFreeOfAPoolBlockAborts) {
    g_MemManPoolsEnabled = true;
    void* kept = MemManAlloc(64, "kept", 8);
    void* p = MemManAlloc(64, "twice", 8);
    void* copy = p;
    MemManFree(p);
    EXPECT_DEATH(MemManFree(copy), "MemManFree: double free of 0x[0-9a-f]+ in the 64-byte pool\n.*ABORT!!");
    MemManFree(kept);
}

TEST_F(MemoryManagerDeathTest, AddressInsideAPoolBlockAborts) {
    g_MemManPoolsEnabled = true;
    void* p = MemManAlloc(200, "block", 8);
    void* inside = static_cast<char*>(p) + 16;
    EXPECT_DEATH(MemManFree(inside), "lies inside a block of the 256-byte pool\n.*ABORT!!");
    MemManFree(p);
}

TEST_F(MemoryManagerDeathTest, DoubleFreeOfAHeapBlockAborts) {
    void* p = MemManAlloc(5000, "twice", 8);
    void* copy = p;
    MemManFree(p);
    EXPECT_DEATH(MemManFree(copy), "CQzHeap: double free of 0x[0-9a-f]+\n.*ABORT!!");
}

TEST_F(MemoryManagerDeathTest, ForeignPointerAborts) {
    int local = 0;
    void* foreign = &local;
    EXPECT_DEATH(MemManFree(foreign),
                 "CQzHeap: free of 0x[0-9a-f]+, which this heap did not hand out\n.*ABORT!!");
}

TEST_F(MemoryManagerDeathTest, AllocationAfterShutdownAborts) {
    MemManShutdown();
    EXPECT_DEATH(MemManAlloc(10, "late", 8),
                 R"(MemManAlloc \[late\] size:10: the memory manager is not running)");
}

#if defined(QZ_MEM_POISONING)
// Under AddressSanitizer the manager marks what it has not handed out.
struct PoisonCase {
    const char* name;
    std::size_t size;
    bool pools;
    bool afterFree;  // else one byte behind the request
};
void PrintTo(const PoisonCase& c, std::ostream* os) { *os << c.name; }

class MemManPoisonDeathTest : public MemoryManager, public testing::WithParamInterface<PoisonCase> {};

TEST_P(MemManPoisonDeathTest, AccessOutsideWhatWasHandedOutIsReported) {
    const PoisonCase& c = GetParam();
    g_MemManPoolsEnabled = c.pools;
    auto* p = static_cast<volatile char*>(MemManAlloc(c.size, "poison", 8));
    std::memset(const_cast<char*>(p), 1, c.size);
    volatile char* target = p + (c.afterFree ? 0 : c.size);
    if (c.afterFree) {
        void* block = const_cast<char*>(p);
        MemManFree(block);
    }
    EXPECT_DEATH(static_cast<void>(*target), "use-after-poison");
}

INSTANTIATE_TEST_SUITE_P(Cases, MemManPoisonDeathTest,
                         testing::Values(PoisonCase{"PoolAfterFree", 40, true, true},
                                         PoisonCase{"PoolBehindRequest", 10, true, false},
                                         PoisonCase{"HeapAfterFree", 5000, false, true},
                                         PoisonCase{"HeapBehindRequest", 100, false, false}),
                         coretest::CaseName<PoisonCase>);
#endif

}  // namespace

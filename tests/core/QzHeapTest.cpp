#include "QzHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

using QZW::CQzHeap;

constexpr std::size_t kCapacity = 1 << 20;
constexpr std::size_t kLargestPayload = kCapacity - 32;  // one header and the end marker

class Heap : public testing::Test {
protected:
    CQzHeap heap{kCapacity};

    // The heap is back to one free block: the largest payload fits again.
    void ExpectWhole() {
        EXPECT_EQ(heap.GetFreeBytes(), kCapacity - 16);
        void* all = heap.Alloc(kLargestPayload);
        ASSERT_NE(all, nullptr) << "free blocks were not merged";
        EXPECT_EQ(heap.GetFreeBytes(), 0u);
        heap.Free(all);
    }
};

class HeapFreeOrder : public Heap, public testing::WithParamInterface<std::array<int, 3>> {};

TEST_P(HeapFreeOrder, NeighboursMergeInAnyOrder) {
    void* blocks[3] = {heap.Alloc(100), heap.Alloc(3000), heap.Alloc(40)};
    for (void* p : blocks) ASSERT_NE(p, nullptr);
    for (int index : GetParam()) heap.Free(blocks[index]);
    ExpectWhole();
}

INSTANTIATE_TEST_SUITE_P(Orders, HeapFreeOrder,
                         testing::Values(std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 1},
                                         std::array<int, 3>{1, 0, 2}, std::array<int, 3>{1, 2, 0},
                                         std::array<int, 3>{2, 0, 1}, std::array<int, 3>{2, 1, 0}));

TEST_F(Heap, ExhaustionGivesNullUntilSomethingIsFreed) {
    EXPECT_EQ(heap.Alloc(kLargestPayload + 1), nullptr);
    EXPECT_EQ(heap.Alloc(kCapacity * 4), nullptr);
    EXPECT_EQ(heap.Alloc(SIZE_MAX), nullptr);
    void* all = heap.Alloc(kLargestPayload);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(heap.Alloc(1), nullptr);
    heap.Free(all);
    EXPECT_NE(heap.Alloc(1), nullptr);
}

TEST_F(Heap, AlignedBlocksHonourTheirAlignment) {
    std::vector<void*> blocks;
    for (std::size_t alignment = 16; alignment <= 8192; alignment *= 2)
        for (std::size_t size : {std::size_t{1}, std::size_t{48}, std::size_t{5000}}) {
            void* p = heap.AllocAligned(size, alignment);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u) << alignment;
            std::memset(p, 0x5A, size);
            blocks.push_back(p);
            blocks.push_back(heap.Alloc(24));  // something in between
        }
    for (void* p : blocks) heap.Free(p);
    ExpectWhole();
    EXPECT_EQ(heap.AllocAligned(10, 24), nullptr) << "not a power of two";
}

// Random traffic against a model of the live blocks: no overlaps, contents kept, all merged at
// the end.
TEST_F(Heap, RandomTrafficKeepsBlocksApartAndMergesBack) {
    std::mt19937 random(7);
    std::map<std::uintptr_t, std::pair<std::size_t, unsigned char>> live;
    const auto check = [&](std::uintptr_t at) {
        const auto& [size, fill] = live[at];
        const auto* bytes = reinterpret_cast<const unsigned char*>(at);
        return std::all_of(bytes, bytes + size, [fill = fill](unsigned char b) { return b == fill; });
    };
    for (int i = 0; i < 20000; ++i) {
        if (live.empty() || random() % 5 < 3) {
            const std::size_t size = random() % 4 == 0 ? random() % 40000 : random() % 300;
            const std::size_t alignment = random() % 8 == 0 ? std::size_t{64} << (random() % 4) : 0;
            void* p = alignment ? heap.AllocAligned(size, alignment) : heap.Alloc(size);
            if (!p) continue;
            const auto at = reinterpret_cast<std::uintptr_t>(p);
            auto next = live.lower_bound(at);
            ASSERT_TRUE(next == live.end() || at + size <= next->first) << "overlaps the next block";
            if (next != live.begin()) {
                auto prev = std::prev(next);
                ASSERT_LE(prev->first + prev->second.first, at) << "overlaps the previous block";
            }
            const auto fill = static_cast<unsigned char>(random());
            std::memset(p, fill, size);
            live[at] = {size, fill};
        } else {
            auto victim = live.begin();
            std::advance(victim, static_cast<long>(random() % live.size()));
            ASSERT_TRUE(check(victim->first)) << "contents changed";
            heap.Free(reinterpret_cast<void*>(victim->first));
            live.erase(victim);
        }
    }
    for (auto& [at, block] : live) {
        ASSERT_TRUE(check(at));
        heap.Free(reinterpret_cast<void*>(at));
    }
    ExpectWhole();
}

using HeapDeathTest = Heap;

TEST_F(HeapDeathTest, OverwrittenHeaderIsDetected) {
    auto* p = static_cast<unsigned char*>(heap.Alloc(64));
    std::memset(p - 8, 0x41, 8);
    EXPECT_DEATH(heap.Free(p), "not a block in use.*\n.*QzHeap.cpp\\([0-9]+\\) : ABORT!!");
}

TEST_F(HeapDeathTest, AddressInsideABlockIsDetected) {
    auto* p = static_cast<unsigned char*>(heap.Alloc(256));
    std::memset(p, 0, 256);
    EXPECT_DEATH(heap.Free(p + 64), "not a block in use");
}

TEST_F(HeapDeathTest, DoubleFreeAfterMergingIsDetected) {
    void* a = heap.Alloc(64);
    void* b = heap.Alloc(64);
    heap.Free(a);
    heap.Free(b);  // merges into a's block
    EXPECT_DEATH(heap.Free(b), "not a block in use");
    EXPECT_DEATH(heap.Free(a), "CQzHeap: double free");
}

}  // namespace

// The pad-key history of one player in a match: a fixed pool of nodes that always forms one doubly
// linked list from the newest key (Head) to the oldest (Tail), in descending frame order. Adding a
// key recycles a node, so the history never allocates.
#pragma once

#include <cstdint>

struct SGameKeyNode {
    std::uint16_t Key = 0;         // the pad key of one frame
    std::uint16_t Frame = 0;       // the frame it belongs to
    SGameKeyNode* Next = nullptr;  // the next older node
    SGameKeyNode* Prev = nullptr;  // the next newer node
};

struct SGameKeyRing {
    static constexpr int kNodeCount = 36000;

    SGameKeyNode Node[kNodeCount];
    SGameKeyNode* Head = nullptr;  // the newest node
    SGameKeyNode* Tail = nullptr;  // the oldest node

    SGameKeyRing() { Reset(); }
    SGameKeyRing(const SGameKeyRing&) = delete;
    SGameKeyRing& operator=(const SGameKeyRing&) = delete;

    // Every node to key 0 and frame 0, linked in index order: node 0 the head, the last the tail.
    void Reset();
};

#include "net/GameKeyRing.h"

void SGameKeyRing::Reset() {
    for (int i = 0; i < kNodeCount; ++i) {
        SGameKeyNode& node = Node[i];
        node.Key = 0;
        node.Frame = 0;
        node.Next = i + 1 < kNodeCount ? &Node[i + 1] : nullptr;
        node.Prev = i > 0 ? &Node[i - 1] : nullptr;
    }
    Head = &Node[0];
    Tail = &Node[kNodeCount - 1];
}

/*
 * Clears and fills a friend node's fields, keeping the 33-byte name terminated by copying at most
 * 32 bytes over zeros.
 */
#include "net/NetFriendNode.h"

#include <cstring>

namespace Sample {
namespace Win {

void CWinFriendNode::Clear() {
    std::memset(FriendName, 0, sizeof(FriendName));
    BattlerNo = 0;
    FriendID = 0;
}

void CWinFriendNode::SetName(const char* text) {
    std::memset(FriendName, 0, sizeof(FriendName));
    if (text != nullptr) std::strncpy(FriendName, text, sizeof(FriendName) - 1);
}

}  // namespace Win
}  // namespace Sample

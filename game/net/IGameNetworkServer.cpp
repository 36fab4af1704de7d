/*
 * Owns the two node pools behind the server interface and finds nodes in them by position. Fill
 * appends what the virtual factories make, Walk serves both lookups with a per-pool cursor that
 * shortens the way to nearby positions, and the destructor empties both lists.
 */
#include "net/IGameNetworkServer.h"

namespace Sample {

namespace {

void DeleteAll(NET::CQzLooseList& list) {
    while (NET::CQzListNode* node = list.GetHead()) {
        list.Remove(node);
        delete node;
    }
}

template <class Make>
bool Fill(NET::CQzLooseList& list, int count, Make make) {
    for (int i = 0; i < count; ++i) {
        if (NET::CQzListNode* node = make()) list.Append(node);
    }
    return true;
}

// The node at position i of list (0 or less: the head), walked from the cursor when i is past half
// of the cursor's position; null beyond the list. The cursor moves to the node found.
NET::CQzListNode* Walk(NET::CQzLooseList& list, NET::CQzListNode*& cursor, std::int32_t& cursorPos,
                       std::int32_t i) {
    if (i < 0) i = 0;
    NET::CQzListNode* node = list.GetHead();
    std::int32_t pos = 0;
    // Beyond half the cursor's position the cursor is at least as near as the head. With the
    // cursor at 10, position 6 is four steps back from it, while position 5 is walked from the
    // head.
    if (cursor != nullptr && i > cursorPos / 2) {
        node = cursor;
        pos = cursorPos;
    }
    while (node != nullptr && pos < i) {
        node = node->GetNext();
        ++pos;
    }
    while (node != nullptr && pos > i) {
        node = node->GetPrev();
        --pos;
    }
    // A miss leaves the cursor on its last good node and position.
    if (node == nullptr) return nullptr;
    cursor = node;
    cursorPos = i;
    return node;
}

}  // namespace

IGameNetworkServer::~IGameNetworkServer() {
    DeleteAll(SearchResultList);
    DeleteAll(FriendList);
}

bool IGameNetworkServer::CreateSearchResultNodes() {
    return Fill(SearchResultList, kSearchResultNodes, [this] { return CreateSearchResultNode(); });
}

bool IGameNetworkServer::CreateFriendNodes() {
    return Fill(FriendList, kFriendNodes, [this] { return CreateFriendNode(); });
}

CNetSearchResultNode* IGameNetworkServer::GetSearchResultNode(std::int32_t i) {
    NET::CQzListNode* cursor = SearchCursor;
    NET::CQzListNode* node = Walk(SearchResultList, cursor, SearchCursorPos, i);
    SearchCursor = static_cast<CNetSearchResultNode*>(cursor);
    return static_cast<CNetSearchResultNode*>(node);
}

CNetFriendNode* IGameNetworkServer::GetFriendNode(std::int32_t i) {
    NET::CQzListNode* cursor = FriendCursor;
    NET::CQzListNode* node = Walk(FriendList, cursor, FriendCursorPos, i);
    FriendCursor = static_cast<CNetFriendNode*>(cursor);
    return static_cast<CNetFriendNode*>(node);
}

// Pointer and position are trusted as a pair, so a pool whose order changes needs this before the
// next lookup.
void IGameNetworkServer::ResetSearchCursor() {
    SearchCursor = nullptr;
    SearchCursorPos = 0;
}

}  // namespace Sample

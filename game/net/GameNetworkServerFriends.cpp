// The friend list: the room's other members, for the scripts and the add-friend request.
#include "net/GameNetworkServer.h"

#include "net/GameNetworkCtrl.h"

namespace Sample {
namespace Win {

void CGameNetworkServer::CreateFriendReqList() {
    FriendCount = 0;
    const SGameNetSession& session = m_ctrl.Database().Session;
    NET::CQzListNode* next = FriendList.GetHead();
    for (const CGameMemberSlot& slot : session.Slot) {
        if (next == nullptr) break;
        if (!slot.IsPresent() || &slot == session.MySelf) continue;
        auto* node = static_cast<CNetFriendNode*>(next);
        node->SetName(slot.MemberName);
        node->SetBattlerNo(static_cast<std::int8_t>(slot.BattlerNo()));
        node->SetID(slot.MemberID);
        next = next->GetNext();
        ++FriendCount;
    }
}

std::int32_t CGameNetworkServer::SendAddFriendRequest() {
    // Only a filled node names a member: a cleared request (-1) or a stale index names nobody.
    const std::int32_t index = RequestFriendObj.MemberIndex;
    if (index < 0 || index >= FriendCount) return kFailed;
    const CNetFriendNode* node = GetFriendNode(index);
    if (node == nullptr) return kFailed;
    m_steam.ShowAddFriendOverlay(*node->GetID());
    return 0;
}

}  // namespace Win
}  // namespace Sample

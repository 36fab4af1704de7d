#include "net/GameNetworkServer.h"

namespace Sample {
namespace Win {

std::int32_t CGameNetworkServer::SendAddFriendRequest() { return 0; }
void CGameNetworkServer::CreateFriendReqList() {}

}  // namespace Win
}  // namespace Sample

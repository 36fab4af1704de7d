#include "net/GameNetworkServer.h"

namespace Sample {
namespace Win {

void CGameNetworkServer::ReceiveMessage(const std::uint8_t*, std::size_t, const SGamePeerAddress&) {}
std::int32_t CGameNetworkServer::ManagementPeerJoinLeave_Depend(CGameMemberSlot*, const std::uint8_t*,
                                                                const std::uint8_t*) {
    return 0;
}

}  // namespace Win
}  // namespace Sample

#include "standin/Network.h"

#include "net/GameNetworkCtrl.h"
#include "net/GameNetworkServer.h"

#include "mox/SteamFacade.h"

namespace Sample {

namespace {

IGameNetworkServer* MakeServer(mox::SteamFacade* facade) {
    if (facade == nullptr || !facade->IsConnected()) return new COfflineNetworkServer();
    CGameNetworkCtrl& ctrl = *CGameNetworkCtrl::GetInstance();
    auto* server = new Win::CGameNetworkServer(*facade, ctrl);
    server->SetConnectivityTest([facade] { return facade->IsConnected(); });
    ctrl.SetLobbyData([facade](const char* key, int value) { facade->SetLobbyDataInt(0, key, value); });
    ctrl.SetPeerPing([facade](std::uint64_t peer) { return facade->GetP2PPeerPing(peer); });
    return server;
}

}  // namespace

IGameNetworkServer* GetGameNetworkServer(mox::SteamFacade* facade) {
    // Never deleted: it listens to the facade, which the entry point deletes before exit.
    static IGameNetworkServer* server = MakeServer(facade);
    return server;
}

}  // namespace Sample

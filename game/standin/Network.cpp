#include "standin/Network.h"

namespace Sample {

COfflineNetworkServer* GetGameNetworkServer() {
    static COfflineNetworkServer server;
    return &server;
}

}  // namespace Sample

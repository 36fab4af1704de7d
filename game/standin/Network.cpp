#include "standin/Network.h"

namespace Sample {

IGameNetworkServer* GetGameNetworkServer() {
    static IGameNetworkServer server;
    return &server;
}

}  // namespace Sample

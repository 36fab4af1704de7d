// The online-play bindings, registered once after SQ_Bind: the lobby classes, the network-control
// class, the network record classes, the online globals and the network debug functions, in their
// fixed order.
#pragma once

namespace QZW {
class IQzGameManager;
}

namespace Sample {

class IGameControl;
class IGameNetworkServer;

void SQ_BindNetwork(QZW::IQzGameManager* gameManager, IGameControl* gameControl);
// The server of the game control SQ_BindNetwork kept (null without one).
IGameNetworkServer* SqNetworkServer();
// The debug functions; SQ_BindNetwork ends with them.
void SQ_BindNetworkDebug(QZW::IQzGameManager* gameManager, IGameControl* gameControl);

}  // namespace Sample

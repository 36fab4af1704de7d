// The online-play bindings, registered once after SQ_Bind: the network-control class, the network
// record classes, the online globals and the network debug functions, in their fixed order.
#pragma once

namespace QZW {
class IQzGameManager;
}

namespace Sample {

class IGameControl;

void SQ_BindNetwork(QZW::IQzGameManager* gameManager, IGameControl* gameControl);
// The debug functions; SQ_BindNetwork ends with them.
void SQ_BindNetworkDebug(QZW::IQzGameManager* gameManager, IGameControl* gameControl);

}  // namespace Sample

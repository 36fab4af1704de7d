#include "standin/StandInTasks.h"

namespace Sample {
namespace StandIn {

CDbgTaskInfoTask::CDbgTaskInfoTask(QZW::IQzGameManager* gameManager, IGameControl* gameControl)
    : CBaseTask("CDbgTaskInfoTask", gameManager, gameControl) {}

CP2PNetworkSender::CP2PNetworkSender() : CQzTask("CGameP2PNetowrkSender") {}

CP2PNetworkReceiver::CP2PNetworkReceiver() : CQzTask("CGameP2PNetworkReceiver") {}

}  // namespace StandIn
}  // namespace Sample

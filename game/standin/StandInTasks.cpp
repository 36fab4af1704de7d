#include "standin/StandInTasks.h"

namespace Sample {
namespace StandIn {

CDbgTaskInfoTask::CDbgTaskInfoTask(QZW::IQzGameManager* gameManager, IGameControl* gameControl)
    : CBaseTask("CDbgTaskInfoTask", gameManager, gameControl) {}

}  // namespace StandIn
}  // namespace Sample

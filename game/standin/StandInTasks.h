// Stand-ins for the tasks of the boot's tree until their subsystems stand.
#pragma once

#include "BaseTask.h"
#include "QzTask.h"

namespace Sample {
namespace StandIn {

class CDbgTaskInfoTask : public CBaseTask {
public:
    CDbgTaskInfoTask(QZW::IQzGameManager* gameManager, IGameControl* gameControl);
};

}  // namespace StandIn
}  // namespace Sample

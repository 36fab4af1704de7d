// "SQ_NetworkCtrl": the scripts' handle on the network control. Every instance, however made, acts
// on the process's controller.
#pragma once

#include <sqrat.h>

namespace Sample {

void RegisterNetworkCtrlClass(HSQUIRRELVM vm, Sqrat::RootTable& root);

}  // namespace Sample

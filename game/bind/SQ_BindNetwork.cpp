#include "bind/SQ_BindNetwork.h"

#include "bind/SqNetRecordClasses.h"
#include "bind/SqNetworkCtrlClass.h"
#include "bind/SqNetworkFunctions.h"
#include "net/GameNetworkCtrl.h"

#include "IQzGameManager.h"

#include <sqrat.h>

namespace Sample {

void SQ_BindNetwork(QZW::IQzGameManager* gameManager, IGameControl* gameControl) {
    HSQUIRRELVM vm = Sqrat::DefaultVM::Get();
    Sqrat::RootTable root(vm);
    CGameNetworkCtrl::GetInstance()->SetGameManager(gameManager);
    RegisterNetworkCtrlClass(vm, root);
    RegisterNetRecordClasses(vm, root);
    RegisterNetSessionParamClass(vm, root);
    RegisterNetworkFunctions(root);
    SQ_BindNetworkDebug(gameManager, gameControl);
}

void SQ_BindNetworkDebug(QZW::IQzGameManager*, IGameControl*) {
    Sqrat::RootTable root(Sqrat::DefaultVM::Get());
    RegisterNetworkDebugFunctions(root);
}

}  // namespace Sample

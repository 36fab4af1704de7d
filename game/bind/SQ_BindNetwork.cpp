/*
 * Keeps the game control in a pointer shared by the functions here, hands the game manager to the
 * network controller and then runs the register functions on the root table of Sqrat's default VM.
 * Both bind functions fetch that VM themselves, so it has to be set before either is called.
 */
#include "bind/SQ_BindNetwork.h"

#include "bind/SqLobbyRecordClasses.h"
#include "bind/SqLobbyServerClasses.h"
#include "bind/SqNetRecordClasses.h"
#include "bind/SqNetworkCtrlClass.h"
#include "bind/SqNetworkFunctions.h"
#include "net/GameNetworkCtrl.h"

#include "IGameControl.h"
#include "IQzGameManager.h"

#include <sqrat.h>

namespace Sample {

namespace {

IGameControl* g_pNetworkGameControl = nullptr;

}  // namespace

IGameNetworkServer* SqNetworkServer() {
    // The server is asked for on each call, not kept, so the answer follows what the control
    // returns at that moment.
    return g_pNetworkGameControl != nullptr ? g_pNetworkGameControl->GetNetworkServer() : nullptr;
}

void SQ_BindNetwork(QZW::IQzGameManager* gameManager, IGameControl* gameControl) {
    // The pointer is borrowed and stays set, so the control has to outlive later SqNetworkServer
    // calls.
    g_pNetworkGameControl = gameControl;
    HSQUIRRELVM vm = Sqrat::DefaultVM::Get();
    Sqrat::RootTable root(vm);
    CGameNetworkCtrl::GetInstance()->SetGameManager(gameManager);
    RegisterLobbyServerClasses(vm, root);
    RegisterNetworkCtrlClass(vm, root);
    RegisterNetRecordClasses(vm, root);
    RegisterLobbyRecordClasses(vm, root);
    RegisterNetSessionParamClass(vm, root);
    RegisterSearchUpdateClass(vm, root);
    RegisterVoiceChatManagerClass(vm, root);
    RegisterNetworkFunctions(root);
    RegisterLobbyNodeClasses(vm, root);
    SQ_BindNetworkDebug(gameManager, gameControl);
}

void SQ_BindNetworkDebug(QZW::IQzGameManager*, IGameControl*) {
    Sqrat::RootTable root(Sqrat::DefaultVM::Get());
    RegisterNetworkDebugFunctions(root);
}

}  // namespace Sample

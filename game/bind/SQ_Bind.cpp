#include "bind/SQ_Bind.h"

#include "bind/SqAchievementClass.h"
#include "bind/SqDialogFunctions.h"
#include "bind/SqDisplayFunctions.h"
#include "bind/SqDrawFunctions.h"
#include "bind/SqFileFunctions.h"
#include "bind/SqFunctionRegistry.h"
#include "bind/SqInputFunctions.h"
#include "bind/SqMovieFunctions.h"
#include "bind/SqSaveDataClasses.h"
#include "bind/SqSaveFunctions.h"
#include "bind/SqSceneClasses.h"
#include "bind/SqSoundFunctions.h"
#include "bind/SqStringFunctions.h"
#include "bind/SqSystemFunctions.h"
#include "bind/SqValueClasses.h"

#include "ResourceManager.h"
#include "SqMaterial.h"
#include "mox/DebugTrace.h"

#include <sqrat.h>

#include <iterator>

namespace Sample {
namespace {

QZW::IQzGameManager* g_pBindGameManager = nullptr;
IGameControl* g_pBindGameControl = nullptr;

// The order in which the global functions enter the root table.
const char* const kGlobalFunctionOrder[] = {
    "SQ_Hook",
    "SQ_Exit",
    "SQ_DrawBox",
    "SQ_IsPressButton",
    "SQ_IsPressJustButton",
    "SQ_GetButtonState",
    "SQ_IsConnected",
    "SQ_GetDebugButton",
    "SQ_LoadTexture",
    "SQ_LoadTextureAsync",
    "SQ_ReleaseTexture",
    "SQ_IsCompleteLoadTextureAsync",
    "SQ_GetTextureFromRequestId",
    "SQ_IsCompleteFileLoad",
    "SQ_WaitFileLoad",
    "SQ_ClearFileRequest",
    "SQ_SetCamera",
    "SQ_SetCameraRot",
    "SQ_Include",
    "SQ_DebugPrint",
    "SQ_DmgPrint",
    "SQ_PlaySE",
    "SQ_PlaySE_Channel",
    "SQ_StopSE",
    "SQ_StopAllSE",
    "SQ_PauseSE",
    "SQ_ResumeSE",
    "SQ_IsEndSE",
    "SQ_SetVolumeSE",
    "SQ_ReserveSoundChannel",
    "SQ_ReleaseSoundChannel",
    "SQ_PlayBGMFile",
    "SQ_StopBGM",
    "SQ_PauseBGM",
    "SQ_ResumeBGM",
    "SQ_IsEndBGM",
    "SQ_SetVolumeBGM",
    "SQ_LoadWav",
    "SQ_LoadMp3",
    "SQ_GetPlayMovieName",
    "SQ_PlayMovie",
    "SQ_PlayTitleMovie",
    "SQ_StopMovie",
    "SQ_IsMovieEnable",
    "SQ_IsMoviePlaying",
    "SQ_IsMoviePlayerClosed",
    "SQ_MoviePlayerStop",
    "SQ_MoviePlayerRestart",
    "SQ_Math_IsHitPointTriangle",
    "SQ_AppendSprite2",
    "SQ_AppendSprite3",
    "SQ_AppendPrim",
    "SQ_AppendLine",
    "SQ_PrintString",
    "SQ_SaveString",
    "SQ_GetSystemTime",
    "SQ_GetSystemString",
    "SQ_Abort",
    "SQ_IsForceExit",
    "SQ_GetScreenProjMatrix",
    "SQ_Screen2WorldPos0Y",
    "SQ_World2ScreenPos",
    "SQ_World2ScreenPos2",
    "SQ_World2ViewPos",
    "SQ_World2ViewPos2",
    "SQ_ViewPosScScale",
    "SQ_World2ScreenScale",
    "SQ_World2ScreenScale2",
    "SQ_GetLookAtMatrix",
    "SQ_GetMove25D",
    "SQ_SetGreaPow",
    "SQ_EnableYuragi",
    "SQ_DisableYuragi",
    "SQ_EnableShadowGaus",
    "SQ_DisableShadowGaus",
    "SQ_SetDisplayBaseScale",
    "SQ_SetDisplayScale",
    "SQ_SetDisplayOfs",
    "SQ_SetFrameBufferColor",
    "SQ_OpenErrorDialog",
    "SQ_OpenSystemDialog",
    "SQ_OpenKeyboardDialog",
    "SQ_IsOpenDialog",
    "SQ_GetDialogResult",
    "SQ_GetKeyboardDialogText",
    "SQ_MemDump",
    "SQ_DrawTaskDump",
    "SQ_SJIS_Slice",
    "SQ_SJIS_Strlen",
    "SQ_SJIS_StrlenWide",
    "SQ_SJIS_Find",
    "SQ_SJIS_Replace",
    "SQ_SJIS_Compare",
    "SQ_GetSaveData",
    "SQ_AutoSaveStartSave",
    "SQ_AutoSaveStartLoad",
    "SQ_AutoSaveIsComplete",
    "SQ_AutoSaveIsError",
    "SQ_AutoSaveGetLastError",
    "SQ_AutoSaveGetNeedSize",
    "SQ_AutoSaveGetSaveDataSizeKB",
    "SQ_Flush",
    "SQ_ExistsFile",
    "SQ_IsUseArcive",
    "SQ_VersionNumber",
    "SQ_VersionString",
    "SQ_TargetMedia",
    "SQ_DecisionButtonType",
    "SQ_GetLanguage",
    "SQ_GetPlatform",
    "SQ_FullScreen",
    "SQ_Resolution",
    "SQ_IsKeyboard",
    "SQ_GetLocalPlayerCount",
    "SQ_Language",
    "SQ_EscControl",
};

}  // namespace

void SQ_Bind(QZW::IQzGameManager* gameManager, IGameControl* gameControl) {
    g_pBindGameManager = gameManager;
    g_pBindGameControl = gameControl;
    HSQUIRRELVM vm = Sqrat::DefaultVM::Get();
    Sqrat::RootTable root(vm);

    SqFunctionRegistry functions;
    RegisterSystemFunctions(functions);
    RegisterInputFunctions(functions);
    RegisterDisplayFunctions(functions);
    RegisterFileFunctions(functions);
    RegisterStringFunctions(functions);
    RegisterDrawFunctions(functions);
    RegisterSoundFunctions(functions);
    RegisterMovieFunctions(functions);
    RegisterDialogFunctions(functions);
    RegisterSaveFunctions(functions);
    functions.BindInOrder(root, kGlobalFunctionOrder, std::size(kGlobalFunctionOrder));

    RegisterValueClasses(vm, root);
    RegisterSceneClasses(vm, root);
    RegisterSaveDataClasses(vm, root);
    RegisterAchievementClass(vm, root);
}

void SQ_UnBind() {
    DebugTrace("SQ_UnBind");
    DebugTrace("CSqMaterial::UnBind");
    QZW::ClearMaterialTable();
    QZW::CResourceManager::Instance().ReleaseAll();
    QZW::CResourceManager::Instance().SetGameManager(nullptr);
    QZW::CSqMaterial::SetGameManager(nullptr);
}

QZW::IQzGameManager* SqGameManager() { return g_pBindGameManager; }
IGameControl* SqGameControl() { return g_pBindGameControl; }

}  // namespace Sample

#include "bind/SQ_Bind.h"

#include "bind/SqDrawFunctions.h"
#include "bind/SqFileFunctions.h"
#include "bind/SqSoundMovieFunctions.h"
#include "bind/SqStringFunctions.h"
#include "bind/SqSystemFunctions.h"

#include "Color.h"
#include "Matrix.h"
#include "QzSpriteList.h"
#include "Vector2.h"
#include "Vector3.h"
#include "Vector4.h"
#include "mox/DebugTrace.h"

#include <sqrat.h>

#include <cstdint>

namespace Sample {
namespace {

QZW::IQzGameManager* g_pBindGameManager = nullptr;
IGameControl* g_pBindGameControl = nullptr;

// Neutral answers until the save-data classes stand: no image to hand out, nothing to save.
Sqrat::Object SQ_GetSaveData() { return Sqrat::Object(); }
void SQ_AutoSaveStartSave(const Sqrat::Object&) {}

#define QZ_BIND_FUNCTION(table, function) (table).Func(#function, &function)

void BindGlobalFunctions(Sqrat::RootTable& root) {
    QZ_BIND_FUNCTION(root, SQ_Hook);
    QZ_BIND_FUNCTION(root, SQ_Exit);
    QZ_BIND_FUNCTION(root, SQ_DrawBox);
    QZ_BIND_FUNCTION(root, SQ_IsPressButton);
    QZ_BIND_FUNCTION(root, SQ_IsPressJustButton);
    QZ_BIND_FUNCTION(root, SQ_GetButtonState);
    QZ_BIND_FUNCTION(root, SQ_IsConnected);
    QZ_BIND_FUNCTION(root, SQ_GetDebugButton);
    QZ_BIND_FUNCTION(root, SQ_LoadTexture);
    QZ_BIND_FUNCTION(root, SQ_LoadTextureAsync);
    QZ_BIND_FUNCTION(root, SQ_ReleaseTexture);
    QZ_BIND_FUNCTION(root, SQ_IsCompleteLoadTextureAsync);
    QZ_BIND_FUNCTION(root, SQ_GetTextureFromRequestId);
    QZ_BIND_FUNCTION(root, SQ_IsCompleteFileLoad);
    QZ_BIND_FUNCTION(root, SQ_WaitFileLoad);
    QZ_BIND_FUNCTION(root, SQ_ClearFileRequest);
    QZ_BIND_FUNCTION(root, SQ_SetCamera);
    QZ_BIND_FUNCTION(root, SQ_SetCameraRot);
    QZ_BIND_FUNCTION(root, SQ_Include);
    QZ_BIND_FUNCTION(root, SQ_DebugPrint);
    QZ_BIND_FUNCTION(root, SQ_DmgPrint);
    QZ_BIND_FUNCTION(root, SQ_PlaySE);
    QZ_BIND_FUNCTION(root, SQ_PlaySE_Channel);
    QZ_BIND_FUNCTION(root, SQ_StopSE);
    QZ_BIND_FUNCTION(root, SQ_StopAllSE);
    QZ_BIND_FUNCTION(root, SQ_PauseSE);
    QZ_BIND_FUNCTION(root, SQ_ResumeSE);
    QZ_BIND_FUNCTION(root, SQ_IsEndSE);
    QZ_BIND_FUNCTION(root, SQ_SetVolumeSE);
    QZ_BIND_FUNCTION(root, SQ_ReserveSoundChannel);
    QZ_BIND_FUNCTION(root, SQ_ReleaseSoundChannel);
    QZ_BIND_FUNCTION(root, SQ_PlayBGMFile);
    QZ_BIND_FUNCTION(root, SQ_StopBGM);
    QZ_BIND_FUNCTION(root, SQ_PauseBGM);
    QZ_BIND_FUNCTION(root, SQ_ResumeBGM);
    QZ_BIND_FUNCTION(root, SQ_IsEndBGM);
    QZ_BIND_FUNCTION(root, SQ_SetVolumeBGM);
    QZ_BIND_FUNCTION(root, SQ_LoadWav);
    QZ_BIND_FUNCTION(root, SQ_LoadMp3);
    QZ_BIND_FUNCTION(root, SQ_GetPlayMovieName);
    QZ_BIND_FUNCTION(root, SQ_PlayMovie);
    QZ_BIND_FUNCTION(root, SQ_PlayTitleMovie);
    QZ_BIND_FUNCTION(root, SQ_StopMovie);
    QZ_BIND_FUNCTION(root, SQ_IsMovieEnable);
    QZ_BIND_FUNCTION(root, SQ_IsMoviePlaying);
    QZ_BIND_FUNCTION(root, SQ_IsMoviePlayerClosed);
    QZ_BIND_FUNCTION(root, SQ_MoviePlayerStop);
    QZ_BIND_FUNCTION(root, SQ_MoviePlayerRestart);
    QZ_BIND_FUNCTION(root, SQ_Math_IsHitPointTriangle);
    QZ_BIND_FUNCTION(root, SQ_AppendSprite2);
    QZ_BIND_FUNCTION(root, SQ_AppendSprite3);
    QZ_BIND_FUNCTION(root, SQ_AppendPrim);
    QZ_BIND_FUNCTION(root, SQ_AppendLine);
    QZ_BIND_FUNCTION(root, SQ_PrintString);
    QZ_BIND_FUNCTION(root, SQ_SaveString);
    QZ_BIND_FUNCTION(root, SQ_GetSystemTime);
    QZ_BIND_FUNCTION(root, SQ_GetSystemString);
    QZ_BIND_FUNCTION(root, SQ_Abort);
    QZ_BIND_FUNCTION(root, SQ_IsForceExit);
    QZ_BIND_FUNCTION(root, SQ_GetScreenProjMatrix);
    QZ_BIND_FUNCTION(root, SQ_Screen2WorldPos0Y);
    QZ_BIND_FUNCTION(root, SQ_World2ScreenPos);
    QZ_BIND_FUNCTION(root, SQ_World2ScreenPos2);
    QZ_BIND_FUNCTION(root, SQ_World2ViewPos);
    QZ_BIND_FUNCTION(root, SQ_World2ViewPos2);
    QZ_BIND_FUNCTION(root, SQ_ViewPosScScale);
    QZ_BIND_FUNCTION(root, SQ_World2ScreenScale);
    QZ_BIND_FUNCTION(root, SQ_World2ScreenScale2);
    QZ_BIND_FUNCTION(root, SQ_GetLookAtMatrix);
    QZ_BIND_FUNCTION(root, SQ_GetMove25D);
    QZ_BIND_FUNCTION(root, SQ_SetGreaPow);
    QZ_BIND_FUNCTION(root, SQ_EnableYuragi);
    QZ_BIND_FUNCTION(root, SQ_DisableYuragi);
    QZ_BIND_FUNCTION(root, SQ_EnableShadowGaus);
    QZ_BIND_FUNCTION(root, SQ_DisableShadowGaus);
    QZ_BIND_FUNCTION(root, SQ_SetDisplayBaseScale);
    QZ_BIND_FUNCTION(root, SQ_SetDisplayScale);
    QZ_BIND_FUNCTION(root, SQ_SetDisplayOfs);
    QZ_BIND_FUNCTION(root, SQ_SetFrameBufferColor);
    QZ_BIND_FUNCTION(root, SQ_OpenErrorDialog);
    QZ_BIND_FUNCTION(root, SQ_OpenSystemDialog);
    QZ_BIND_FUNCTION(root, SQ_OpenKeyboardDialog);
    QZ_BIND_FUNCTION(root, SQ_IsOpenDialog);
    QZ_BIND_FUNCTION(root, SQ_GetDialogResult);
    QZ_BIND_FUNCTION(root, SQ_GetKeyboardDialogText);
    QZ_BIND_FUNCTION(root, SQ_MemDump);
    QZ_BIND_FUNCTION(root, SQ_DrawTaskDump);
    QZ_BIND_FUNCTION(root, SQ_SJIS_Slice);
    QZ_BIND_FUNCTION(root, SQ_SJIS_Strlen);
    QZ_BIND_FUNCTION(root, SQ_SJIS_StrlenWide);
    QZ_BIND_FUNCTION(root, SQ_SJIS_Find);
    QZ_BIND_FUNCTION(root, SQ_SJIS_Replace);
    QZ_BIND_FUNCTION(root, SQ_SJIS_Compare);
    QZ_BIND_FUNCTION(root, SQ_GetSaveData);
    QZ_BIND_FUNCTION(root, SQ_AutoSaveStartSave);
    QZ_BIND_FUNCTION(root, SQ_AutoSaveStartLoad);
    QZ_BIND_FUNCTION(root, SQ_AutoSaveIsComplete);
    QZ_BIND_FUNCTION(root, SQ_AutoSaveIsError);
    QZ_BIND_FUNCTION(root, SQ_AutoSaveGetLastError);
    QZ_BIND_FUNCTION(root, SQ_AutoSaveGetNeedSize);
    QZ_BIND_FUNCTION(root, SQ_AutoSaveGetSaveDataSizeKB);
    QZ_BIND_FUNCTION(root, SQ_Flush);
    QZ_BIND_FUNCTION(root, SQ_ExistsFile);
    QZ_BIND_FUNCTION(root, SQ_IsUseArcive);
    QZ_BIND_FUNCTION(root, SQ_VersionNumber);
    QZ_BIND_FUNCTION(root, SQ_VersionString);
    QZ_BIND_FUNCTION(root, SQ_TargetMedia);
    QZ_BIND_FUNCTION(root, SQ_DecisionButtonType);
    QZ_BIND_FUNCTION(root, SQ_GetLanguage);
    QZ_BIND_FUNCTION(root, SQ_GetPlatform);
    QZ_BIND_FUNCTION(root, SQ_FullScreen);
    QZ_BIND_FUNCTION(root, SQ_Resolution);
    QZ_BIND_FUNCTION(root, SQ_IsKeyboard);
    QZ_BIND_FUNCTION(root, SQ_GetLocalPlayerCount);
    QZ_BIND_FUNCTION(root, SQ_Language);
    QZ_BIND_FUNCTION(root, SQ_EscControl);
}

#undef QZ_BIND_FUNCTION

void BindValueClasses(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using QZW::Color;
    using QZW::Matrix;
    using QZW::Vector2;
    using QZW::Vector3;
    using QZW::Vector4;

    Sqrat::Class<Vector2> vector2(vm, "Vector2");
    vector2.Var("x", &Vector2::x)
        .Var("y", &Vector2::y)
        .Func("Set", &Vector2::Set)
        .Func("Add", &Vector2::Add)
        .Func("Sub", &Vector2::Sub)
        .Func("Mul", &Vector2::Mul)
        .Func("Scale", &Vector2::Scale)
        .Func("Length", &Vector2::Length)
        .Func("Length2", &Vector2::Length2);
    root.Bind("Vector2", vector2);

    Sqrat::Class<Vector3> vector3(vm, "Vector3");
    vector3.Var("x", &Vector3::x)
        .Var("y", &Vector3::y)
        .Var("z", &Vector3::z)
        .Func("Set", &Vector3::Set)
        .Func("Add", &Vector3::Add)
        .Func("Sub", &Vector3::Sub)
        .Func("Mul", &Vector3::Mul)
        .Func("Scale", &Vector3::Scale)
        .Func("Length", &Vector3::Length)
        .Func("Length2", &Vector3::Length2)
        .Func("Normalize", &Vector3::Normalize)
        .Func("Transform", &Vector3::Transform)
        .Func("Cross", &Vector3::Cross)
        .Func("Dot", &Vector3::Dot)
        .Func("Dist", &Vector3::Dist)
        .Func("Dist2", &Vector3::Dist2);
    root.Bind("Vector3", vector3);

    Sqrat::Class<Vector4> vector4(vm, "Vector4");
    vector4.Var("x", &Vector4::x).Var("y", &Vector4::y).Var("z", &Vector4::z).Var("w", &Vector4::w);
    root.Bind("Vector4", vector4);

    Sqrat::Class<Color> color(vm, "Color");
    color.Var("r", &Color::r)
        .Var("g", &Color::g)
        .Var("b", &Color::b)
        .Var("a", &Color::a)
        .Func("Set", &Color::Set);
    root.Bind("Color", color);

    // Script-made lists have no buffers and refuse every quad; copies would share the buffers.
    Sqrat::Class<QZW::CQzSpriteList, Sqrat::CloneRefused> spriteList(vm, "CQzSpriteList");
    spriteList.Func("AppendSprite2", &QZW::CQzSpriteList::AppendSprite2)
        .Func("Clear", &QZW::CQzSpriteList::Clear);
    root.Bind("CQzSpriteList", spriteList);

    Sqrat::Class<Matrix> matrix(vm, "Matrix");
    matrix.Func("ResetMatrix", &Matrix::ResetMatrix)
        .Func("RotateMatrixX", &Matrix::RotateMatrixX)
        .Func("RotateMatrixY", &Matrix::RotateMatrixY)
        .Func("RotateMatrixZ", &Matrix::RotateMatrixZ)
        .Func("TransrateMatrix", &Matrix::TransrateMatrix)
        .Func("ScaleMatrix", &Matrix::ScaleMatrix)
        .Func("TransposeMatrix", &Matrix::TransposeMatrix);
    root.Bind("Matrix", matrix);

    Sqrat::Class<ResultViewPosScScale> result(vm, "ResultViewPosScScale");
    result.Var("x", &ResultViewPosScScale::x)
        .Var("y", &ResultViewPosScScale::y)
        .Var("z", &ResultViewPosScScale::z)
        .Var("scale", &ResultViewPosScScale::scale);
    root.Bind("ResultViewPosScScale", result);
}

}  // namespace

void SQ_Bind(QZW::IQzGameManager* gameManager, IGameControl* gameControl) {
    g_pBindGameManager = gameManager;
    g_pBindGameControl = gameControl;
    HSQUIRRELVM vm = Sqrat::DefaultVM::Get();
    Sqrat::RootTable root(vm);
    BindGlobalFunctions(root);
    BindValueClasses(vm, root);
}

void SQ_UnBind() {
    DebugTrace("SQ_UnBind");
    DebugTrace("CSqMaterial::UnBind");
}

QZW::IQzGameManager* SqGameManager() { return g_pBindGameManager; }
IGameControl* SqGameControl() { return g_pBindGameControl; }

}  // namespace Sample

// Camera, transform and drawing functions of the global script-function table.
#pragma once

#include "Color.h"
#include "Matrix.h"
#include "Vector2.h"
#include "Vector3.h"

#include <string>

#include <sqratHandle.h>

namespace QZW {
class CSqMaterial;
}  // namespace QZW

namespace Sample {

using QZW::CSqMaterial;
// A script material or null; the layer it is drawn in holds it (once) until the layer clears.
using MaterialArg = Sqrat::InstanceRef<CSqMaterial>;
class SqFunctionRegistry;

void RegisterDrawFunctions(SqFunctionRegistry& registry);

// Result of SQ_ViewPosScScale: a view position and its scale value.
struct ResultViewPosScScale {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float scale = 0.0f;
};

void SQ_SetCamera(QZW::Vector3 eye, QZW::Vector3 target, QZW::Vector3 up, int layer);
void SQ_SetCameraRot(QZW::Vector3 eye, QZW::Vector3 rotation, int layer);
QZW::Matrix SQ_GetScreenProjMatrix(int layer);
QZW::Matrix SQ_GetLookAtMatrix();
QZW::Vector3 SQ_World2ViewPos(QZW::Vector3 p);
QZW::Vector3 SQ_World2ViewPos2(float x, float y, float z);
QZW::Vector3 SQ_World2ScreenPos(QZW::Vector3 p);
QZW::Vector3 SQ_World2ScreenPos2(float x, float y, float z);
float SQ_World2ScreenScale(QZW::Vector3 p);
float SQ_World2ScreenScale2(float x, float y, float z);
ResultViewPosScScale SQ_ViewPosScScale(float x, float y, float z);
QZW::Vector3 SQ_Screen2WorldPos0Y(float sx, float sy);
QZW::Vector3 SQ_GetMove25D(float x, float z, float dx, float dy);
int SQ_Math_IsHitPointTriangle(QZW::Vector2 p, QZW::Vector2 a, QZW::Vector2 b, QZW::Vector2 c);

void SQ_DrawBox(int x, int y, int w, int h, QZW::Color color, int layer);
void SQ_AppendLine(QZW::Matrix& matrix, QZW::Vector3 from, QZW::Vector3 to, QZW::Color color, int layer);
void SQ_AppendPrim(QZW::Matrix& matrix, QZW::Vector3 a, QZW::Vector3 b, QZW::Vector3 c, QZW::Color ca,
                   QZW::Color cb, QZW::Color cc, int layer, MaterialArg material);
// (dx, dy) offsets the quad in its plane; w x h texture pixels from (u, v).
void SQ_AppendSprite2(QZW::Matrix& matrix, float dx, float dy, int w, int h, int u, int v, QZW::Color color,
                      MaterialArg material, int layer);
void SQ_AppendSprite3(QZW::Vector3 position, QZW::Vector3 scale, QZW::Vector3 rotation, float dx, float dy,
                      int w, int h, int u, int v, QZW::Color color, MaterialArg material, int layer);
void SQ_DebugPrint(int x, int y, const char* text, QZW::Color color);
void SQ_DmgPrint(int x, int y, const char* text, QZW::Color color);

}  // namespace Sample

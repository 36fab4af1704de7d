#include "bind/SqDrawFunctions.h"

#include "SqMaterial.h"
#include "bind/SqSceneClasses.h"

#include <memory>

#include <cstdint>

#include "GameDrawTask.h"
#include "bind/SqFunctionRegistry.h"
#include "QzMath.h"
#include "QzProjectionMatrixNode.h"

namespace Sample {

namespace {

// The game draw task the drawing functions fill; null before it exists and after it is gone.
CGameDrawTask* DrawTarget() { return g_pGameDrawTask; }

// The inverses of the screen matrix and of layer 3's projection and view, kept at the last
// camera call.
QZW::Matrix g_InverseScreen;
QZW::Matrix g_InverseProjection;
QZW::Matrix g_InverseView;

// (x, y, z, 1) * m without the division: x, y, z and w.
struct Clip {
    float x, y, z, w;
};

Clip TransformFull(const QZW::Vector3& p, const QZW::Matrix& m) {
    const float* e = m.m;
    return {p.x * e[0] + p.y * e[4] + p.z * e[8] + e[12], p.x * e[1] + p.y * e[5] + p.z * e[9] + e[13],
            p.x * e[2] + p.y * e[6] + p.z * e[10] + e[14], p.x * e[3] + p.y * e[7] + p.z * e[11] + e[15]};
}

// The projection a screen renders with (built for its mode, as its render builds it).
QZW::Matrix ScreenProjection(QZW::CQzScreen& screen) {
    QZW::CQzProjectionMatrixNode* node = screen.GetEnvironment().GetProjectionNode();
    if (node->GetMode() != QZW::CQzProjectionMatrixNode::kOrthographic) {
        node->SetPerspectiveMatrix();
    } else {
        node->SetOrthoMatrix();
    }
    return node->GetMatrix(QZW::CQzProjectionMatrixNode::kProjection);
}

QZW::CQzScreen* WorldScreen() {
    CGameDrawTask* target = DrawTarget();
    return target != nullptr ? target->GetLayer(CGameDrawTask::kWorldLayer) : nullptr;
}

QZW::Matrix WorldView() {
    CGameDrawTask* target = DrawTarget();
    return target != nullptr ? target->GetViewMatrix(CGameDrawTask::kWorldLayer) : QZW::Matrix();
}

void UpdateScreenMatrices() {
    QZW::CQzScreen* screen = WorldScreen();
    if (screen == nullptr) return;
    QZW::SetScreenMatrix(static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
    QZW::g_ScreenMatrix.Inverse(g_InverseScreen);
    ScreenProjection(*screen).Inverse(g_InverseProjection);
    WorldView().Inverse(g_InverseView);
}

// The material for the layer's batch, its script instance held by the layer until it clears (the
// batch refers to it until then): once however often the layer draws with it.
QZW::CQzMaterial* EngineMaterial(CGameDrawTask* target, const MaterialArg& material, int layer) {
    if (material)
        target->HoldOnceUntilCleared(layer, material.Identity(),
                                     [&material] { return ScriptHold(material.Keep()); });
    return material.Get();
}

}  // namespace

void SQ_SetCamera(QZW::Vector3 eye, QZW::Vector3 target, QZW::Vector3 up, int layer) {
    CGameDrawTask* drawTarget = DrawTarget();
    if (drawTarget == nullptr) return;
    drawTarget->SetCamera(layer, eye, target, up);
    UpdateScreenMatrices();
}

void SQ_SetCameraRot(QZW::Vector3 eye, QZW::Vector3 rotation, int layer) {
    CGameDrawTask* target = DrawTarget();
    if (target == nullptr) return;
    target->SetCameraRot(layer, eye, rotation);
    UpdateScreenMatrices();
}

QZW::Matrix SQ_GetScreenProjMatrix(int layer) {
    CGameDrawTask* target = DrawTarget();
    QZW::CQzScreen* screen = target != nullptr ? target->GetLayer(layer) : nullptr;
    return screen != nullptr ? ScreenProjection(*screen) : QZW::Matrix();
}

QZW::Matrix SQ_GetLookAtMatrix() {
    CGameDrawTask* target = DrawTarget();
    return target != nullptr ? target->GetMainLookAtMatrix() : QZW::Matrix();
}

QZW::Vector3 SQ_World2ViewPos(QZW::Vector3 p) { return p.Transform(WorldView()); }

QZW::Vector3 SQ_World2ViewPos2(float x, float y, float z) { return SQ_World2ViewPos(QZW::Vector3(x, y, z)); }

QZW::Vector3 SQ_World2ScreenPos(QZW::Vector3 p) {
    QZW::CQzScreen* screen = WorldScreen();
    if (screen == nullptr) return QZW::Vector3();
    Clip c = TransformFull(p.Transform(WorldView()), ScreenProjection(*screen));
    if (c.w != 0.0f) {
        c.x /= c.w;
        c.y /= c.w;
        c.z /= c.w;
    }
    const QZW::Vector3 s = QZW::Vector3(c.x, c.y, c.z).Transform(QZW::g_ScreenMatrix);
    return QZW::Vector3(s.x + static_cast<float>(screen->GetX()), s.y + static_cast<float>(screen->GetY()),
                        s.z);
}

QZW::Vector3 SQ_World2ScreenPos2(float x, float y, float z) {
    return SQ_World2ScreenPos(QZW::Vector3(x, y, z));
}

float SQ_World2ScreenScale(QZW::Vector3 p) {
    QZW::CQzScreen* screen = WorldScreen();
    if (screen == nullptr) return 0.0f;
    const QZW::Vector3 v = p.Transform(WorldView());
    const QZW::Matrix proj = ScreenProjection(*screen);
    return proj.m[3] * 0.0f + proj.m[7] * 0.0f + proj.m[11] * v.z + proj.m[15];
}

float SQ_World2ScreenScale2(float x, float y, float z) { return SQ_World2ScreenScale(QZW::Vector3(x, y, z)); }

ResultViewPosScScale SQ_ViewPosScScale(float x, float y, float z) {
    const QZW::Vector3 v = SQ_World2ViewPos2(x, y, z);
    ResultViewPosScScale result;
    result.x = v.x;
    result.y = v.y;
    result.z = v.z;
    result.scale = SQ_World2ScreenScale2(x, y, z);
    return result;
}

QZW::Vector3 SQ_Screen2WorldPos0Y(float sx, float sy) {
    QZW::CQzScreen* screen = WorldScreen();
    if (screen == nullptr) return QZW::Vector3();
    const QZW::Vector3 eye = DrawTarget()->GetEye(CGameDrawTask::kWorldLayer);
    const QZW::Vector3 q =
        QZW::Vector3(sx - static_cast<float>(screen->GetX()), sy - static_cast<float>(screen->GetY()), 0.0f)
            .Transform(g_InverseScreen)
            .Transform(g_InverseProjection)
            .Transform(g_InverseView);
    QZW::Vector3 d = QZW::Vector3(q).Sub(eye);
    const float length = d.Length();
    if (!(length < 1e-6f)) d.Scale(1.0f / length);
    const QZW::Vector3 f = QZW::Vector3(q).Add(QZW::Vector3(d).Scale(100.0f));
    if (f.y - eye.y == 0.0f) return eye;
    const float t = (0.0f - eye.y) / (f.y - eye.y);
    return QZW::Vector3(eye).Add(QZW::Vector3(f).Sub(eye).Scale(t));
}

QZW::Vector3 SQ_GetMove25D(float x, float z, float dx, float dy) {
    const QZW::Vector3 from = SQ_World2ScreenPos(QZW::Vector3(x, 0.0f, z));
    const QZW::Vector3 g = SQ_Screen2WorldPos0Y(from.x + dx, 640.0f - ((640.0f - from.y) + dy));
    QZW::Vector3 result;
    if (g.x != 0.0f || g.y != 0.0f || g.z != 0.0f) {
        result.x = g.x - x;
        if (dy != 0.0f) result.z = g.z - z;
    }
    return result;
}

int SQ_Math_IsHitPointTriangle(QZW::Vector2 p, QZW::Vector2 a, QZW::Vector2 b, QZW::Vector2 c) {
    const QZW::Vector2* corners[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const QZW::Vector2& u = *corners[i];
        const QZW::Vector2& v = *corners[(i + 1) % 3];
        if ((v.y - u.y) * (u.x - p.x) - (v.x - u.x) * (u.y - p.y) < 0.0f) return 0;
    }
    return 1;
}

void SQ_DrawBox(int x, int y, int w, int h, QZW::Color color, int layer) {
    QZW::Matrix unused;
    // The far corner is summed wide: a box reaching past the int range keeps its size.
    const auto line = [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        SQ_AppendLine(unused, QZW::Vector3(float(x0), float(y0), 0.0f),
                      QZW::Vector3(float(x1), float(y1), 0.0f), color, layer);
    };
    const std::int64_t x1 = std::int64_t(x) + w;
    const std::int64_t y1 = std::int64_t(y) + h;
    line(x, y, x1, y);
    line(x, y1, x1, y1);
    line(x, y, x, y1);
    line(x1, y, x1, y1);
}

void SQ_AppendLine(QZW::Matrix&, QZW::Vector3 from, QZW::Vector3 to, QZW::Color color, int layer) {
    if (CGameDrawTask* target = DrawTarget()) target->AppendLine(from, to, color, layer);
}

void SQ_AppendPrim(QZW::Matrix& matrix, QZW::Vector3 a, QZW::Vector3 b, QZW::Vector3 c, QZW::Color ca,
                   QZW::Color cb, QZW::Color cc, int layer, MaterialArg material) {
    if (CGameDrawTask* target = DrawTarget())
        target->AppendPrim(matrix, a, b, c, ca, cb, cc, layer, EngineMaterial(target, material, layer));
}

void SQ_AppendSprite2(QZW::Matrix& matrix, float dx, float dy, int w, int h, int u, int v, QZW::Color color,
                      MaterialArg material, int layer) {
    if (CGameDrawTask* target = DrawTarget())
        target->AppendSprite(matrix, dx, dy, w, h, u, v, color, EngineMaterial(target, material, layer),
                             layer);
}

void SQ_AppendSprite3(QZW::Vector3 position, QZW::Vector3 scale, QZW::Vector3 rotation, float dx, float dy,
                      int w, int h, int u, int v, QZW::Color color, MaterialArg material, int layer) {
    // S * Rx * Ry * Rz * T: scaled first, then turned, then moved.
    QZW::Matrix m;
    m.TransrateMatrix(position.x, position.y, position.z);
    m.RotateMatrixZ(rotation.z);
    m.RotateMatrixY(rotation.y);
    m.RotateMatrixX(rotation.x);
    m.ScaleMatrix(scale.x, scale.y, scale.z);
    SQ_AppendSprite2(m, dx, dy, w, h, u, v, color, material, layer);
}

void SQ_DebugPrint(int x, int y, const char* text, QZW::Color color) {
    if (CGameDrawTask* target = DrawTarget()) target->DebugPrint(x, y, text, color);
}

void SQ_DmgPrint(int x, int y, const char* text, QZW::Color color) {
    if (CGameDrawTask* target = DrawTarget()) target->DamagePrint(x, y, text, color);
}

void RegisterDrawFunctions(SqFunctionRegistry& registry) {
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_DrawBox),
        QZ_SQ_FUNCTION(SQ_SetCamera),
        QZ_SQ_FUNCTION(SQ_SetCameraRot),
        QZ_SQ_FUNCTION(SQ_DebugPrint),
        QZ_SQ_FUNCTION(SQ_DmgPrint),
        QZ_SQ_FUNCTION(SQ_Math_IsHitPointTriangle),
        QZ_SQ_FUNCTION(SQ_AppendSprite2),
        QZ_SQ_FUNCTION(SQ_AppendSprite3),
        QZ_SQ_FUNCTION(SQ_AppendPrim),
        QZ_SQ_FUNCTION(SQ_AppendLine),
        QZ_SQ_FUNCTION(SQ_GetScreenProjMatrix),
        QZ_SQ_FUNCTION(SQ_Screen2WorldPos0Y),
        QZ_SQ_FUNCTION(SQ_World2ScreenPos),
        QZ_SQ_FUNCTION(SQ_World2ScreenPos2),
        QZ_SQ_FUNCTION(SQ_World2ViewPos),
        QZ_SQ_FUNCTION(SQ_World2ViewPos2),
        QZ_SQ_FUNCTION(SQ_ViewPosScScale),
        QZ_SQ_FUNCTION(SQ_World2ScreenScale),
        QZ_SQ_FUNCTION(SQ_World2ScreenScale2),
        QZ_SQ_FUNCTION(SQ_GetLookAtMatrix),
        QZ_SQ_FUNCTION(SQ_GetMove25D),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample

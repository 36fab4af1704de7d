#include "GameDrawTask.h"

#include <cstdint>

#include "IQzGameManager.h"
#include "QzMath.h"
#include "QzMesh.h"
#include "QzPrimLineList.h"
#include "QzProjectionMatrixNode.h"
#include "graphics/IQzFrameBuffer.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzTexture.h"
#include "mox/DebugTrace.h"
#include "scene/QzDrawTask.h"

namespace Sample {

CGameDrawTask* g_pGameDrawTask = nullptr;

namespace {

using QZW::CQzEnvironmentNode;
using QZW::CQzProjectionMatrixNode;
using Env = CQzEnvironmentNode;

constexpr int kScreenW = QZW::kVirtualScreenWidth;
constexpr int kScreenH = QZW::kVirtualScreenHeight;
constexpr int kOrtho = CQzProjectionMatrixNode::kOrthographic;
constexpr int kPersp = CQzProjectionMatrixNode::kPerspective;

struct LayerLayout {
    int x, y, width, height;
    int kind;  // projection mode
    bool depth;
    int blendMode;
};

// A 2D layer over the whole screen and a 3D layer over the band.
constexpr LayerLayout Flat(int blendMode = QZW::kBlendAlpha) {
    return {0, 0, kScreenW, kScreenH, kOrtho, false, blendMode};
}
constexpr LayerLayout Band(bool depth, int blendMode = QZW::kBlendAlpha) {
    return {0, CGameDrawTask::k3DBandTop, kScreenW, CGameDrawTask::k3DBandHeight, kPersp, depth, blendMode};
}

const LayerLayout kLayers[CGameDrawTask::kLayerCount] = {
    /*  0 */ Flat(),
    /*  1 */ Band(true),
    /*  2 */ Flat(),
    /*  3 */ Band(true),
    /*  4 */ Flat(QZW::kBlendAlphaAdd),
    /*  5 */ Band(false, QZW::kBlendAlphaAdd),
    /*  6 */ Flat(),
    /*  7 */ Band(false),
    /*  8 */ Flat(),
    /*  9 */ Band(false),
    /* 10 */ Flat(),
    /* 11 */ Band(true),
    /* 12 */ Flat(),
    /* 13 */ Flat(),
    /* 14 */ Flat(),
    /* 15 */ Flat(),
    /* 16 */ Flat(),
    /* 17 */
    {0, 0, CGameDrawTask::kSquareLayerSide, CGameDrawTask::kSquareLayerSide, kOrtho, false, QZW::kBlendAlpha},
};

// Fog of the 3D layers and of the main screen.
constexpr float kLayerFogMin = 20.0f;
constexpr float kLayerFogMax = 25.0f;
constexpr float kMainFogMin = 0.0f;
constexpr float kMainFogMax = 600.0f;

// The main camera: on the z axis, 16/9 in front of the origin, y down.
constexpr float kMainEyeZ = -1.7777778f;

// The font textures, their characters and the capacity of their sprite lists.
constexpr char kDebugFontTexture[] = "images/X68KFont.dds";
constexpr char kDamageFontTexture[] = "images/dmgnum.tga";
constexpr int kDebugFontQuads = 2048;
constexpr int kDamageFontQuads = 256;
constexpr float kDebugFontScale = 1.0f;
constexpr float kDamageFontScale = 2.0f;

void SetFog(CQzEnvironmentNode& env, float minDist, float maxDist) {
    env.fogMinDist = minDist;
    env.fogMaxDist = maxDist;
    env.fogColor[0] = 0.0f;
    env.fogColor[1] = 0.0f;
    env.fogColor[2] = 0.0f;
    env.fogColor[3] = 255 / 255.0f;
    env.scaleValues[0] = 1.0f;
    env.scaleValues[1] = 1.0f;
}

void SetLayerEnvironment(CQzEnvironmentNode& env, const LayerLayout& layout) {
    env.stateFlags[Env::kDepthTestOn] = layout.depth ? 1 : 0;
    env.stateFlags[Env::kDepthWriteOn] = layout.depth ? 1 : 0;
    env.stateFlags[Env::kBlendOn] = 1;
    env.blendMode = layout.blendMode;
    if (layout.kind == kOrtho) {
        env.stateFlags[Env::kStateFlag6] = 1;
        env.shaderIndex = QZW::kShaderBasicSprite;
        return;
    }
    for (int flag : {Env::kStateFlag4, Env::kStateFlag5, Env::kStateFlag6, Env::kStateFlag7}) {
        env.stateFlags[flag] = 0;
    }
    SetFog(env, kLayerFogMin, kLayerFogMax);
    env.shaderIndex = QZW::kShaderUnlitTrans;
}

void SetMainEnvironment(CQzEnvironmentNode& env) {
    env.stateFlags[Env::kDepthTestOn] = 0;
    env.stateFlags[Env::kBlendOn] = 1;
    for (int flag : {Env::kStateFlag4, Env::kStateFlag5, Env::kStateFlag6, Env::kStateFlag7}) {
        env.stateFlags[flag] = 0;
    }
    env.blendMode = QZW::kBlendAlpha;
    SetFog(env, kMainFogMin, kMainFogMax);
    for (int off : {Env::kApplyDepthTest, Env::kApplyBlend, Env::kApplySwitch4, Env::kApplySwitch5,
                    Env::kApplySwitch6, Env::kApplySwitch9, Env::kApplySwitch10}) {
        env.applySwitches[off] = 0;
    }
}

// The texture unit of the composite's distortion input.
constexpr int kWaterInputUnit = 2;

// The whole virtual screen, white, at z 0.
void DrawScreenRect(QZW::IQzGraphics* r) {
    r->DrawRect(0.0f, 0.0f, float(kScreenW), float(kScreenH), 255, 255, 255, 255, 0.0f);
}

bool ValidLayer(int layer) { return layer >= 0 && layer < CGameDrawTask::kLayerCount; }

unsigned int TraceAddress(const void* p) {
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

CGameDrawTask::CGameDrawTask(QZW::IQzGameManager* gameManager, IGameControl* gameControl)
    : CBaseTask("CGameDrawTask", gameManager, gameControl),
      m_primitiveMaterial(QZW::kShaderColPrim),
      m_shadowNode(&CGameDrawTask::DrawShadowGauss, this),
      m_compositeNode(&CGameDrawTask::DrawComposite, this) {
    g_pGameDrawTask = this;
    QZW::IQzGraphics* graphics = m_pGameManager->GetGraphics();
    const int width = graphics->GetWidth();
    const int height = graphics->GetHeight();
    BuildLayers();
    BuildMainScreen(width, height);
    m_pEnvironment = std::make_unique<CQzEnvironmentNode>(width, height);
    m_pEnvironment->SetProjectionMode(kOrtho);
    m_pEnvironment->stateFlags[Env::kDepthTestOn] = 0;
    SetMainCamera(QZW::Vector3(0.0f, 0.0f, kMainEyeZ), QZW::Vector3(0.0f, 0.0f, 0.0f),
                  QZW::Vector3(0.0f, -1.0f, 0.0f));
    LoadFont(kDebugFontTexture, 0, 255, kDebugFontQuads, m_pDebugTexture, m_pDebugFont, m_pDebugList);
    LoadFont(kDamageFontTexture, '0', '9', kDamageFontQuads, m_pDamageTexture, m_pDamageFont, m_pDamageList);
    m_pCompositeSource.reset(graphics->CreateFrameBuffer(width, height));
}

CGameDrawTask::~CGameDrawTask() {
    DebugTrace("CGameDrawTask::~CGameDrawTask");
    g_pGameDrawTask = nullptr;
}

void CGameDrawTask::BuildLayers() {
    for (int i = 0; i < kLayerCount; ++i) {
        const LayerLayout& layout = kLayers[i];
        m_pLayers[i] =
            std::make_unique<QZW::CQzScreen>(layout.x, layout.y, layout.width, layout.height, layout.kind);
        SetLayerEnvironment(m_pLayers[i]->GetEnvironment(), layout);
    }
}

void CGameDrawTask::BuildMainScreen(int width, int height) {
    m_pMainScreen = std::make_unique<QZW::CQzScreen>(0, 0, width, height, kOrtho);
    SetMainEnvironment(m_pMainScreen->GetEnvironment());
}

void CGameDrawTask::LoadFont(const char* name, std::uint8_t first, std::uint8_t last, int quads,
                             std::shared_ptr<QZW::IQzTexture>& texture,
                             std::unique_ptr<QZW::CDebugFont>& font,
                             std::unique_ptr<QZW::CQzSpriteList>& list) {
    QZW::CQzDrawTask* drawTask = m_pGameManager->GetDrawTask();
    texture = drawTask != nullptr ? drawTask->ShareTexture(name, true) : nullptr;
    if (!texture) return;
    font = std::make_unique<QZW::CDebugFont>();
    font->Init(first, last, texture->GetWidth() / QZW::CDebugFont::kCellSize, texture.get());
    list = std::make_unique<QZW::CQzSpriteList>(texture.get(), quads);
}

QZW::CQzScreen* CGameDrawTask::GetLayer(int layer) {
    return ValidLayer(layer) ? m_pLayers[layer].get() : nullptr;
}

void CGameDrawTask::HoldUntilCleared(int layer, std::shared_ptr<void> hold) {
    if (ValidLayer(layer)) m_held[layer].push_back(std::move(hold));
}

bool CGameDrawTask::NoteHeldKey(int layer, const void* key) {
    if (!ValidLayer(layer)) return false;
    if (key != nullptr && key == m_lastHeldKey[layer]) return false;
    m_lastHeldKey[layer] = key;
    return m_heldKeys[layer].insert(key).second;
}

void CGameDrawTask::ReleaseHeld() {
    for (auto& layer : m_pLayers) layer->Clear();
    for (auto& held : m_held) held.clear();
    for (auto& keys : m_heldKeys) keys.clear();
    for (auto& key : m_lastHeldKey) key = nullptr;
}

std::size_t CGameDrawTask::GetHeldCount(int layer) const {
    return ValidLayer(layer) ? m_held[layer].size() : 0;
}

void CGameDrawTask::Update() {
    ReleaseHeld();
    m_pMainScreen->Clear();
    m_pEnvironment->Clear();
    if (m_pDebugList) m_pDebugList->Clear();
    if (m_pDamageList) m_pDamageList->Clear();

    QZW::CQzDrawTask* drawTask = m_pGameManager->GetDrawTask();
    QZW::CQzNode* root = drawTask != nullptr ? drawTask->GetCurrentRoot() : nullptr;
    for (int i = 0; i < kLayerCount; ++i) {
        m_pLayers[i]->GetCamera().SetMatrix(m_viewMatrices[i]);
        if (root != nullptr) root->AppendChild(m_pLayers[i].get());
    }
    if (root != nullptr) root->AppendChild(m_pMainScreen.get());
    const int nodes = QZW::CQzScreen::kNodeList;
    m_pMainScreen->GetLayerList(nodes).AppendChild(m_pEnvironment.get());
    if (m_pDebugList) m_pEnvironment->AppendChild(m_pDebugList.get());
    if (m_pDamageList) m_pLayers[kDamageLayer]->GetLayerList(nodes).AppendChild(m_pDamageList.get());
    m_pLayers[kShadowLayer]->GetLayerList(nodes).AppendChild(&m_shadowNode);
    m_pLayers[kCompositeLayer]->GetLayerList(nodes).AppendChild(&m_compositeNode);
}

void CGameDrawTask::SetMainCamera(const QZW::Vector3& eye, const QZW::Vector3& target,
                                  const QZW::Vector3& up) {
    m_mainEye = eye;
    m_mainTarget = target;
    m_mainUp = up;
    QZW::ViewMatrixLookAt(m_mainView, eye, target, up);
    QZW::LookAtMatrix(m_mainLookAt, eye, target, up);
}

void CGameDrawTask::SetCamera(int layer, const QZW::Vector3& eye, const QZW::Vector3& target,
                              const QZW::Vector3& up) {
    if (!ValidLayer(layer)) return;
    m_eyes[layer] = eye;
    m_targets[layer] = target;
    m_ups[layer] = up;
    QZW::ViewMatrixLookAt(m_viewMatrices[layer], eye, target, up);
    QZW::LookAtMatrix(m_lookAtMatrices[layer], eye, target, up);
}

void CGameDrawTask::SetCameraRot(int layer, const QZW::Vector3& eye, const QZW::Vector3& rotation) {
    if (!ValidLayer(layer)) return;
    m_eyes[layer] = eye;
    m_rotations[layer] = rotation;
    QZW::ViewMatrixFromAngles(m_viewMatrices[layer], eye, rotation.x, rotation.y, rotation.z);
    QZW::Matrix turn;
    turn.RotateMatrixZ(rotation.z);
    turn.RotateMatrixY(rotation.y);
    turn.RotateMatrixX(rotation.x);
    QZW::Vector3 forward = QZW::Vector3(0.0f, 0.0f, 1.0f).Transform(turn);
    QZW::Matrix& lookAt = m_lookAtMatrices[layer];
    QZW::LookAtMatrix(lookAt, eye, QZW::Vector3(eye).Add(forward), QZW::Vector3(0.0f, -1.0f, 0.0f));
    lookAt.m[12] = lookAt.m[13] = lookAt.m[14] = 0.0f;
}

void CGameDrawTask::DebugPrint(int x, int y, const char* text, const QZW::Color& color) {
    if (m_pDebugFont) {
        m_pDebugFont->Print(m_pDebugList.get(), x, y, kDebugFontScale, kDebugFontScale, color.ToWord(), text);
    }
}

void CGameDrawTask::DebugPrint(int x, int y, const char* text) {
    DebugPrint(x, y, text, QZW::Color(255, 255, 255, 255));
}

void CGameDrawTask::DamagePrint(int x, int y, const char* text, const QZW::Color& color) {
    if (m_pDamageFont) {
        m_pDamageFont->Print(m_pDamageList.get(), x, y, kDamageFontScale, kDamageFontScale, color.ToWord(),
                             text);
    }
}

void CGameDrawTask::AppendSprite(const QZW::Matrix& transform, float dx, float dy, int w, int h, int u, int v,
                                 const QZW::Color& color, QZW::CQzMaterial* material, int layer) {
    if (!ValidLayer(layer)) return;
    if (material == nullptr) {
        DebugTrace("Throw pMat = NULL\n");
        return;
    }
    QZW::CQzMesh* mesh = m_pLayers[layer]->GetMaterialMesh(material);
    if (mesh == nullptr) {
        DebugTrace("Throw pScreen->GetMaterialMesh(%s:%x)\n", material->name.c_str(), TraceAddress(material));
        return;
    }
    mesh->AppendSpriteQuad(transform, static_cast<unsigned int>(w), static_cast<unsigned int>(h),
                           static_cast<unsigned int>(u), static_cast<unsigned int>(v), color, dx, dy);
}

void CGameDrawTask::AppendPrim(const QZW::Matrix& transform, const QZW::Vector3& p0, const QZW::Vector3& p1,
                               const QZW::Vector3& p2, const QZW::Color& c0, const QZW::Color& c1,
                               const QZW::Color& c2, int layer, QZW::CQzMaterial* material) {
    if (!ValidLayer(layer)) return;
    if (material == nullptr) material = &m_primitiveMaterial;
    QZW::CQzMesh* mesh = m_pLayers[layer]->GetMaterialMesh(material);
    if (mesh == nullptr) {
        DebugTrace("Throw pScreen->GetMaterialMesh(%s:%x)\n", material->name.c_str(), TraceAddress(material));
        return;
    }
    mesh->AppendPrim(transform, p0, p1, p2, c0, c1, c2);
}

void CGameDrawTask::AppendLine(const QZW::Vector3& from, const QZW::Vector3& to, const QZW::Color& color,
                               int layer) {
    if (!ValidLayer(layer)) return;
    if (QZW::CQzPrimLineList* lines = m_pLayers[layer]->GetMaterial_Line(&m_primitiveMaterial)) {
        lines->AddLine(from, to, color);
    }
}

void CGameDrawTask::DrawShadowGauss(QZW::IQzGraphics* r, void* user) {
    auto* task = static_cast<CGameDrawTask*>(user);
    if (!task->m_shadowGauss) return;
    QZW::IQzFrameBuffer* blur = r->GetFrameBuffer(QZW::kFrameBufferBlur);
    QZW::IQzFrameBuffer* shadow = r->GetFrameBuffer(QZW::kFrameBufferShadow);
    QZW::IQzFrameBuffer* scene = r->GetFrameBuffer(QZW::kFrameBufferScene);
    if (blur == nullptr || shadow == nullptr || scene == nullptr) return;
    r->DisableAlphaBlend();
    r->DisableDepthTest();
    const auto pass = [r](QZW::IQzFrameBuffer* source, QZW::IQzFrameBuffer* target, float dx, float dy) {
        r->SetTexture(source->GetTexture(), 0);
        target->Bind();
        r->SetShader(QZW::kShaderGaussian);
        r->SetTexOffset(0.0f, 0.0f);
        r->SetGaussianDir(dx, dy);
        DrawScreenRect(r);
    };
    pass(shadow, blur, 1.0f, 0.0f);
    pass(blur, shadow, 0.0f, 1.0f);
    blur->Bind();
    r->Clear(0, 0, 0, 255);
    scene->Bind();
    // Binding sets the viewport only for square buffers: the rest of the layer draws in its own.
    task->m_pLayers[kShadowLayer]->ApplyViewport(r);
}

void CGameDrawTask::DrawComposite(QZW::IQzGraphics* r, void* user) {
    static_cast<CGameDrawTask*>(user)->Composite(r);
}

void CGameDrawTask::Composite(QZW::IQzGraphics* r) {
    QZW::IQzFrameBuffer* scene = r->GetFrameBuffer(QZW::kFrameBufferScene);
    QZW::IQzFrameBuffer* water = r->GetFrameBuffer(QZW::kFrameBufferWater);
    if (scene == nullptr || water == nullptr || !m_pCompositeSource) return;
    // A distortion input still cleared to no red and no green moves no sample: the pass would
    // write the picture over itself, so only its states are set.
    QZW::Color cleared;
    const bool distorts = !water->GetClearedColor(cleared) || cleared.r != 0 || cleared.g != 0;
    if (distorts) r->Flush();
    r->DisableAlphaBlend();
    r->DisableDepthTest();
    r->DisableDepthMask();
    // The scene is the target: its picture is sampled from a copy.
    QZW::IQzTexture* t0 = scene->GetTexture();
    const float w = static_cast<float>(t0->GetWidth());
    const float h = static_cast<float>(t0->GetHeight());
    if (distorts) m_pCompositeSource->CopyColorFrom(scene);
    scene->Bind();
    r->SetShader(QZW::kShaderYuragi);
    r->SetTexture(m_pCompositeSource->GetTexture(), 0);
    r->SetTexture(water->GetTexture(), kWaterInputUnit);
    r->SetYuragiParam(0.0f, 0.0f, 1.0f);
    r->SetTexOffset(0.0f, 0.0f);
    r->SetTexSize(w, h);
    if (distorts) DrawScreenRect(r);
}

}  // namespace Sample

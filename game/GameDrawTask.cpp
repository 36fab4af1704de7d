#include "GameDrawTask.h"

#include <cstdint>

#include "IQzGameManager.h"
#include "QzMath.h"
#include "QzMesh.h"
#include "QzPrimLineList.h"
#include "graphics/IQzFrameBuffer.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzTexture.h"
#include "graphics/QzFrameBuffer.h"
#include "graphics/QzGraphicsGL2.h"
#include "mox/DebugTrace.h"
#include "scene/QzDrawTask.h"

namespace Sample {

CGameDrawTask* g_pGameDrawTask = nullptr;

namespace {

using QZW::CQzEnvironmentNode;

struct LayerSpec {
    int x, y, width, height;
    int kind;  // 0 orthographic, 1 perspective
    bool depth;
    int blendMode;
};

const LayerSpec kLayers[CGameDrawTask::kLayerCount] = {
    {0, 0, 1280, 720, 0, false, 0},  {0, 60, 1280, 580, 1, true, 0},  {0, 0, 1280, 720, 0, false, 0},
    {0, 60, 1280, 580, 1, true, 0},  {0, 0, 1280, 720, 0, false, 1},  {0, 60, 1280, 580, 1, false, 1},
    {0, 0, 1280, 720, 0, false, 0},  {0, 60, 1280, 580, 1, false, 0}, {0, 0, 1280, 720, 0, false, 0},
    {0, 60, 1280, 580, 1, false, 0}, {0, 0, 1280, 720, 0, false, 0},  {0, 60, 1280, 580, 1, true, 0},
    {0, 0, 1280, 720, 0, false, 0},  {0, 0, 1280, 720, 0, false, 0},  {0, 0, 1280, 720, 0, false, 0},
    {0, 0, 1280, 720, 0, false, 0},  {0, 0, 1280, 720, 0, false, 0},  {0, 0, 1024, 1024, 0, false, 0},
};

// State flag n is stateFlags[n - 1], apply switch n is applySwitches[n - 1].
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

void SetLayerEnvironment(CQzEnvironmentNode& env, const LayerSpec& spec) {
    env.stateFlags[CQzEnvironmentNode::kDepthTestOn] = spec.depth ? 1 : 0;
    env.stateFlags[CQzEnvironmentNode::kDepthWriteOn] = spec.depth ? 1 : 0;
    env.stateFlags[CQzEnvironmentNode::kBlendOn] = 1;
    env.blendMode = spec.blendMode;
    if (spec.kind == 0) {
        env.stateFlags[5] = 1;
        env.shaderIndex = 1;
        return;
    }
    for (int flag : {3, 4, 5, 6}) env.stateFlags[flag] = 0;
    SetFog(env, 20.0f, 25.0f);
    env.shaderIndex = 0;
}

void SetMainEnvironment(CQzEnvironmentNode& env) {
    env.stateFlags[CQzEnvironmentNode::kDepthTestOn] = 0;
    env.stateFlags[CQzEnvironmentNode::kBlendOn] = 1;
    for (int flag : {3, 4, 5, 6}) env.stateFlags[flag] = 0;
    env.blendMode = 0;
    SetFog(env, 0.0f, 600.0f);
    for (int off : {1, 3, 4, 5, 6, 9, 10}) env.applySwitches[off - 1] = 0;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < CGameDrawTask::kLayerCount; }

unsigned int TraceAddress(const void* p) {
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

CGameDrawTask::CGameDrawTask(QZW::IQzGameManager* gameManager, IGameControl* gameControl)
    : CBaseTask("CGameDrawTask", gameManager, gameControl),
      m_primitiveMaterial(5),
      m_shadowNode(&CGameDrawTask::DrawShadowGauss, this),
      m_compositeNode(&CGameDrawTask::DrawComposite, this) {
    g_pGameDrawTask = this;
    QZW::IQzGraphics* graphics = m_pGameManager->GetGraphics();
    const int width = graphics->GetWidth();
    const int height = graphics->GetHeight();
    BuildLayers();
    BuildMainScreen(width, height);
    m_pEnvironment = std::make_unique<CQzEnvironmentNode>(width, height);
    m_pEnvironment->SetProjectionMode(0);
    m_pEnvironment->stateFlags[CQzEnvironmentNode::kDepthTestOn] = 0;
    SetMainCamera(QZW::Vector3(0.0f, 0.0f, -1.7777778f), QZW::Vector3(0.0f, 0.0f, 0.0f),
                  QZW::Vector3(0.0f, -1.0f, 0.0f));
    LoadFont("images/X68KFont.dds", 0, 255, 2048, m_pDebugFont, m_pDebugList);
    LoadFont("images/dmgnum.tga", '0', '9', 256, m_pDamageFont, m_pDamageList);
    if (dynamic_cast<QZW::Win::CQzGraphicsGL2*>(graphics) != nullptr) {
        auto source = std::make_unique<QZW::Win::CQzFrameBuffer>();
        source->Create(width, height, false);
        m_pCompositeSource = std::move(source);
    }
}

CGameDrawTask::~CGameDrawTask() {
    DebugTrace("CGameDrawTask::~CGameDrawTask");
    g_pGameDrawTask = nullptr;
}

void CGameDrawTask::BuildLayers() {
    for (int i = 0; i < kLayerCount; ++i) {
        const LayerSpec& spec = kLayers[i];
        m_pLayers[i] = std::make_unique<QZW::CQzScreen>(spec.x, spec.y, spec.width, spec.height, spec.kind);
        SetLayerEnvironment(m_pLayers[i]->GetEnvironment(), spec);
    }
}

void CGameDrawTask::BuildMainScreen(int width, int height) {
    m_pMainScreen = std::make_unique<QZW::CQzScreen>(0, 0, width, height, 0);
    SetMainEnvironment(m_pMainScreen->GetEnvironment());
}

void CGameDrawTask::LoadFont(const char* name, std::uint8_t first, std::uint8_t last, int quads,
                             std::unique_ptr<QZW::CDebugFont>& font,
                             std::unique_ptr<QZW::CQzSpriteList>& list) {
    QZW::CQzDrawTask* drawTask = m_pGameManager->GetDrawTask();
    QZW::IQzTexture* texture = drawTask != nullptr ? drawTask->GetTexture(name, true) : nullptr;
    if (texture == nullptr) return;
    font = std::make_unique<QZW::CDebugFont>();
    font->Init(first, last, texture->GetWidth() / 8, texture);
    list = std::make_unique<QZW::CQzSpriteList>(texture, quads);
}

QZW::CQzScreen* CGameDrawTask::GetLayer(int layer) {
    return ValidLayer(layer) ? m_pLayers[layer].get() : nullptr;
}

void CGameDrawTask::Update() {
    for (auto& layer : m_pLayers) layer->Clear();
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
    m_pMainScreen->GetLayerList(0).AppendChild(m_pEnvironment.get());
    if (m_pDebugList) m_pEnvironment->AppendChild(m_pDebugList.get());
    if (m_pDamageList) m_pLayers[6]->GetLayerList(0).AppendChild(m_pDamageList.get());
    m_pLayers[2]->GetLayerList(0).AppendChild(&m_shadowNode);
    m_pLayers[10]->GetLayerList(0).AppendChild(&m_compositeNode);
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
    if (m_pDebugFont) m_pDebugFont->Print(m_pDebugList.get(), x, y, 1.0f, 1.0f, color.ToWord(), text);
}

void CGameDrawTask::DebugPrint(int x, int y, const char* text) {
    DebugPrint(x, y, text, QZW::Color(255, 255, 255, 255));
}

void CGameDrawTask::DamagePrint(int x, int y, const char* text, const QZW::Color& color) {
    if (m_pDamageFont) m_pDamageFont->Print(m_pDamageList.get(), x, y, 2.0f, 2.0f, color.ToWord(), text);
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
    QZW::IQzFrameBuffer* fb2 = r->GetFrameBuffer(2);
    QZW::IQzFrameBuffer* fb3 = r->GetFrameBuffer(3);
    QZW::IQzFrameBuffer* fb0 = r->GetFrameBuffer(0);
    if (fb2 == nullptr || fb3 == nullptr || fb0 == nullptr) return;
    r->DisableAlphaBlend();
    r->DisableDepthTest();
    const auto pass = [r](QZW::IQzFrameBuffer* source, QZW::IQzFrameBuffer* target, float dx, float dy) {
        r->SetTexture(source->GetTexture(), 0);
        target->Bind();
        r->SetShader(4);
        r->SetTexOffset(0.0f, 0.0f);
        r->SetGaussianDir(dx, dy);
        r->DrawRect(0.0f, 0.0f, 1280.0f, 720.0f, 255, 255, 255, 255, 0.0f);
    };
    pass(fb3, fb2, 1.0f, 0.0f);
    pass(fb2, fb3, 0.0f, 1.0f);
    fb2->Bind();
    r->Clear(0, 0, 0, 255);
    fb0->Bind();
}

void CGameDrawTask::DrawComposite(QZW::IQzGraphics* r, void* user) {
    static_cast<CGameDrawTask*>(user)->Composite(r);
}

void CGameDrawTask::Composite(QZW::IQzGraphics* r) {
    r->Flush();
    QZW::IQzFrameBuffer* fb0 = r->GetFrameBuffer(0);
    QZW::IQzFrameBuffer* fb1 = r->GetFrameBuffer(1);
    if (fb0 == nullptr || fb1 == nullptr || !m_pCompositeSource) return;
    r->DisableAlphaBlend();
    r->DisableDepthTest();
    r->DisableDepthMask();
    // Frame buffer 0 is the target: its picture is sampled from a copy.
    QZW::IQzTexture* t0 = fb0->GetTexture();
    const float w = static_cast<float>(t0->GetWidth());
    const float h = static_cast<float>(t0->GetHeight());
    m_pCompositeSource->Bind();
    r->SetShader(1);
    r->SetTexture(t0, 0);
    r->SetTexOffset(0.0f, 0.0f);
    r->DrawRect(0.0f, 0.0f, 1280.0f, 720.0f, 255, 255, 255, 255, 0.0f);
    fb0->Bind();
    r->SetShader(10);
    r->SetTexture(m_pCompositeSource->GetTexture(), 0);
    r->SetTexture(fb1->GetTexture(), 2);
    r->SetYuragiParam(0.0f, 0.0f, 1.0f);
    r->SetTexOffset(0.0f, 0.0f);
    r->SetTexSize(w, h);
    r->DrawRect(0.0f, 0.0f, 1280.0f, 720.0f, 255, 255, 255, 255, 0.0f);
}

}  // namespace Sample

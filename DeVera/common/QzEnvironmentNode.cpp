#include "QzEnvironmentNode.h"

#include "QzProjectionMatrixNode.h"
#include "graphics/IQzGraphics.h"

namespace QZW {

namespace {

constexpr float kDefaultScale = 2.0f;

}  // namespace

CQzEnvironmentNode::CQzEnvironmentNode(int w, int h) {
    SetDefaults();
    width = w;
    height = h;
    m_pProjection = new CQzProjectionMatrixNode(w, h);
}

CQzEnvironmentNode::~CQzEnvironmentNode() { delete m_pProjection; }

void CQzEnvironmentNode::SetDefaults() {
    for (std::uint8_t& flag : stateFlags) flag = 0;
    stateFlags[kDepthTestOn] = 1;
    stateFlags[kDepthWriteOn] = 1;
    stateFlags[kBlendOn] = 1;
    stateFlags[kStateFlag6] = 1;
    blendMode = kBlendAlpha;
    projectionMode = CQzProjectionMatrixNode::kOrthographic;
    fogMinDist = 0.0f;
    fogMaxDist = 0.0f;
    for (float& c : fogColor) c = 0.0f;
    scaleValues[0] = kDefaultScale;
    scaleValues[1] = kDefaultScale;
    for (Matrix& m : matrices) m = Matrix();
    for (std::uint8_t& s : applySwitches) s = 1;
    width = 0;
    height = 0;
    shaderIndex = kShaderUnlitTrans;
    m_pProjection = nullptr;
}

void CQzEnvironmentNode::SetProjectionMode(int mode) {
    projectionMode = mode;
    if (m_pProjection != nullptr) m_pProjection->SetMode(mode);
}

void CQzEnvironmentNode::Render(IQzGraphics* g) {
    g->SetShader(shaderIndex);
    if (m_pProjection != nullptr && applySwitches[kUseProjectionNode]) m_pProjection->Render(g);
    if (applySwitches[kApplyDepthTest]) {
        if (stateFlags[kDepthTestOn])
            g->EnableDepthTest();
        else
            g->DisableDepthTest();
    }
    if (applySwitches[kApplyDepthWrite]) {
        if (stateFlags[kDepthWriteOn])
            g->EnableDepthMask();
        else
            g->DisableDepthMask();
    }
    if (applySwitches[kApplyBlend]) {
        if (stateFlags[kBlendOn])
            g->EnableAlphaBlend();
        else
            g->DisableAlphaBlend();
    }
    if (applySwitches[kApplyBlendMode]) g->SetBlendMode(blendMode);
}

}  // namespace QZW

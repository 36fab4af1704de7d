#include "QzMaterial.h"

#include "Vector3.h"

namespace QZW {

namespace {

// The fixed light set-up every material applies.
const Vector3 kLightPosition(1.384572f, 1.93934f, -1.39125f);
const Vector3 kLightColor(1.0f, 1.0f, 1.0f);
const Vector3 kAmbient(0.5f, 0.5f, 0.5f);
const Vector3 kEyePosLocal(-0.2765007f, 1.872398f, -9.884844f);

Matrix LightProjection() {
    Matrix m;
    m.m[0] = 0.5f;
    m.m[5] = 0.5f;
    m.m[10] = -1.0f;
    return m;
}

}  // namespace

CQzMaterial::CQzMaterial() : lightProjectionMatrix(LightProjection()) {}

CQzMaterial::CQzMaterial(int shader) : shaderIndex(shader), lightProjectionMatrix(LightProjection()) {}

CQzMaterial::~CQzMaterial() {
    for (IQzTexture*& texture : textures) texture = nullptr;
}

void CQzMaterial::Apply(IQzGraphics* g) {
    if (depthTest)
        g->EnableDepthTest();
    else
        g->DisableDepthTest();
    if (depthMask)
        g->EnableDepthMask();
    else
        g->DisableDepthMask();
    if (alphaBlend)
        g->EnableAlphaBlend();
    else
        g->DisableAlphaBlend();
    g->SetBlendMode(blendMode);
    g->SetShader(shaderIndex);
    g->SetPaletteIndex(paletteIndex);
    g->SetTexOffset(texOffset[0], texOffset[1]);
    g->SetTex1Offset(tex1Offset[0], tex1Offset[1]);
    g->SetGreaPow(greaPow);
    g->SetGaussianDir(gaussianDir[0], gaussianDir[1]);
    g->SetYuragiParam(yuragiParam[0], yuragiParam[1], yuragiParam[2]);
    g->SetOfsZ(ofsZ);
    g->SetTexSize(texSize[0], texSize[1]);
    g->SetFrameBuffer(frameBufferId);
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        if (textures[unit] != nullptr) g->SetTexture(textures[unit], unit);
    }
    g->SetLight(kLightPosition, kLightColor);
    g->SetAmbient(kAmbient);
    g->SetEyePosLocal(kEyePosLocal);
    Matrix lightViewProjection;
    MultiplyMatrix(g->GetWorldMatrix(), projectionMapMatrix, lightViewProjection);
    MultiplyMatrix(lightViewProjection, lightProjectionMatrix, lightViewProjection);
    g->SetLightViewProjMatrix(lightViewProjection);
}

}  // namespace QZW

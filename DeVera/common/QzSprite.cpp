#include "QzSprite.h"

#include "QzMaterial.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzTexture.h"

namespace QZW {

namespace {

// Offset of an anchor's column (or row) in a box of the given size: 0, half or all of it.
int AnchorShift(int cell, int size) {
    if (cell == 1) return -(size / 2);
    if (cell == 2) return -size;
    return 0;
}

}  // namespace

void CQzSprite::Init() {
    m_ready = false;
    m_hidden = false;
    marginLeft = marginRight = marginTop = marginBottom = 0;
    anchor = 0;
    rotationX = rotationY = rotationZ = 0.0f;
    material = nullptr;
}

void CQzSprite::SetTextureRect(unsigned int w, unsigned int h, int pu, int pv, float sx, float sy,
                               std::uint32_t colorWord, IQzTexture* tex) {
    if (tex == nullptr) return;
    positionX = 0;
    positionY = 0;
    width = w;
    height = h;
    u = pu;
    v = pv;
    scaleX = sx;
    scaleY = sy;
    SetColor(colorWord);
    const float W = static_cast<float>(w) * sx;
    const float H = static_cast<float>(h) * sy;
    positions[0] = Vector3(0.0f, 0.0f, 0.0f);
    positions[1] = Vector3(W, 0.0f, 0.0f);
    positions[2] = Vector3(0.0f, H, 0.0f);
    positions[3] = Vector3(W, H, 0.0f);
    texture = tex;
    CalcTexCoords(u, v, width, height);
    m_ready = true;
}

void CQzSprite::SetColor(std::uint32_t colorWord) {
    color = colorWord;
    for (Color& c : colors) c = Color::FromWord(colorWord);
}

void CQzSprite::CalcTexCoords(int pu, int pv, unsigned int w, unsigned int h) {
    if (texture == nullptr) return;
    const float tw = static_cast<float>(texture->GetWidth());
    const float th = static_cast<float>(texture->GetHeight());
    const float u0 = static_cast<float>(pu) / tw;
    const float v0 = static_cast<float>(pv) / th;
    const float u1 = (static_cast<float>(pu) + static_cast<float>(w)) / tw;
    const float v1 = (static_cast<float>(pv) + static_cast<float>(h)) / th;
    texcoords[0] = Vector2(u0, v0);
    texcoords[1] = Vector2(u1, v0);
    texcoords[2] = Vector2(u0, v1);
    texcoords[3] = Vector2(u1, v1);
}

Vector2 CQzSprite::GetAnchorOffset() const {
    const int totalW = marginLeft + marginRight + static_cast<int>(width);
    const int totalH = marginTop + marginBottom + static_cast<int>(height);
    int ox = 0;
    int oy = 0;
    if (anchor >= 0 && anchor <= 8) {
        ox = AnchorShift(anchor % 3, totalW);
        oy = AnchorShift(anchor / 3, totalH);
    }
    ox += scaleX > 0.0f ? marginLeft : marginLeft + totalW;
    oy += scaleY > 0.0f ? marginTop : marginTop + totalH;
    return Vector2(static_cast<float>(ox), static_cast<float>(oy));
}

void CQzSprite::Render(IQzGraphics* g) {
    const Vector2 offset = GetAnchorOffset();
    m_matrix.ResetMatrix();
    m_matrix.TransrateMatrix(static_cast<float>(positionX), static_cast<float>(positionY), 0.0f);
    m_matrix.RotateMatrixZ(rotationZ);
    m_matrix.RotateMatrixY(rotationY);
    m_matrix.RotateMatrixX(rotationX);
    m_matrix.ScaleMatrix(scaleX, scaleY, 1.0f);
    m_matrix.TransrateMatrix(offset.x, offset.y, 0.0f);
    CQzMatrixNode::Render(g);
    if (m_hidden || !m_ready) return;
    if (material != nullptr) {
        material->Apply(g);
    } else {
        g->SetShader(kShaderBasicSprite);
        g->SetTexture(texture, 0);
        g->DisableDepthTest();
        g->EnableDepthMask();
        g->EnableAlphaBlend();
        g->SetBlendMode(kBlendAlpha);
        g->SetOfsZ(0.0f);
        g->SetFrameBuffer(kFrameBufferScene);
    }
    g->DrawArrays(kPrimTriangleStrip, 4, &positions[0].x, colors, &texcoords[0].x, nullptr);
}

}  // namespace QZW

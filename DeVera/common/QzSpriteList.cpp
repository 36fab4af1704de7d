#include "QzSpriteList.h"

#include "QzMemoryManager.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzTexture.h"

namespace QZW {

namespace {

// The shift of an anchored position along one axis: column or row 1 takes half the size
// (halved as an unsigned integer), 2 the whole size.
float AnchorShift(int cell, unsigned int size) {
    if (cell == 1) return static_cast<float>(size / 2);
    if (cell == 2) return static_cast<float>(size);
    return 0.0f;
}

}  // namespace

CQzSpriteList::CQzSpriteList(IQzTexture* tex, int quads) : texture(tex) { AllocBuffers(quads); }

CQzSpriteList::~CQzSpriteList() { FreeBuffers(); }

void CQzSpriteList::AllocBuffers(int quads) {
    FreeBuffers();
    m_count = 0;
    if (quads <= 0) return;
    const std::size_t n = static_cast<std::size_t>(quads);
    m_capacity = 4 * quads;
    m_pPositions = static_cast<Vector3*>(MemManAlloc(48 * n, "CQzSpriteList:Vertexs", 8));
    m_pColors = static_cast<Color*>(MemManAlloc(16 * n, "CQzSpriteList:Colors", 8));
    m_pTexcoords = static_cast<Vector2*>(MemManAlloc(32 * n, "CQzSpriteList:Texcoords", 8));
}

void CQzSpriteList::FreeBuffers() {
    MemManFree(m_pPositions);
    MemManFree(m_pColors);
    MemManFree(m_pTexcoords);
    m_capacity = 0;
    m_count = 0;
}

void CQzSpriteList::AppendSprite2(float x, float y, float z, unsigned int w, unsigned int h, int u, int v,
                                  float scaleX, float scaleY, int anchor) {
    AppendSpriteAnchored(x, y, z, w, h, u, v, scaleX, scaleY, kOpaqueWhite, anchor);
}

void CQzSpriteList::AppendSpriteAnchored(float x, float y, float z, unsigned int w, unsigned int h, int u,
                                         int v, float scaleX, float scaleY, std::uint32_t color, int anchor) {
    if (anchor >= 0 && anchor <= 8) {
        x -= AnchorShift(anchor % 3, w);
        y -= AnchorShift(anchor / 3, h);
    }
    AppendQuad(x, y, z, w, h, u, v, scaleX, scaleY, color);
}

void CQzSpriteList::AppendQuad(float x, float y, float z, unsigned int w, unsigned int h, int u, int v,
                               float scaleX, float scaleY, std::uint32_t color) {
    if (m_count + 4 >= m_capacity || texture == nullptr) return;
    const float W = static_cast<float>(w);
    const float H = static_cast<float>(h);
    const float tw = static_cast<float>(texture->GetWidth());
    const float th = static_cast<float>(texture->GetHeight());
    const float u0 = static_cast<float>(u) / tw;
    const float v0 = static_cast<float>(v) / th;
    const float u1 = (static_cast<float>(u) + W) / tw;
    const float v1 = (static_cast<float>(v) + H) / th;
    Vector3* p = m_pPositions + m_count;
    p[0] = Vector3(x, y, z);
    p[1] = Vector3(x + W * scaleX, y, z);
    p[2] = Vector3(x + W * scaleX, y + H * scaleY, z);
    p[3] = Vector3(x, y + H * scaleY, z);
    Vector2* t = m_pTexcoords + m_count;
    t[0] = Vector2(u0, v0);
    t[1] = Vector2(u1, v0);
    t[2] = Vector2(u1, v1);
    t[3] = Vector2(u0, v1);
    if (vertexColors) {
        for (int i = 0; i < 4; ++i) m_pColors[m_count + i] = Color::FromWord(color);
    }
    m_count += 4;
}

void CQzSpriteList::Clear() { m_count = 0; }

void CQzSpriteList::Render(IQzGraphics* g) {
    g->SetShader(shaderIndex);
    g->Scale(1.0f, 1.0f, 0.0f);
    g->SetTexture(texture, 0);
    if (vertexBuffer != nullptr) {
        g->DrawVertexBuffer(kPrimQuads, m_count, vertexBuffer);
    } else if (m_count > 0) {
        g->DrawArrays(kPrimQuads, m_count, &m_pPositions[0].x, vertexColors ? m_pColors : nullptr,
                      &m_pTexcoords[0].x, nullptr);
    }
    if (clearAfterDraw) Clear();
}

}  // namespace QZW

// A batch of textured quads in one texture, kept in fixed buffers from the memory manager and
// drawn with one call. A list made for n quads holds at most n - 1; a list without buffers
// refuses every quad.
#pragma once

#include <cstdint>

#include "Color.h"
#include "QzNode.h"
#include "Vector2.h"
#include "Vector3.h"
#include "graphics/IQzGraphics.h"

namespace QZW {

class IQzTexture;
class IQzVertexBuffer;

class CQzSpriteList : public CQzNode {
public:
    static constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

    // No buffers: every append is refused.
    CQzSpriteList() = default;
    // Buffers for quads quads, clear after draw, vertex colours, shader 1.
    CQzSpriteList(IQzTexture* texture, int quads);
    ~CQzSpriteList() override;

    // Buffers for 4 x quads vertices (replacing any earlier ones); count := 0.
    void AllocBuffers(int quads);
    void FreeBuffers();

    // Opaque white, anchored.
    void AppendSprite2(float x, float y, float z, unsigned int w, unsigned int h, int u, int v, float scaleX,
                       float scaleY, int anchor);
    // (x, y) moved by the anchor (columns and rows 1 and 2: half or all of w and h), then a quad.
    void AppendSpriteAnchored(float x, float y, float z, unsigned int w, unsigned int h, int u, int v,
                              float scaleX, float scaleY, std::uint32_t color, int anchor);
    // One quad at (x, y, z) of (w x scaleX) by (h x scaleY) from (u, v) of the texture; dropped
    // silently when the list is full or has no texture.
    void AppendQuad(float x, float y, float z, unsigned int w, unsigned int h, int u, int v, float scaleX,
                    float scaleY, std::uint32_t color);

    // count := 0.
    void Clear() override;
    // Program, the world flattened to z = 0 (not pushed), the texture, one quads draw, then
    // Clear when clear after draw is set.
    void Render(IQzGraphics* graphics) override;

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    const Vector3* GetPositions() const { return m_pPositions; }
    const Color* GetColors() const { return m_pColors; }
    const Vector2* GetTexcoords() const { return m_pTexcoords; }

    IQzTexture* texture = nullptr;
    bool clearAfterDraw = true;
    IQzVertexBuffer* vertexBuffer = nullptr;
    bool vertexColors = true;
    int shaderIndex = kShaderBasicSprite;

private:
    Vector3* m_pPositions = nullptr;
    Color* m_pColors = nullptr;
    Vector2* m_pTexcoords = nullptr;
    int m_capacity = 0;
    int m_count = 0;
};

}  // namespace QZW

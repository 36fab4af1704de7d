// One textured quad cut from a texture, with its own placement, anchor, margins, scale,
// rotation and optional material. Nothing is drawn before SetTextureRect succeeds.
#pragma once

#include <cstdint>

#include "Color.h"
#include "QzMatrixNode.h"
#include "Vector2.h"
#include "Vector3.h"

namespace QZW {

class CQzMaterial;
class IQzTexture;

class CQzSprite : public CQzMatrixNode {
public:
    CQzSprite() { Init(); }

    // Not ready, not hidden; margins, anchor, rotations and material cleared.
    void Init();
    // w x h pixels from (u, v) of texture; nothing happens for a null texture.
    void SetTextureRect(unsigned int w, unsigned int h, int u, int v, float scaleX, float scaleY,
                        std::uint32_t color, IQzTexture* texture);
    // The colour word (r in the low byte) into all four corners.
    void SetColor(std::uint32_t color);
    // Corner texture coordinates of the pixel rectangle (u, v, w, h) of the texture.
    void CalcTexCoords(int u, int v, unsigned int w, unsigned int h);
    // The offset of the quad in its anchored box (margins and mirroring included).
    Vector2 GetAnchorOffset() const;

    void Hide() override { m_hidden = true; }
    void Show() override { m_hidden = false; }
    // Rebuilds and pushes the local matrix, then draws the quad as a triangle strip.
    void Render(IQzGraphics* graphics) override;

    Vector3 positions[4];
    Color colors[4];
    Vector2 texcoords[4];
    int positionX = 0;
    int positionY = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    int u = 0;
    int v = 0;
    std::uint32_t color = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    IQzTexture* texture = nullptr;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int anchor = 0;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
    CQzMaterial* material = nullptr;

    bool IsReady() const { return m_ready; }

private:
    bool m_ready = false;
    bool m_hidden = false;
};

}  // namespace QZW

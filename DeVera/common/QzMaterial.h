// How something is drawn: program, up to eight textures, depth and blend switches, effect
// parameters and the render target. Owners set the public fields directly; Apply pushes them
// all to the renderer in a fixed order.
#pragma once

#include <cstdint>
#include <string>

#include "Matrix.h"
#include "graphics/IQzGraphics.h"

namespace QZW {

class IQzTexture;

class CQzMaterial {
public:
    static constexpr int kTextureUnits = kTextureUnitCount;

    CQzMaterial();
    explicit CQzMaterial(int shader);
    // Forgets the textures (not deleted; the texture cache or a frame buffer owns them).
    virtual ~CQzMaterial();
    CQzMaterial(const CQzMaterial&) = delete;
    CQzMaterial& operator=(const CQzMaterial&) = delete;

    std::string GetName() const { return name; }

    // Switches, blend mode, program, palette, offsets, effect parameters, target, the non-null
    // texture units, the fixed light set-up and the light view-projection (world x projection
    // map x light projection).
    void Apply(IQzGraphics* graphics);

    IQzTexture* textures[kTextureUnits] = {};
    int shaderIndex = kShaderUnlitTrans;
    std::string name;
    std::uint8_t depthTest = 0;
    std::uint8_t depthMask = 0;
    std::uint8_t alphaBlend = 1;
    int blendMode = kBlendAlpha;
    int paletteIndex = 0;
    float texOffset[2] = {0.0f, 0.0f};
    float tex1Offset[2] = {0.0f, 0.0f};
    Matrix projectionMapMatrix;
    int alphaPriority = 0;
    float greaPow = 1.0f;
    float gaussianDir[2] = {1.0f, 0.0f};
    float yuragiParam[3] = {0.0f, 0.0f, 0.0f};
    float ofsZ = 0.0f;
    int frameBufferId = kFrameBufferScene;
    // The owners that select programs reading the texture size set it; 2048 x 2048 until then.
    float texSize[2] = {2048.0f, 2048.0f};
    Matrix lightProjectionMatrix;
};

}  // namespace QZW

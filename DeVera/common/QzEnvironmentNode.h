// A scene node that sets a screen's program, projection and depth and blend states. Of its state
// flags and apply switches only the first three and the blend-mode and projection switches are
// applied here; the others are stored for the owners.
#pragma once

#include <cstdint>

#include "Matrix.h"
#include "QzNode.h"

namespace QZW {

class CQzProjectionMatrixNode;

class CQzEnvironmentNode : public CQzNode {
public:
    // Index of each state flag; the owners number them 1 to 8, flag n at index n - 1. Flags 4 to
    // 8 are stored for the owners.
    enum StateFlag {
        kDepthTestOn = 0,
        kDepthWriteOn = 1,
        kBlendOn = 2,
        kStateFlag4 = 3,
        kStateFlag5 = 4,
        kStateFlag6 = 5,
        kStateFlag7 = 6,
        kStateFlag8 = 7,
        kStateFlagCount = 8
    };
    // Index of each apply switch; the owners number them 1 to 11, switch n at index n - 1.
    // Switches 4 to 6 and 9 to 11 are stored for the owners.
    enum ApplySwitch {
        kApplyDepthTest = 0,
        kApplyDepthWrite = 1,
        kApplyBlend = 2,
        kApplySwitch4 = 3,
        kApplySwitch5 = 4,
        kApplySwitch6 = 5,
        kApplyBlendMode = 6,
        kUseProjectionNode = 7,
        kApplySwitch9 = 8,
        kApplySwitch10 = 9,
        kApplySwitch11 = 10,
        kApplySwitchCount = 11
    };

    // Defaults, and an orthographic projection node of width x height (owned).
    CQzEnvironmentNode(int width, int height);
    ~CQzEnvironmentNode() override;

    // SetShader, then (switch by switch) the projection node's Render, depth test, depth
    // writes, blending and blend mode.
    void Render(IQzGraphics* graphics) override;

    // The defaults of every field; forgets the projection node without deleting it (for use
    // before it is made).
    void SetDefaults();

    // Stores the mode here and in the projection node.
    void SetProjectionMode(int mode);
    CQzProjectionMatrixNode* GetProjectionNode() { return m_pProjection; }

    std::uint8_t stateFlags[kStateFlagCount];
    int blendMode;
    int projectionMode;
    // Fog distances and colour, stored for the owners.
    float fogMinDist;
    float fogMaxDist;
    float fogColor[4];
    float scaleValues[2];
    Matrix matrices[6];
    std::uint8_t applySwitches[kApplySwitchCount];
    int width;
    int height;
    int shaderIndex;

private:
    CQzProjectionMatrixNode* m_pProjection = nullptr;
};

}  // namespace QZW

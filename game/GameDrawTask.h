// The game's drawing front end: 18 layer screens and a main screen hung under the draw task's
// current root every frame, their cameras, the debug and damage-number fonts, the primitive
// material and the shadow-blur and composite passes. The scripts and the movie player fill the
// layers during a frame; the draw task renders them in the next.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "BaseTask.h"
#include "Color.h"
#include "DebugFont.h"
#include "Matrix.h"
#include "QzCommandNode.h"
#include "QzEnvironmentNode.h"
#include "QzMaterial.h"
#include "QzSpriteList.h"
#include "Vector3.h"
#include "scene/QzScreen.h"

namespace QZW {
class IQzFrameBuffer;
class IQzGraphics;
class IQzTexture;
}  // namespace QZW

namespace Sample {

class CGameDrawTask : public CBaseTask {
public:
    static constexpr int kLayerCount = 18;
    // Layers with a role of their own.
    static constexpr int kShadowLayer = 2;      // runs the shadow blur
    static constexpr int kWorldLayer = 3;       // its camera serves the world and screen conversions
    static constexpr int kDamageLayer = 6;      // carries the damage numbers
    static constexpr int kCompositeLayer = 10;  // runs the composite pass
    // The band of the 3D layers, in virtual-screen rows, and the side of the square layer 17.
    static constexpr int k3DBandTop = 60;
    static constexpr int k3DBandHeight = 580;
    static constexpr int kSquareLayerSide = 1024;

    CGameDrawTask(QZW::IQzGameManager* gameManager, IGameControl* gameControl);
    ~CGameDrawTask() override;

    // Empties every layer, hangs the 18 layers and the main screen under the current root with
    // their cameras, and re-attaches the fonts and the two passes.
    void Update() override;

    void SetMainCamera(const QZW::Vector3& eye, const QZW::Vector3& target, const QZW::Vector3& up);
    // Both ignore a layer outside 0..17.
    void SetCamera(int layer, const QZW::Vector3& eye, const QZW::Vector3& target, const QZW::Vector3& up);
    void SetCameraRot(int layer, const QZW::Vector3& eye, const QZW::Vector3& rotation);

    // The text in the debug font at scale 1 (nothing without the font).
    void DebugPrint(int x, int y, const char* text, const QZW::Color& color);
    void DebugPrint(int x, int y, const char* text);
    // The damage-number font at scale 2 (nothing without the font).
    void DamagePrint(int x, int y, const char* text, const QZW::Color& color);
    // One textured quad into the layer's batch of the material.
    void AppendSprite(const QZW::Matrix& transform, float dx, float dy, int w, int h, int u, int v,
                      const QZW::Color& color, QZW::CQzMaterial* material, int layer);
    // One triangle into the layer's batch of the material (the primitive material when null).
    void AppendPrim(const QZW::Matrix& transform, const QZW::Vector3& p0, const QZW::Vector3& p1,
                    const QZW::Vector3& p2, const QZW::Color& c0, const QZW::Color& c1, const QZW::Color& c2,
                    int layer, QZW::CQzMaterial* material);
    // One line into the layer's line list of the primitive material.
    void AppendLine(const QZW::Vector3& from, const QZW::Vector3& to, const QZW::Color& color, int layer);

    static void DrawShadowGauss(QZW::IQzGraphics* graphics, void* task);
    // Frame buffer 0 distorted by frame buffer 1, drawn back into frame buffer 0 from a copy.
    static void DrawComposite(QZW::IQzGraphics* graphics, void* task);

    // Keeps hold (a script object queued into the layer) until the layer's lists are cleared.
    void HoldUntilCleared(int layer, std::shared_ptr<void> hold);
    // The same once per key and clear: while the layer holds something under key, make is not
    // called (an object drawn many times in a frame is held once).
    template <class Make>
    void HoldOnceUntilCleared(int layer, const void* key, Make&& make) {
        if (NoteHeldKey(layer, key)) HoldUntilCleared(layer, make());
    }
    // Empties every layer's lists and lets go of what they held.
    void ReleaseHeld();
    std::size_t GetHeldCount(int layer) const;

    // Null outside 0..17.
    QZW::CQzScreen* GetLayer(int layer);
    QZW::CQzScreen* GetMainScreen() { return m_pMainScreen.get(); }
    QZW::CQzEnvironmentNode* GetEnvironment() { return m_pEnvironment.get(); }
    QZW::CQzMaterial* GetPrimitiveMaterial() { return &m_primitiveMaterial; }
    QZW::CQzSpriteList* GetDebugList() { return m_pDebugList.get(); }
    QZW::CQzSpriteList* GetDamageList() { return m_pDamageList.get(); }
    QZW::CQzCommandNode* GetShadowNode() { return &m_shadowNode; }
    QZW::CQzCommandNode* GetCompositeNode() { return &m_compositeNode; }
    const QZW::Vector3& GetEye(int layer) const { return m_eyes[layer]; }
    const QZW::Matrix& GetViewMatrix(int layer) const { return m_viewMatrices[layer]; }
    const QZW::Matrix& GetLookAtMatrix(int layer) const { return m_lookAtMatrices[layer]; }
    const QZW::Matrix& GetMainViewMatrix() const { return m_mainView; }
    const QZW::Matrix& GetMainLookAtMatrix() const { return m_mainLookAt; }
    bool IsShadowGauss() const { return m_shadowGauss; }
    void EnableShadowGauss(bool enabled) { m_shadowGauss = enabled; }

private:
    void BuildLayers();
    void BuildMainScreen(int width, int height);
    // The font over the texture of that name (shared with the draw task's cache, so that a
    // release of the name leaves it alive), or nothing when it does not load.
    void LoadFont(const char* name, std::uint8_t first, std::uint8_t last, int quads,
                  std::shared_ptr<QZW::IQzTexture>& texture, std::unique_ptr<QZW::CDebugFont>& font,
                  std::unique_ptr<QZW::CQzSpriteList>& list);
    void Composite(QZW::IQzGraphics* graphics);

    std::unique_ptr<QZW::CQzScreen> m_pLayers[kLayerCount];
    // False when the layer is out of range or holds something under key already.
    bool NoteHeldKey(int layer, const void* key);

    std::vector<std::shared_ptr<void>> m_held[kLayerCount];
    std::unordered_set<const void*> m_heldKeys[kLayerCount];
    // The key noted last in each layer (a material drawn many times in a row is found without the
    // set's lookup); null after a clear.
    const void* m_lastHeldKey[kLayerCount] = {};
    std::unique_ptr<QZW::CQzScreen> m_pMainScreen;
    std::unique_ptr<QZW::CQzEnvironmentNode> m_pEnvironment;
    QZW::Vector3 m_mainEye, m_mainTarget, m_mainUp, m_mainSpare;
    QZW::Matrix m_mainView;
    QZW::Matrix m_mainLookAt;
    QZW::Vector3 m_eyes[kLayerCount];
    QZW::Vector3 m_targets[kLayerCount];
    QZW::Vector3 m_ups[kLayerCount];
    QZW::Vector3 m_rotations[kLayerCount];
    QZW::Matrix m_viewMatrices[kLayerCount];
    QZW::Matrix m_lookAtMatrices[kLayerCount];
    // The font textures go after their fonts and lists.
    std::shared_ptr<QZW::IQzTexture> m_pDebugTexture;
    std::shared_ptr<QZW::IQzTexture> m_pDamageTexture;
    std::unique_ptr<QZW::CDebugFont> m_pDebugFont;
    std::unique_ptr<QZW::CQzSpriteList> m_pDebugList;
    std::unique_ptr<QZW::CDebugFont> m_pDamageFont;
    std::unique_ptr<QZW::CQzSpriteList> m_pDamageList;
    QZW::CQzMaterial m_primitiveMaterial;
    QZW::CQzCommandNode m_shadowNode;
    QZW::CQzCommandNode m_compositeNode;
    bool m_shadowGauss = false;
    // The copy of the scene that the composite samples.
    std::unique_ptr<QZW::IQzFrameBuffer> m_pCompositeSource;
};

// The process-wide game draw task: set by its constructor, null after its destructor.
extern CGameDrawTask* g_pGameDrawTask;

}  // namespace Sample

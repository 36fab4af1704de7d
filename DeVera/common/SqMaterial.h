// The scripts' material: a CQzMaterial whose textures come from the draw task's texture cache (each
// held by a share, so a texture released from the cache stays valid while a material uses it) or
// from a frame buffer, with optional asynchronous loads polled by UpdateAsync. Also the material
// table: named material records that model files refer to.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QzMaterial.h"

namespace QZW {

class CQzDrawTask;
class CSqNode;
class IQzGameManager;

// A material described by name once (script class "SqMaterialInfo").
struct SqMaterialInfo {
    int shaderType = kShaderBasicSprite;
    int blendmode = kBlendAlpha;
    bool depthtest = false;
    bool depthmask = false;
    bool alphablend = true;
    std::string tex[kTextureUnitCount];
    int alphaPriority = 0;
    int frameBufferId = kFrameBufferScene;
    float texwidth = 2048.0f;
    float texheight = 2048.0f;
    int texfilter = 1;
    int texwrapmode = 0;
};

class CSqMaterial : public CQzMaterial {
public:
    CSqMaterial();
    // Tells its users; releases the textures from the cache first when deleteRelease is set.
    ~CSqMaterial() override;

    // Where textures, frame buffers and file requests come from (the running game's manager).
    static void SetGameManager(IQzGameManager* gameManager);

    // False (nothing changed) for a unit outside 0..7 or a "frame" name without a frame buffer
    // digit; "frame<d>" takes frame buffer d's colour texture; otherwise the cached texture, loaded
    // now or, with async, by a file request that UpdateAsync completes.
    bool SetTexture(int unit, const std::string& name, bool async);
    // True when no load is pending any more.
    bool UpdateAsync();
    // Releases every unit's texture from the cache and empties the units.
    void ReleaseTexture();
    // Each false for a unit outside 0..7; nothing for an empty unit.
    bool SetTextureWrapMode(int unit, int mode);
    bool SetTextureFilter(int unit, int linearMin, int linearMag);
    // False for a shader index outside the program table, or a frame buffer id or blend mode
    // outside the renderer's.
    bool SetShaderType(int shader);
    bool SetBlendMode(int mode);
    bool SetTargetFrameBufferId(int id);

    // The nodes drawing with this material; each is told when the material goes.
    void AddUser(CSqNode* node);
    void RemoveUser(const CSqNode* node);

    // The unit's texture with a share of it; a frame buffer's texture (the renderer owns it) and an
    // empty or out-of-range unit without one.
    std::shared_ptr<IQzTexture> ShareTexture(int unit) const;

    bool deleteRelease = false;
    // The script instance this material belongs to, noted by the binding (no reference: valid while
    // the material lives); null for a material made natively.
    void* scriptInstance = nullptr;
    int pendingRequests[kTextureUnitCount] = {-1, -1, -1, -1, -1, -1, -1, -1};

private:
    void Store(int unit, std::shared_ptr<IQzTexture> texture);

    std::shared_ptr<IQzTexture> m_held[kTextureUnitCount];
    std::vector<CSqNode*> m_users;
};

// Stores a copy under the name unless the name is taken (the first record stays).
void SetMaterialInfo(const std::string& name, const SqMaterialInfo& info);
// The record, or null after tracing "Not Find Material:<name>".
const SqMaterialInfo* FindMaterialInfo(const std::string& name);
// A new material from the record (owned by the caller), or null.
std::unique_ptr<CSqMaterial> CreateSqMaterial(const std::string& name, bool async);
void ClearMaterialTable();

}  // namespace QZW

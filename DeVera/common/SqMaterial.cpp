/*
 * Fills a material's texture units from the draw task's cache, from frame buffers or through file
 * requests, and builds whole materials from named records. Each unit has a plain pointer for
 * drawing and, for cached textures, a share that keeps the texture alive; Store writes both
 * together. An asynchronous SetTexture leaves the unit empty with a request id, and UpdateAsync
 * must then be called until it returns true. The nodes using a material are listed in it, so its
 * destructor can make them let go.
 */
#include "SqMaterial.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "IQzFileManager.h"
#include "IQzGameManager.h"
#include "SqNode.h"
#include "graphics/IQzFrameBuffer.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzTexture.h"
#include "mox/DebugTrace.h"
#include "scene/QzDrawTask.h"

namespace QZW {

namespace {

// Shared by all materials. While it is null SetTexture refuses cached and frame names alike, and
// pending requests stay pending.
IQzGameManager* s_gameManager = nullptr;

std::map<std::string, SqMaterialInfo>& MaterialTable() {
    // Built on first use, so records can be stored even during static initialisation.
    static std::map<std::string, SqMaterialInfo> table;
    return table;
}

bool ValidUnit(int unit) { return unit >= 0 && unit < kTextureUnitCount; }

CQzDrawTask* DrawTask() { return s_gameManager != nullptr ? s_gameManager->GetDrawTask() : nullptr; }

}  // namespace

CSqMaterial::CSqMaterial() : CQzMaterial() {}

CSqMaterial::~CSqMaterial() {
    // The list is moved out first because ForgetMaterial can call back into RemoveUser, as CSqMesh
    // does. That call then searches an empty list instead of erasing from the one being walked.
    const std::vector<CSqNode*> users = std::move(m_users);
    for (CSqNode* user : users) user->ForgetMaterial(this);
    if (deleteRelease) ReleaseTexture();
}

void CSqMaterial::AddUser(CSqNode* node) { m_users.push_back(node); }

// Takes out one entry, so a node added twice must be removed twice; an unknown node is ignored.
void CSqMaterial::RemoveUser(const CSqNode* node) {
    const auto at = std::find(m_users.begin(), m_users.end(), node);
    if (at != m_users.end()) m_users.erase(at);
}

std::shared_ptr<IQzTexture> CSqMaterial::ShareTexture(int unit) const {
    if (!ValidUnit(unit) || textures[unit] == nullptr) return nullptr;
    // The share counts only if it is for the pointer in use; otherwise the texture belongs to
    // someone else.
    if (m_held[unit].get() == textures[unit]) return m_held[unit];
    // A pointer with an empty owner: it reads as non-null but keeps nothing alive, so the frame
    // buffer's texture must outlive its use.
    return std::shared_ptr<IQzTexture>(std::shared_ptr<IQzTexture>(), textures[unit]);
}

void CSqMaterial::SetGameManager(IQzGameManager* gameManager) { s_gameManager = gameManager; }

void CSqMaterial::Store(int unit, std::shared_ptr<IQzTexture> texture) {
    // The plain pointer is taken before the move empties the argument. A null texture empties the
    // unit.
    textures[unit] = texture.get();
    m_held[unit] = std::move(texture);
}

bool CSqMaterial::SetTexture(int unit, const std::string& name, bool async) {
    if (!ValidUnit(unit)) {
        DebugTrace("CSqMaterial::SetTexture unit %d out of range (%s)\n", unit, name.c_str());
        return false;
    }
    // The prefix claims the whole name: "frame3" asks for frame buffer 3, while "frame10" or
    // "frames" fails here and is not looked up in the cache.
    if (name.compare(0, 5, "frame") == 0) {
        IQzGraphics* graphics = s_gameManager != nullptr ? s_gameManager->GetGraphics() : nullptr;
        const bool digit = name.size() == 6 && name[5] >= '0' && name[5] <= '9';
        IQzFrameBuffer* buffer =
            digit && graphics != nullptr ? graphics->GetFrameBuffer(name[5] - '0') : nullptr;
        if (buffer == nullptr) {
            DebugTrace("CSqMaterial::SetTexture no frame buffer %s\n", name.c_str());
            return false;
        }
        graphics->Flush();
        // No share is kept for a frame buffer's texture, which is how ReleaseTexture knows to
        // leave it out of the cache release.
        m_held[unit].reset();
        textures[unit] = buffer->GetTexture();
        return true;
    }
    CQzDrawTask* drawTask = DrawTask();
    if (drawTask == nullptr) return false;
    if (!async) {
        Store(unit, drawTask->ShareTexture(name, true));
        return true;
    }
    // With false the cache is searched without loading, so a texture already there needs no
    // request.
    if (std::shared_ptr<IQzTexture> cached = drawTask->ShareTexture(name, false)) {
        Store(unit, std::move(cached));
        return true;
    }
    DebugTrace("CSqMaterial::SetTexture NotFound %s StartLoad\n", name.c_str());
    pendingRequests[unit] = drawTask->LoadTextureAsync(name);
    // The unit draws without a texture until UpdateAsync puts one in.
    Store(unit, nullptr);
    return true;
}

bool CSqMaterial::UpdateAsync() {
    bool done = true;
    IQzFileManager* files = s_gameManager != nullptr ? s_gameManager->GetFileManager() : nullptr;
    CQzDrawTask* drawTask = DrawTask();
    for (int unit = 0; unit < kTextureUnitCount; ++unit) {
        if (pendingRequests[unit] < 0) continue;
        // An unfinished request does not stop the loop, so units that are ready get their textures
        // in the same call.
        if (files == nullptr || !files->IsCompleteRequest(pendingRequests[unit])) {
            done = false;
            continue;
        }
        const std::string path = files->GetRequestPath(pendingRequests[unit]);
        // Cleared before the lookup, so a request that brought no texture is not polled again and
        // does not hold back the result; its unit stays empty.
        pendingRequests[unit] = -1;
        std::shared_ptr<IQzTexture> texture =
            drawTask != nullptr ? drawTask->ShareTexture(path, false) : nullptr;
        if (!texture) continue;
        DebugTrace("CSqMaterial::UpdateAsync Done %s\n", texture->GetName().c_str());
        Store(unit, std::move(texture));
    }
    return done;
}

void CSqMaterial::ReleaseTexture() {
    CQzDrawTask* drawTask = DrawTask();
    if (drawTask == nullptr) return;
    for (int unit = 0; unit < kTextureUnitCount; ++unit) {
        // The cache is told while the share still keeps the pointer valid; Store drops the share
        // afterwards. Without a draw task the function returns early and the units keep what they
        // have.
        if (m_held[unit]) drawTask->ReleaseTexture(m_held[unit].get());
        Store(unit, nullptr);
    }
}

bool CSqMaterial::SetTextureWrapMode(int unit, int mode) {
    if (!ValidUnit(unit)) return false;
    if (textures[unit] != nullptr) textures[unit]->SetWrap(mode);
    return true;
}

bool CSqMaterial::SetTextureFilter(int unit, int linearMin, int linearMag) {
    if (!ValidUnit(unit)) return false;
    if (textures[unit] != nullptr) textures[unit]->SetFilter(linearMin, linearMag);
    return true;
}

bool CSqMaterial::SetShaderType(int shader) {
    // The index is checked here so that a refused value leaves the current shader in place.
    if (shader < 0 || shader >= kShaderProgramCount) return false;
    shaderIndex = shader;
    return true;
}

bool CSqMaterial::SetBlendMode(int mode) {
    if (mode < 0 || mode >= kBlendModeCount) return false;
    blendMode = mode;
    return true;
}

bool CSqMaterial::SetTargetFrameBufferId(int id) {
    if (id < 0 || id >= kFrameBufferCount) return false;
    frameBufferId = id;
    return true;
}

void SetMaterialInfo(const std::string& name, const SqMaterialInfo& info) {
    MaterialTable().emplace(name, info);
}

const SqMaterialInfo* FindMaterialInfo(const std::string& name) {
    const auto found = MaterialTable().find(name);
    // Map entries do not move when others are added, so the pointer holds until
    // ClearMaterialTable.
    if (found != MaterialTable().end()) return &found->second;
    DebugTrace("Not Find Material:%s\n", name.c_str());
    return nullptr;
}

std::unique_ptr<CSqMaterial> CreateSqMaterial(const std::string& name, bool async) {
    const SqMaterialInfo* info = FindMaterialInfo(name);
    if (info == nullptr) {
        DebugTrace("Not Find Material[%s]\n", name.c_str());
        return nullptr;
    }
    auto material = std::make_unique<CSqMaterial>();
    // A refused shader, blend mode or frame buffer is traced and the material keeps its default
    // for it; creation goes on.
    if (!material->SetShaderType(info->shaderType))
        DebugTrace("Material %s: shader %d refused\n", name.c_str(), info->shaderType);
    if (!material->SetBlendMode(info->blendmode))
        DebugTrace("Material %s: blend mode %d refused\n", name.c_str(), info->blendmode);
    material->depthTest = info->depthtest ? 1 : 0;
    material->depthMask = info->depthmask ? 1 : 0;
    material->alphaBlend = info->alphablend ? 1 : 0;
    for (int unit = 0; unit < kTextureUnitCount; ++unit)
        if (!info->tex[unit].empty()) material->SetTexture(unit, info->tex[unit], async);
    material->name = name;
    material->alphaPriority = info->alphaPriority;
    if (!material->SetTargetFrameBufferId(info->frameBufferId))
        DebugTrace("Material %s: frame buffer %d refused\n", name.c_str(), info->frameBufferId);
    material->yuragiParam[0] = 0.0f;
    material->yuragiParam[1] = 0.0f;
    material->yuragiParam[2] = 16.0f;
    material->texSize[0] = info->texwidth;
    material->texSize[1] = info->texheight;
    for (IQzTexture* texture : material->textures) {
        if (texture == nullptr) continue;
        // One setting serves for shrinking and enlarging. It is set on the texture object itself,
        // so other materials sharing that cached texture see it too.
        texture->SetFilter(info->texfilter, info->texfilter);
        texture->SetWrap(info->texwrapmode);
    }
    return material;
}

void ClearMaterialTable() { MaterialTable().clear(); }

}  // namespace QZW

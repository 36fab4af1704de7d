// The task that renders the scene tree into frame buffer 0 and submits it for composition (the
// flip task composes it at the start of the next frame, before presenting it), swapping between
// two scene roots: the root filled during one frame is rendered at the start of the next. It
// also keeps the texture cache: textures by name, loaded once, released explicitly. A texture
// that a holder shares (a font over it) outlives its release until the last holder lets go.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QzMatrixNode.h"
#include "QzTask.h"

namespace QZW {

class IQzGameManager;
class IQzGraphics;
class IQzTexture;
struct FileRequestResult;

class CQzDrawTask : public CQzTask {
public:
    // The renderer is taken from the game manager now.
    explicit CQzDrawTask(IQzGameManager* gameManager);
    // Empties the cache; the roots' children are not deleted.
    ~CQzDrawTask() override;

    // Frame start, clear, identity, scene start, then the current root's tree.
    void Update() override;
    // Submission, then the other root becomes current and is emptied.
    void PostUpdate() override;

    // The cached texture of that exact name; else, with load, a new one loaded and cached (null,
    // with "Texture Load Error!! [name]" traced, when the file is missing or is no readable
    // image); else null.
    IQzTexture* GetTexture(const std::string& name, bool load);
    // As GetTexture, with a share of the texture that keeps it alive after its release.
    std::shared_ptr<IQzTexture> ShareTexture(const std::string& name, bool load);
    // -1 when the name is cached, else the id of a file request that loads it.
    int LoadTextureAsync(const std::string& name);
    // The completion of a LoadTextureAsync request: makes and caches the texture unless cached
    // by then (none for bytes that are no readable image), frees the loaded bytes and stores the
    // texture in the request's user pointer.
    static void OnTextureLoaded(FileRequestResult* result);
    // Removes the texture from the cache and deletes it, or leaves it to the holders that share
    // it; one not cached is left alone.
    void ReleaseTexture(IQzTexture* texture);
    // The cached names to the debug trace.
    void DumpTextures();
    void DeleteAllTextures();

    // The root the game draw task fills during this frame.
    IQzGameManager* GetGameManager() const { return m_pGameManager; }
    CQzMatrixNode* GetCurrentRoot() { return &m_roots[m_currentRoot]; }
    int GetCurrentRootIndex() const { return m_currentRoot; }
    const std::vector<std::shared_ptr<IQzTexture>>& GetTextures() const { return m_textures; }

private:
    const std::shared_ptr<IQzTexture>* FindTexture(const std::string& name) const;
    // The cached texture of that name, loaded and cached with load when absent.
    std::shared_ptr<IQzTexture> Lookup(const std::string& name, bool load);
    void TextureLoaded(FileRequestResult* result);

    IQzGameManager* m_pGameManager;
    IQzGraphics* m_pGraphics;
    std::vector<std::shared_ptr<IQzTexture>> m_textures;
    CQzMatrixNode m_roots[2];
    int m_currentRoot = 0;
};

}  // namespace QZW

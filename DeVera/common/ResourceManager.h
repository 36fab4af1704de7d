// The process-wide cache of bitmap fonts by path (the path exactly as spelled). Each font file is
// read once per run; a font that failed to load is cached like any other. Fonts live until
// ReleaseAll (the script bindings' release, or process exit).
#pragma once

#include <map>
#include <memory>
#include <string>

namespace QZW {

class CBMFont;
class IQzGameManager;

class CResourceManager {
public:
    static CResourceManager& Instance();
    virtual ~CResourceManager();

    // Where GetFont takes the draw task for the pages from.
    void SetGameManager(IQzGameManager* gameManager) { m_pGameManager = gameManager; }
    CBMFont* GetFont(const std::string& path);
    void ReleaseAll();
    std::size_t GetFontCount() const { return m_fonts.size(); }

private:
    CResourceManager() = default;

    IQzGameManager* m_pGameManager = nullptr;
    std::map<std::string, std::unique_ptr<CBMFont>> m_fonts;
};

}  // namespace QZW

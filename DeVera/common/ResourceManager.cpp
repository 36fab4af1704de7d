/*
 * Builds a font the first time its path is asked for and hands out plain pointers to it, which
 * stay good until ReleaseAll empties the map.
 */
#include "ResourceManager.h"

#include "BMFont.h"
#include "IQzGameManager.h"

namespace QZW {

CResourceManager& CResourceManager::Instance() {
    static CResourceManager instance;
    return instance;
}

CResourceManager::~CResourceManager() { ReleaseAll(); }

CBMFont* CResourceManager::GetFont(const std::string& path) {
    std::unique_ptr<CBMFont>& font = m_fonts[path];
    if (font) return font.get();
    font = std::make_unique<CBMFont>();
    // The slot is filled before Load runs, whose result is not looked at.
    font->Load(m_pGameManager != nullptr ? m_pGameManager->GetDrawTask() : nullptr, path);
    return font.get();
}

void CResourceManager::ReleaseAll() { m_fonts.clear(); }

}  // namespace QZW

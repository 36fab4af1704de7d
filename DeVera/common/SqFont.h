// The scripts' text object: a script node showing one text in one cached bitmap font. It owns a
// text mesh (its first child) and lays the text out again only when something that affects the
// glyphs changed since the last render.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SqNode.h"

namespace QZW {

class CBMFont;
class CQzMesh;

class CSqFont : public CSqNode {
public:
    CSqFont();
    ~CSqFont() override;

    // Lays out again when dirty (nothing without a font, or when hidden or fully transparent),
    // then the node transform.
    void Render(IQzGraphics* graphics) override;
    void Hide() override;
    void Show() override;
    void SetAlpha(int alpha, bool recursive) override;
    void SetColor(int r, int g, int b, int a) override;

    // With keyboard, the first "START", "SELECT" and "R1" before a colon become the keys M, N and 9.
    void SetText(const std::string& text, bool keyboard);
    void SetAlign(int value);
    void SetLimitLength(int bytes);
    void SetFontHeight(int height);
    // The font from the resource cache; the font height becomes its line height.
    bool LoadFont(const std::string& path);
    void SetTargetFrameBufferId(int id);
    bool IsHide() const { return m_hidden; }

    // The word's first occurrence followed by the fullwidth colon, else followed by " :", becomes
    // with; the colon stays.
    static std::string ReplaceButtonWord(const std::string& text, const std::string& word,
                                         const std::string& with);

    const std::string& GetText() const { return m_text; }
    CBMFont* GetFont() const { return m_pFont; }
    CQzMesh* GetTextMesh() const { return m_pTextMesh.get(); }

private:
    bool Dirty() const { return m_textDirty || m_fontDirty || m_colorDirty || m_alignDirty || m_allDirty; }

    CBMFont* m_pFont = nullptr;
    std::string m_text;
    int m_align = 0;
    std::uint8_t m_color[4] = {255, 255, 255, 255};
    std::unique_ptr<CQzMesh> m_pTextMesh;
    int m_limitLength = -1;
    bool m_hidden = false;
    int m_fontHeight = 0;
    bool m_textDirty = true;
    bool m_fontDirty = true;
    bool m_colorDirty = true;
    bool m_alignDirty = true;
    bool m_allDirty = true;
};

}  // namespace QZW

/*
 * Turns the script's text settings into glyph quads in an owned mesh. The setters store a value
 * and raise a dirty flag when it differs from the old one; Render is where the flags are read, the
 * mesh rebuilt and the flags lowered again. The font comes from the shared resource cache, so this
 * object's colour, height and limit are kept here and copied into the font for each rebuild.
 */
#include "SqFont.h"

#include <algorithm>

#include "BMFont.h"
#include "QzMesh.h"
#include "ResourceManager.h"
#include "mox/DebugTrace.h"

namespace QZW {

namespace {

const char kFullwidthColon[] = "\xEF\xBC\x9A";

}  // namespace

CSqFont::CSqFont() : m_pTextMesh(std::make_unique<CQzMesh>()) { AppendChild(m_pTextMesh.get()); }

// The mesh is a member and is destroyed before the base node, so it is unlinked from the child
// list first.
CSqFont::~CSqFont() { DetachOwned(m_pTextMesh.get()); }

void CSqFont::Render(IQzGraphics* graphics) {
    if (Dirty()) {
        // Emptied before the test below, so hidden or fully transparent text leaves no old glyphs
        // behind.
        m_pTextMesh->Clear();
        if (m_pFont != nullptr && !m_hidden && alpha != 0) {
            // The colour's alpha scaled by the node's: 128 and 128 give int(64.25) = 64.
            const int a = std::clamp(int(float(m_color[3]) * float(alpha) / 255.0f), 0, 255);
            // Other text objects may share this font, so its settings must be written right before
            // BuildTextMesh.
            m_pFont->color = Color(m_color[0], m_color[1], m_color[2], std::uint8_t(a));
            m_pFont->lineHeight = std::int16_t(m_fontHeight & 0xFFFF);
            m_pFont->limitLength = m_limitLength;
            m_pFont->BuildTextMesh(0, 0, m_pTextMesh.get(), 0, m_text.c_str(), m_align);
        }
        m_textDirty = m_fontDirty = m_colorDirty = m_alignDirty = m_allDirty = false;
    }
    CSqNode::Render(graphics);
}

void CSqFont::Hide() {
    // A repeated Hide costs no new layout.
    if (!m_hidden) m_allDirty = true;
    m_hidden = true;
    CSqNode::Hide();
}

void CSqFont::Show() {
    if (m_hidden) m_allDirty = true;
    m_hidden = false;
    CSqNode::Show();
}

void CSqFont::SetAlpha(int value, bool recursive) {
    if (value != alpha) m_colorDirty = true;
    CSqNode::SetAlpha(value, recursive);
}

void CSqFont::SetColor(int r, int g, int b, int a) {
    const std::uint8_t bytes[4] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
    if (!std::equal(bytes, bytes + 4, m_color)) m_colorDirty = true;
    std::copy(bytes, bytes + 4, m_color);
    SetAlpha(bytes[3], false);
}

std::string CSqFont::ReplaceButtonWord(const std::string& text, const std::string& word,
                                       const std::string& with) {
    std::size_t at = text.find(word + kFullwidthColon);
    if (at == std::string::npos) at = text.find(word + " :");
    if (at == std::string::npos) return text;
    std::string out = text;
    // Just the word's bytes are replaced: "SELECT :" with "N" becomes "N :".
    out.replace(at, word.size(), with);
    return out;
}

void CSqFont::SetText(const std::string& text, bool keyboard) {
    if (text != m_text) m_textDirty = true;
    m_text = text;
    if (!keyboard) return;
    m_text = ReplaceButtonWord(m_text, "START", "M");
    m_text = ReplaceButtonWord(m_text, "SELECT", "N");
    m_text = ReplaceButtonWord(m_text, "R1", "9");
}

void CSqFont::SetAlign(int value) {
    if (value != m_align) m_alignDirty = true;
    m_align = value;
}

void CSqFont::SetLimitLength(int bytes) {
    if (bytes != m_limitLength) m_textDirty = true;
    m_limitLength = bytes;
}

void CSqFont::SetFontHeight(int height) {
    if (height != m_fontHeight) m_fontDirty = true;
    m_fontHeight = height;
}

bool CSqFont::LoadFont(const std::string& path) {
    DebugTrace("CSqFont::LoadFont %s\n", path.c_str());
    m_pFont = CResourceManager::Instance().GetFont(path);
    if (m_pFont->lineHeight != m_fontHeight) m_fontDirty = true;
    m_fontHeight = m_pFont->lineHeight;
    return true;
}

void CSqFont::SetTargetFrameBufferId(int id) {
    if (m_pFont != nullptr) m_pFont->SetTargetFrameBufferId(id);
}

}  // namespace QZW

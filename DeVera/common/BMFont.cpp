/*
 * Turns a bitmap font file into a glyph table and lays text out as textured quads in a mesh. Load
 * reads the file and hands it to Parse, whose loader fills glyphs, page materials and kerning;
 * Parse then adds aliases for the fallback and the button symbols. BuildTextMesh converts a text
 * into g_TextLayoutBuffer, splits it at line feeds and passes each line to BuildLineMesh, which
 * decodes, looks up and places one glyph after another. Measuring and line building work on
 * whatever the last ConvertTextUtf16 left in that buffer, which all fonts share.
 */
#include "BMFont.h"

#include <algorithm>
#include <cstring>

#include "BMFontLoader.h"
#include "IQzGameManager.h"
#include "IQzInputManager.h"
#include "IQzPadReader.h"
#include "QzFileManager.h"
#include "QzMaterial.h"
#include "QzMemoryManager.h"
#include "QzMesh.h"
#include "graphics/IQzTexture.h"
#include "mox/DebugTrace.h"
#include "mox/StringUtil.h"
#include "scene/QzDrawTask.h"

namespace QZW {

std::uint8_t g_TextLayoutBuffer[kTextLayoutBufferSize];

namespace {

// Indexed by the language code; LanguageFactor gives 1.0 for a code outside the table.
constexpr float kLanguageFactors[] = {1.0f, 1.0f, 0.95f, 0.95f, 0.98f};
constexpr int kLanguageCount = int(sizeof(kLanguageFactors) / sizeof(kLanguageFactors[0]));
constexpr std::int32_t kLineFeed = 0x0A;
constexpr std::int32_t kSpace = 0x20;
// Font files are small; a larger file is refused unread.
constexpr int kMaxFontFileSize = 16 * 1024 * 1024;

int (*s_languageSource)() = nullptr;

// Font files can hold values wider than the glyph fields, so they saturate instead of wrapping:
// 40000 becomes 32767, not a negative number.
std::int16_t ClampInt16(int value) { return std::int16_t(std::clamp(value, -32768, 32767)); }

// Callers must keep offset + 1 inside the buffer. The bytes 41 30 give 0x3041 with the low byte
// first and 0x4130 when bigEndian is set.
unsigned LayoutUnit(std::size_t offset, bool bigEndian) {
    const unsigned lo = g_TextLayoutBuffer[offset];
    const unsigned hi = g_TextLayoutBuffer[offset + 1];
    return bigEndian ? (lo << 8) | hi : (hi << 8) | lo;
}

// Whether the active device of pad 0 is the keyboard, through the draw task's game manager.
bool KeyboardActive(CQzDrawTask* drawTask) {
    IQzGameManager* manager = drawTask != nullptr ? drawTask->GetGameManager() : nullptr;
    IQzInputManager* input = manager != nullptr ? manager->GetInputManager() : nullptr;
    IQzPadReader* pads = input != nullptr ? input->GetPadReader() : nullptr;
    return pads != nullptr && pads->IsKeyboard(0);
}

}  // namespace

std::size_t ConvertTextUtf16(const char* text) {
    // Clearing first puts zeros after the new text wherever it ends, and leaves an empty text when
    // the input is null.
    std::memset(g_TextLayoutBuffer, 0, sizeof(g_TextLayoutBuffer));
    if (text == nullptr) return 0;
    const std::size_t size = std::strlen(text);
    // The last unit of the buffer stays the terminator.
    constexpr std::size_t kLimit = kTextLayoutBufferSize - 2;
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < size) {
        int length = 1;
        const char32_t c = DecodeUtf8CharOrReplacement(text + in, size - in, &length);
        char16_t units[2];
        const int count = EncodeUtf16Char(c, units);
        // Checked for the whole character before a byte is written, so a surrogate pair is stored
        // complete or not at all.
        if (out + std::size_t(count) * 2 > kLimit) break;
        for (int i = 0; i < count; ++i) {
            g_TextLayoutBuffer[out++] = std::uint8_t(units[i] & 0xFF);
            g_TextLayoutBuffer[out++] = std::uint8_t(units[i] >> 8);
        }
        in += std::size_t(length);
    }
    return out;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    // An empty search string is found at every position, so the loop below would not end.
    if (what.empty()) return text;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

CBMFont::CBMFont() : color(255, 255, 255, 255) {}

CBMFont::~CBMFont() = default;

int CBMFont::Load(CQzDrawTask* drawTask, const std::string& path) {
    DebugTrace("Font Load %s\n", path.c_str());
    int size = 0;
    void* data = GetStaticFileManager()->LoadFile(path, &size, 4, kMaxFontFileSize);
    if (data == nullptr) {
        DebugTrace("%s fault!!\n", path.c_str());
        return -1;
    }
    // Without a draw task each page simply has no texture; the glyph metrics still load.
    const TextureSource textures = [drawTask](const std::string& page) {
        return drawTask != nullptr ? drawTask->ShareTexture(page, true) : nullptr;
    };
    const int result = Parse(textures, KeyboardActive(drawTask), path, static_cast<const std::uint8_t*>(data),
                             std::size_t(size));
    // The loader reads straight from this memory, so it may be released only after Parse, which
    // destroys the loader before it returns.
    MemManFree(data);
    return result;
}

int CBMFont::Parse(const TextureSource& textures, bool keyboard, const std::string& path,
                   const std::uint8_t* data, std::size_t size) {
    // Kept only while the loader runs, because LoadPageTexture needs it. Load's function captures
    // the draw task as a plain pointer, so it is dropped again below.
    m_textures = textures;
    m_path = path;
    std::unique_ptr<acGraphics::CFontLoader> loader;
    // Three bytes decide the format; the version byte after them is checked by the binary loader.
    // Data shorter than that goes to the text loader.
    if (size >= 3 && std::memcmp(data, "BMF", 3) == 0)
        loader = std::make_unique<acGraphics::CFontLoaderBinaryFormat>(this, path, data, size);
    else
        loader = std::make_unique<acGraphics::CFontLoaderTextFormat>(this, path, data, size);
    const int result = loader->Load();
    loader.reset();
    m_textures = nullptr;
    // The aliases are set after a failed load too, from the glyphs read before the fault. A code
    // the font lacks then takes the glyph of the space.
    const auto space = m_glyphs.find(kSpace);
    if (space != m_glyphs.end()) m_aliases[kFallbackCode] = space->second.get();
    if (keyboard)
        SetButtonGlyphs('U', 'O', 'J', 'L');
    else
        SetButtonGlyphs('A', 'B', 'X', 'Y');
    return result;
}

// Aliases come first, so a button symbol hides a glyph the font itself has under that code.
// Negative codes from malformed text are in neither map and end at the fallback. The result is
// null only when there is no fallback either, that is, when the font had no space glyph.
const SBMFontGlyph* CBMFont::FindGlyph(std::int32_t code) const {
    if (const auto alias = m_aliases.find(code); alias != m_aliases.end()) return alias->second;
    if (const auto glyph = m_glyphs.find(code); glyph != m_glyphs.end()) return glyph->second.get();
    if (const auto fallback = m_aliases.find(kFallbackCode); fallback != m_aliases.end())
        return fallback->second;
    return nullptr;
}

void CBMFont::SetButtonGlyphs(char a, char b, char c, char d) {
    // The first two are swapped: with A, B, X, Y, U+2460 shows B and U+2461 shows A. A letter
    // missing from the font leaves that symbol's earlier alias as it was.
    const char letters[4] = {b, a, c, d};  // U+2460 .. U+2463
    for (int i = 0; i < 4; ++i) {
        const auto glyph = m_glyphs.find(std::int32_t(std::uint8_t(letters[i])));
        if (glyph != m_glyphs.end()) m_aliases[kFirstButtonCode + i] = glyph->second.get();
    }
}

const SBMFontGlyph& CBMFont::GlyphOrDefault(std::int32_t code) const {
    const SBMFontGlyph* glyph = FindGlyph(code);
    return glyph != nullptr ? *glyph : defaultGlyph;
}

// Needs offset below end, since the remaining count is unsigned. A malformed sequence gives a
// negative code but still reports a step, one unit in UTF-16 or one byte otherwise, so the layout
// loops move on.
std::int32_t CBMFont::Decode(std::size_t offset, std::size_t end, std::size_t* advance) const {
    const std::size_t remaining = end - offset;
    const std::uint8_t* at = g_TextLayoutBuffer + offset;
    int length = 0;
    std::int32_t code = -1;
    if (encoding == kEncodingUtf16) {
        code = DecodeUtf16Char(at, remaining, &length, utf16BigEndian);
        if (code < 0) length = 2;
    } else if (encoding == kEncodingUtf8) {
        code = DecodeUtf8Char(reinterpret_cast<const char*>(at), remaining, &length);
        if (code < 0) length = 1;
    } else {
        code = *at;
        length = 1;
    }
    *advance = std::min(std::size_t(length), remaining);
    return code;
}

// Looks ahead at the next code without consuming it; the caller's loop decodes it again. The first
// matching pair wins, and the amount takes the scale but not the language factor.
float CBMFont::KerningTo(const SBMFontGlyph& glyph, std::size_t offset, std::size_t end) const {
    std::size_t advance = 0;
    const std::int32_t next = Decode(offset, end, &advance);
    for (const auto& [second, amount] : glyph.kerning)
        if (second == next) return float(amount) * scale;
    return 0.0f;
}

void CBMFont::BuildTextMesh(float x, float y, CQzMesh* mesh, float z, const char* text, int align) {
    if (mesh == nullptr || text == nullptr) return;
    // The text may spell its line breaks as the four characters backslash, r, backslash, n; these
    // become a real carriage return and line feed before conversion.
    ConvertTextUtf16(ReplaceAll(text, "\\r\\n", "\r\n").c_str());
    std::size_t length = GetTextLength(0);
    // The limit counts bytes of the converted text, not characters: 6 keeps three characters of
    // one UTF-16 unit each. A negative limit means none.
    if (limitLength >= 0 && std::size_t(limitLength) < length) length = std::size_t(limitLength);
    std::size_t start = 0;
    while (start < length) {
        const int feed = FindLineEnd(start, length);
        const std::size_t end = feed < 0 ? length : std::size_t(feed);
        float left = x;
        if (align == 1 || align == 2) {
            // An empty line must not reach MeasureText, which takes length 0 as up to the
            // terminator and would return the width of all the following text. For a width of 40
            // at x 100, centring starts the line at 80 and right alignment at 60.
            const float width = end > start ? MeasureText(start, int(end - start)) : 0.0f;
            left = align == 1 ? x - width / 2.0f : x - width;
        }
        BuildLineMesh(left, y, mesh, z, start, end - start, 0.0f);
        // Empty lines move the baseline down as well, so blank lines in a text keep their height.
        y += float(lineHeight) * scale;
        if (feed < 0) break;
        start = end + 2;  // past the line feed
    }
}

void CBMFont::BuildLineMesh(float x, float y, CQzMesh* mesh, float z, std::size_t start, std::size_t length,
                            float spaceExtra) {
    if (mesh == nullptr || start >= kTextLayoutBufferSize) return;
    const std::size_t end = std::min(start + length, kTextLayoutBufferSize);
    // y is the baseline while glyph offsets count from the top of the line. With base 24, scale
    // 0.5 and y 100, the top lies at 88.
    const float top = y - float(base) * scale;
    const float factor = LanguageFactor();
    // A font whose common block gave no page size would otherwise divide by zero below.
    const float sw = scaleWidth != 0 ? float(scaleWidth) : 1.0f;
    const float sh = scaleHeight != 0 ? float(scaleHeight) : 1.0f;
    for (std::size_t offset = start; offset < end;) {
        std::size_t advance = 0;
        const std::int32_t code = Decode(offset, end, &advance);
        offset += advance;
        const SBMFontGlyph* found = FindGlyph(code);
        const SBMFontGlyph& glyph = found != nullptr ? *found : defaultGlyph;
        CQzMaterial* material = GetPageMaterial(glyph.page);
        if (material == nullptr) continue;
        // Set again for each glyph because neighbours can lie on different pages.
        mesh->SetMaterial(material);
        const float left = x + float(glyph.xOffset) * scale;
        const float qTop = top + float(glyph.yOffset) * scale;
        const float right = left + float(glyph.width) * scale;
        const float bottom = qTop + float(glyph.height) * scale;
        // Pixels on the page become texture coordinates: x 64 and width 32 on a page 256 wide span
        // 0.25 to 0.375.
        const float uMin = float(glyph.x) / sw;
        const float vMin = float(glyph.y) / sh;
        const float uMax = uMin + float(glyph.width) / sw;
        const float vMax = vMin + float(glyph.height) / sh;
        mesh->AppendQuad(Vector3(left, qTop, z), Vector3(right, qTop, z), Vector3(right, bottom, z),
                         Vector3(left, bottom, z), color, color, color, color, Vector2(uMin, vMin),
                         Vector2(uMax, vMin), Vector2(uMax, vMax), Vector2(uMin, vMax));
        // The language factor changes only the distance to the next glyph, not the quad size, so
        // 0.95 sets the letters closer together without narrowing them. The extra for spaces is
        // added unscaled.
        x += float(glyph.xAdvance) * scale * factor;
        if (code == kSpace) x += spaceExtra;
        // Kerning applies only between two glyphs of the same line, and the default glyph has none
        // applied.
        if (offset < end && found != nullptr) x += KerningTo(*found, offset, end);
    }
}

// Adds up the same advances and kerning as BuildLineMesh, without its extra for spaces. A change
// to the advance there must be made here too, or centred and right-aligned lines shift.
float CBMFont::MeasureText(std::size_t start, int length) const {
    if (start >= kTextLayoutBufferSize) return 0.0f;
    const std::size_t count = length <= 0 ? GetTextLength(start) : std::size_t(length);
    const std::size_t end = std::min(start + count, kTextLayoutBufferSize);
    const float factor = LanguageFactor();
    float width = 0.0f;
    for (std::size_t offset = start; offset < end;) {
        std::size_t advance = 0;
        const std::int32_t code = Decode(offset, end, &advance);
        offset += advance;
        const SBMFontGlyph* found = FindGlyph(code);
        width += float((found != nullptr ? *found : defaultGlyph).xAdvance) * scale * factor;
        if (offset < end && found != nullptr) width += KerningTo(*found, offset, end);
    }
    return width;
}

std::size_t CBMFont::GetTextLength(std::size_t start) const {
    if (start >= kTextLayoutBufferSize) return 0;
    // A single zero byte ends the text here. In UTF-16 that test would stop inside the first
    // letter, since A is stored as 41 00, so the loop below looks for a whole zero unit.
    if (encoding != kEncodingUtf16) {
        const void* zero = std::memchr(g_TextLayoutBuffer + start, 0, kTextLayoutBufferSize - start);
        return zero != nullptr
                   ? std::size_t(static_cast<const std::uint8_t*>(zero) - g_TextLayoutBuffer) - start
                   : kTextLayoutBufferSize - start;
    }
    std::size_t offset = start;
    while (offset + 1 < kTextLayoutBufferSize && LayoutUnit(offset, utf16BigEndian) != 0) {
        int length = 0;
        const std::int32_t code = DecodeUtf16Char(g_TextLayoutBuffer + offset, kTextLayoutBufferSize - offset,
                                                  &length, utf16BigEndian);
        offset += code < 0 ? 1 : std::size_t(length);
    }
    return offset - start;
}

int CBMFont::FindLineEnd(std::size_t start, std::size_t end) const {
    end = std::min(end, kTextLayoutBufferSize);
    // Compares whole units, so a 0A byte that is only half of a character does not match: U+0A00
    // is stored as 00 0A and reads as 0x0A00.
    for (std::size_t offset = start; offset + 1 < end; offset += 2)
        if (LayoutUnit(offset, utf16BigEndian) == unsigned(kLineFeed)) return int(offset);
    return -1;
}

// Reaches only the materials that exist at the time of the call, so the pages must be loaded
// first.
void CBMFont::SetTargetFrameBufferId(int id) {
    for (const auto& material : m_pageMaterials)
        if (material) material->frameBufferId = id;
}

bool CBMFont::HasDialogFontGlyph(std::int32_t code) const {
    if (m_aliases.count(code) != 0) return false;
    return m_glyphs.count(code) != 0;
}

// One source serves all fonts. It is asked again at each layout, so a changed language takes
// effect with the next text built.
void CBMFont::SetLanguageSource(int (*language)()) { s_languageSource = language; }

float CBMFont::LanguageFactor() {
    const int language = s_languageSource != nullptr ? s_languageSource() : 0;
    return language >= 0 && language < kLanguageCount ? kLanguageFactors[language] : 1.0f;
}

bool CBMFont::SetCommon(int height, int baseLine, int scaleW, int scaleH, int pages) {
    // A refused call changes nothing, not even the flag.
    if (m_hasCommon || pages < 0 || pages > kMaxPages) return false;
    m_hasCommon = true;
    lineHeight = ClampInt16(height);
    base = ClampInt16(baseLine);
    scaleWidth = ClampInt16(scaleW);
    scaleHeight = ClampInt16(scaleH);
    // The page slots are created here, so a page that comes before the common block finds a count
    // of 0 and is refused.
    m_pageTextures.assign(std::size_t(pages), nullptr);
    m_pageMaterials.clear();
    m_pageMaterials.resize(std::size_t(pages));
    return true;
}

bool CBMFont::LoadPageTexture(int pageId, const std::string& fileName) {
    if (pageId < 0 || pageId >= GetPageCount()) return false;
    // Page files lie beside the font file: fonts/main.fnt with page main_0.png gives
    // fonts/main_0.png. A font path without a slash leaves the page name as it is.
    const std::size_t slash = m_path.rfind('/');
    const std::string path =
        (slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1)) + fileName;
    std::shared_ptr<IQzTexture> texture = m_textures ? m_textures(path) : nullptr;
    // The old material refers to the old texture, so it goes before the texture is replaced.
    m_pageMaterials[std::size_t(pageId)].reset();
    m_pageTextures[std::size_t(pageId)] = texture;
    // A texture that fails to load is not an error for the caller; the page stays without a
    // material and its glyphs add no quads.
    if (texture == nullptr) return true;
    texture->SetFilter(1, 1);
    auto material = std::make_unique<CQzMaterial>(kShaderBasicSprite);
    // The material gets a plain pointer; the shared pointer in m_pageTextures keeps the texture
    // alive for it.
    material->textures[0] = texture.get();
    m_pageMaterials[std::size_t(pageId)] = std::move(material);
    return true;
}

CQzMaterial* CBMFont::GetPageMaterial(int page) const {
    return page >= 0 && page < GetPageCount() ? m_pageMaterials[std::size_t(page)].get() : nullptr;
}

bool CBMFont::AddGlyph(std::int32_t id, int x, int y, int width, int height, int xOffset, int yOffset,
                       int xAdvance, int page) {
    SBMFontGlyph glyph;
    glyph.x = ClampInt16(x);
    glyph.y = ClampInt16(y);
    glyph.width = ClampInt16(width);
    glyph.height = ClampInt16(height);
    glyph.xOffset = ClampInt16(xOffset);
    glyph.yOffset = ClampInt16(yOffset);
    glyph.xAdvance = ClampInt16(xAdvance);
    glyph.page = ClampInt16(page);
    // The default glyph can be set repeatedly and the last one stays, whereas for ordinary ids the
    // first one stays.
    if (id == -1) {
        defaultGlyph = glyph;
        return true;
    }
    if (id < 0 || m_glyphs.count(id) != 0) return false;
    // Each glyph is its own heap object, so the plain pointers in m_aliases stay valid as more
    // glyphs are added.
    m_glyphs.emplace(id, std::make_unique<SBMFontGlyph>(std::move(glyph)));
    return true;
}

bool CBMFont::AddKerningPair(std::uint32_t first, std::int32_t second, int amount) {
    if (first > 255) return false;
    // The first glyph must already be loaded, so pairs read before their characters are dropped.
    const auto glyph = m_glyphs.find(std::int32_t(first));
    if (glyph == m_glyphs.end()) return false;
    glyph->second->kerning.emplace_back(second, amount);
    return true;
}

}  // namespace QZW

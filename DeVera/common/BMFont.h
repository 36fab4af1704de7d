// The engine's text font: a bitmap font read from a BMFont file (text format, or binary format
// version 3), its pages from the draw task's texture cache, each page wrapped in a material. Text is
// laid out into glyph quads of a mesh, line by line, with alignment, kerning, a per-language advance
// factor and a length limit. Main thread only: layout goes through one shared buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Color.h"

namespace QZW {

class CQzDrawTask;
class CQzMaterial;
class CQzMesh;
class IQzTexture;

struct SBMFontGlyph {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::int16_t xAdvance = 0;
    std::int16_t page = 0;
    // (second code point, amount in pixels)
    std::vector<std::pair<std::int32_t, std::int32_t>> kerning;
};

// The UTF-16 form (low byte first) of the text being laid out, zero-terminated.
inline constexpr std::size_t kTextLayoutBufferSize = 2048;
extern std::uint8_t g_TextLayoutBuffer[kTextLayoutBufferSize];

// Converts UTF-8 into g_TextLayoutBuffer (cleared first): one unit per character, a surrogate pair
// above U+FFFF, a malformed byte as U+FFFD; stops before a unit that would reach the last byte
// pair, which stays the terminator. Returns the byte length written.
std::size_t ConvertTextUtf16(const char* text);
// Replaces every occurrence of what, left to right, continuing after each replacement.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with);

class CBMFont {
public:
    static constexpr std::int32_t kFallbackCode = 0xFFFF;
    static constexpr std::int32_t kFirstButtonCode = 0x2460;
    static constexpr int kEncodingUtf8 = 1;
    static constexpr int kEncodingUtf16 = 2;

    CBMFont();
    ~CBMFont();
    CBMFont(const CBMFont&) = delete;
    CBMFont& operator=(const CBMFont&) = delete;

    // Reads the font file through the file manager; 0 on success, -1 when the file is missing or
    // malformed (what was read before the fault stays in the font).
    int Load(CQzDrawTask* drawTask, const std::string& path);
    // The page texture of a path (null when it does not load).
    using TextureSource = std::function<std::shared_ptr<IQzTexture>(const std::string& path)>;
    // Parses font file bytes already in memory; keyboard selects the button letters.
    int Parse(const TextureSource& textures, bool keyboard, const std::string& path, const std::uint8_t* data,
              std::size_t size);

    const SBMFontGlyph* FindGlyph(std::int32_t code) const;
    // U+2461 := a, U+2460 := b, U+2462 := c, U+2463 := d, each when the font has that letter.
    void SetButtonGlyphs(char a, char b, char c, char d);

    // Lays out a zero-terminated UTF-8 text from baseline start (x, y); align 0 left, 1 centre,
    // 2 right (others left). The mesh is not cleared.
    void BuildTextMesh(float x, float y, CQzMesh* mesh, float z, const char* text, int align);
    // One line of length bytes of g_TextLayoutBuffer from offset start.
    void BuildLineMesh(float x, float y, CQzMesh* mesh, float z, std::size_t start, std::size_t length,
                       float spaceExtra);
    // Width of length bytes of g_TextLayoutBuffer from start; length <= 0: up to the terminator.
    float MeasureText(std::size_t start, int length) const;
    // Bytes from start up to the terminator of g_TextLayoutBuffer in the font's encoding.
    std::size_t GetTextLength(std::size_t start) const;
    // Offset of the first line feed in g_TextLayoutBuffer in [start, end), or -1.
    int FindLineEnd(std::size_t start, std::size_t end) const;

    void SetTargetFrameBufferId(int id);
    // False for an alias (fallback, button symbols); else whether the glyph map has it.
    bool HasDialogFontGlyph(std::int32_t code) const;

    // Where the advance factor's language code comes from (the game's current language); none
    // gives language 0.
    static void SetLanguageSource(int (*language)());
    static float LanguageFactor();

    // Loader operations, shared by both formats. SetCommon fails for a second call or a page count
    // outside 0..kMaxPages.
    static constexpr int kMaxPages = 256;
    bool SetCommon(int lineHeight, int base, int scaleW, int scaleH, int pages);
    // False for a page id outside the page count (the page keeps no material).
    bool LoadPageTexture(int pageId, const std::string& fileName);
    // id -1: the default glyph; id >= 0 not yet present: a new glyph; others ignored (false).
    bool AddGlyph(std::int32_t id, int x, int y, int width, int height, int xOffset, int yOffset,
                  int xAdvance, int page);
    // Kept when first is 0..255 and has a glyph.
    bool AddKerningPair(std::uint32_t first, std::int32_t second, int amount);

    std::int16_t lineHeight = 0;
    std::int16_t base = 0;
    std::int16_t scaleWidth = 0;
    std::int16_t scaleHeight = 0;
    SBMFontGlyph defaultGlyph;
    float scale = 1.0f;
    int encoding = kEncodingUtf16;
    Color color;
    bool utf16BigEndian = false;
    int limitLength = -1;

    int GetPageCount() const { return int(m_pageMaterials.size()); }
    CQzMaterial* GetPageMaterial(int page) const;
    std::size_t GetGlyphCount() const { return m_glyphs.size(); }

private:
    // One code point of the layout buffer at offset, within end; advance gets its byte count.
    std::int32_t Decode(std::size_t offset, std::size_t end, std::size_t* advance) const;
    const SBMFontGlyph& GlyphOrDefault(std::int32_t code) const;
    // The kerning of glyph towards the code point at offset, or 0.
    float KerningTo(const SBMFontGlyph& glyph, std::size_t offset, std::size_t end) const;

    std::map<std::int32_t, std::unique_ptr<SBMFontGlyph>> m_glyphs;
    std::vector<std::shared_ptr<IQzTexture>> m_pageTextures;
    std::vector<std::unique_ptr<CQzMaterial>> m_pageMaterials;
    std::map<std::int32_t, const SBMFontGlyph*> m_aliases;
    bool m_hasCommon = false;
    std::string m_path;
    TextureSource m_textures;
};

}  // namespace QZW

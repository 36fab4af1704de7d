// The characters of the name-input dialog's font: the glyph ids of an AngelCode BMFont file, text
// format or binary format version 3. The button symbols U+2460..U+2463 and the fallback 0xFFFF are
// aliases of other glyphs and never count.
#pragma once

#include <cstddef>
#include <set>

namespace Sample {

class CDialogFontGlyphs {
public:
    // Reads the glyph ids of a font file's bytes; false (no glyphs) when they are no BMFont file.
    bool Parse(const char* bytes, std::size_t size);
    bool Has(char32_t codePoint) const;
    bool IsLoaded() const { return m_loaded; }

    static bool IsAlias(char32_t codePoint);

private:
    bool ParseBinary(const unsigned char* bytes, std::size_t size);
    bool ParseText(const char* bytes, std::size_t size);

    std::set<char32_t> m_glyphs;
    bool m_loaded = false;
};

// The test of the dialog that is open: whether its font shows the code point. Without a font
// every code point but the aliases counts as shown.
bool HasDialogFontGlyph(char32_t codePoint);
// Loads the dialog font's glyphs (each time a dialog opens).
void LoadDialogFontGlyphs();

}  // namespace Sample

#include "NameFilter.h"

#include <iterator>

namespace Sample {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// In code-point order.
constexpr Range kIdeographs[] = {
    {0x3005, 0x3007},    // iteration mark, closing mark, number zero
    {0x3021, 0x3029},    // Hangzhou numerals
    {0x3038, 0x303B},    // Hangzhou numerals, vertical iteration mark
    {0x3400, 0x4DBF},    // CJK unified ideographs extension A
    {0x4E00, 0x9FFF},    // CJK unified ideographs
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0x20000, 0x3FFFF},  // supplementary ideographic planes
};

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool IsIdeograph(char32_t codePoint) {
    for (const Range& range : kIdeographs)
        if (codePoint >= range.first && codePoint <= range.last) return true;
    return false;
}

std::u16string FilterNameText(const std::u16string& text, int language, const GlyphTest& hasGlyph) {
    std::size_t n = std::min(text.size(), kNameFilterLimit);
    // A pair cut by the limit goes whole.
    if (n < text.size() && n > 0 && IsHighSurrogate(text[n - 1]) && IsLowSurrogate(text[n])) --n;
    std::u16string result;
    for (std::size_t i = 0; i < n;) {
        const bool pair = i + 1 < n && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]);
        const char32_t codePoint =
            pair ? 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00)
                 : text[i];
        const std::size_t units = pair ? 2 : 1;
        if (language == 4 || !IsIdeograph(codePoint)) {
            if (hasGlyph(codePoint))
                result.append(text, i, units);
            else
                result += kNameReplacement;
        }
        i += units;
    }
    return result;
}

}  // namespace Sample

// The filter applied to an accepted name: at most 256 UTF-16 units; ideographs dropped (except for
// language code 4, where they are kept); every character the dialog font cannot show replaced by
// U+FF0A (fullwidth asterisk). A surrogate pair counts as one character.
#pragma once

#include <functional>
#include <string>

namespace Sample {

inline constexpr std::size_t kNameFilterLimit = 256;
inline constexpr char16_t kNameReplacement = u'\uFF0A';

using GlyphTest = std::function<bool(char32_t codePoint)>;

// Han ideographs and the ideographic marks (iteration, closing and number marks; Hangzhou
// numerals); kana and Hangul are no ideographs.
bool IsIdeograph(char32_t codePoint);

std::u16string FilterNameText(const std::u16string& text, int language, const GlyphTest& hasGlyph);

}  // namespace Sample

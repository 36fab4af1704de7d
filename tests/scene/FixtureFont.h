// A small font of solid glyph blocks for the font tests: exact quads and exact pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BMFontWriter.h"

namespace scenetest {

// Page 0 is 64 x 32: "A" an 8 x 10 block at (0, 0), "B" 4 x 10 at (16, 0), "V" 6 x 10 at (32, 0),
// each opaque white; "O" reuses the B block with advance 7, U+012C the A block. Line height 20,
// base 16; every glyph sits on the baseline (y offset 6). The space advances 6 and has no pixels.
// Kerning: A then V -3; a pair whose first character is U+012C (dropped by the reader).
inline fontgen::FontDesc FixtureFontDesc(const char* pageName) {
    fontgen::FontDesc font;
    font.size = 16;
    font.lineHeight = 20;
    font.base = 16;
    font.scaleW = 64;
    font.scaleH = 32;
    font.pages = {pageName};
    // id, x, y, w, h, xoffset, yoffset, xadvance, page
    font.glyphs = {
        {32, 60, 30, 0, 0, 0, 16, 6, 0}, {'A', 0, 0, 8, 10, 1, 6, 10, 0}, {'B', 16, 0, 4, 10, 0, 6, 6, 0},
        {'V', 32, 0, 6, 10, 0, 6, 8, 0}, {'O', 16, 0, 4, 10, 0, 6, 7, 0}, {0x12C, 0, 0, 8, 10, 1, 6, 10, 0},
        {'X', 0, 0, 8, 10, 1, 6, 11, 0}, {'U', 0, 0, 8, 10, 1, 6, 12, 0},
    };
    font.kernings = {{'A', 'V', -3}, {0x12C, 'A', -5}};
    return font;
}

// The page's RGBA pixels (top row first).
inline std::vector<std::uint8_t> FixtureFontPage() {
    std::vector<std::uint8_t> pixels(64 * 32 * 4, 0);
    const int blocks[3][3] = {{0, 8, 10}, {16, 4, 10}, {32, 6, 10}};  // x, w, h
    for (const auto& b : blocks)
        for (int y = 0; y < b[2]; ++y)
            for (int x = b[0]; x < b[0] + b[1]; ++x)
                for (int c = 0; c < 4; ++c) pixels[std::size_t((y * 64 + x) * 4 + c)] = 0xFF;
    return pixels;
}

}  // namespace scenetest

// Writes BMFont files: the text format and the binary format version 3, from one description, so
// the same font can be written in both variants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

using Bytes = std::vector<std::uint8_t>;

struct Glyph {
    std::int32_t id = 0;  // -1: the default glyph
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

struct Kerning {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    int amount = 0;
};

struct FontDesc {
    std::string face = "generated";
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 256;
    int scaleH = 256;
    std::vector<std::string> pages;  // file names, relative to the font file's folder
    std::vector<Glyph> glyphs;
    std::vector<Kerning> kernings;
};

// info, common, page, chars, char and kerning lines, LF-terminated.
std::string TextFormat(const FontDesc& font);
// "BMF" 3, then the info, common, pages, chars and kerning blocks (kerning only when there is any).
Bytes BinaryFormat(const FontDesc& font);

}  // namespace fontgen

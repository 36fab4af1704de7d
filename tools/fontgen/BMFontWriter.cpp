/*
 * Turns one FontDesc into the bytes of a BMFont file, as text or as binary, without touching the
 * disk. Both functions walk the same lists in the same order, so a page number means a position in
 * the page list in either format. The binary path fills a separate buffer for each block, because
 * the block's length goes in front of its content.
 */
#include "BMFontWriter.h"

#include <sstream>

namespace fontgen {

namespace {

void Put8(Bytes& out, unsigned value) { out.push_back(std::uint8_t(value & 0xFF)); }
// Low byte first. A negative value cast to unsigned keeps its two's complement bits, so an offset
// of -2 is stored as FE FF.
void Put16(Bytes& out, unsigned value) {
    Put8(out, value);
    Put8(out, value >> 8);
}
void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The stored size counts the content only, not the five bytes of type and size before it.
void PutBlock(Bytes& out, int type, const Bytes& content) {
    Put8(out, unsigned(type));
    Put32(out, std::uint32_t(content.size()));
    out.insert(out.end(), content.begin(), content.end());
}

}  // namespace

std::string TextFormat(const FontDesc& font) {
    std::ostringstream out;
    out << "info face=\"" << font.face << "\" size=" << font.size << " bold=0 italic=0\n";
    out << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << font.scaleW
        << " scaleH=" << font.scaleH << " pages=" << font.pages.size() << " packed=0\n";
    // The id is the list position, which Glyph::page has to match.
    for (std::size_t i = 0; i < font.pages.size(); ++i)
        out << "page id=" << i << " file=\"" << font.pages[i] << "\"\n";
    out << "chars count=" << font.glyphs.size() << "\n";
    for (const Glyph& g : font.glyphs)
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset
            << " xadvance=" << g.xAdvance << " page=" << g.page << " chnl=15\n";
    if (!font.kernings.empty()) out << "kernings count=" << font.kernings.size() << "\n";
    for (const Kerning& k : font.kernings)
        out << "kerning first=" << k.first << " second=" << k.second << " amount=" << k.amount << "\n";
    return out.str();
}

Bytes BinaryFormat(const FontDesc& font) {
    Bytes out = {'B', 'M', 'F', 3};
    Bytes info;
    Put16(info, unsigned(font.size));
    // The face name starts at byte 14 of the block: two bytes of size, then these twelve.
    for (int i = 0; i < 12; ++i) Put8(info, 0);
    info.insert(info.end(), font.face.begin(), font.face.end());
    Put8(info, 0);
    PutBlock(out, 1, info);

    Bytes common;
    for (int v : {font.lineHeight, font.base, font.scaleW, font.scaleH, int(font.pages.size())})
        Put16(common, unsigned(v));
    for (int i = 0; i < 5; ++i) Put8(common, 0);
    PutBlock(out, 2, common);

    Bytes pages;
    for (const std::string& name : font.pages) {
        pages.insert(pages.end(), name.begin(), name.end());
        // The zero byte is the only thing that separates one name from the next.
        Put8(pages, 0);
    }
    PutBlock(out, 3, pages);

    Bytes chars;
    // Each glyph takes 20 bytes: 4 for the id, 14 for the seven 16-bit values, then page and
    // channel. An id of -1 becomes FF FF FF FF.
    for (const Glyph& g : font.glyphs) {
        Put32(chars, std::uint32_t(g.id));
        for (int v : {g.x, g.y, g.width, g.height, g.xOffset, g.yOffset, g.xAdvance})
            Put16(chars, unsigned(v));
        Put8(chars, unsigned(g.page));
        Put8(chars, 15);
    }
    PutBlock(out, 4, chars);

    if (!font.kernings.empty()) {
        Bytes kerning;
        for (const Kerning& k : font.kernings) {
            Put32(kerning, k.first);
            Put32(kerning, k.second);
            Put16(kerning, unsigned(k.amount));
        }
        PutBlock(out, 5, kerning);
    }
    return out;
}

}  // namespace fontgen

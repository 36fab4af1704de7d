// debugfont <font.ttf> <X68KFont.dds> <dmgnum.tga>: the two fixed-cell fonts of the game draw task,
// white glyphs on a clear background in 8 x 8 cells. The debug font holds the characters 0..255 in
// a 128 x 128 grid of 16 cells a row (printable ASCII drawn, the rest empty); the damage digits are
// "0".."9" in one 80 x 8 row.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>

#include "ImageWriter.h"

namespace {

constexpr int kCell = 8;
constexpr int kBaseline = 7;  // glyph baseline row inside a cell

// 32-bit pixels, 4 bytes each (the order is the caller's), all clear.
struct Canvas {
    int width;
    int height;
    imagegen::Bytes pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h) * 4, 0) {}
    void SetOpaqueWhite(int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        for (int c = 0; c < 4; ++c)
            pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + std::size_t(c)] = 0xFF;
    }
};

// The character's monochrome glyph into the cell whose top-left corner is (cx, cy).
bool DrawGlyph(FT_Face face, unsigned long code, Canvas& canvas, int cx, int cy) {
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return false;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& b = g->bitmap;
    const int advance = int(g->advance.x >> 6);
    const int left = cx + (kCell - advance) / 2 + g->bitmap_left;
    const int top = cy + kBaseline - g->bitmap_top;
    for (unsigned int row = 0; row < b.rows; ++row) {
        const unsigned char* line = b.buffer + int(row) * b.pitch;
        for (unsigned int col = 0; col < b.width; ++col) {
            const int x = left + int(col);
            const int y = top + int(row);
            const bool inside = x >= cx && x < cx + kCell && y >= cy && y < cy + kCell;
            if (inside && (line[col / 8] & (0x80 >> (col % 8))) != 0) canvas.SetOpaqueWhite(x, y);
        }
    }
    return true;
}

bool Fail(const std::string& what) {
    std::fprintf(stderr, "debugfont: %s\n", what.c_str());
    return false;
}

bool WriteDebugFont(FT_Face face, const std::string& path) {
    Canvas canvas(128, 128);
    for (unsigned long c = 33; c < 127; ++c) {
        if (c == '@') continue;  // printed as the space: an empty cell
        DrawGlyph(face, c, canvas, int(c % 16) * kCell, int(c / 16) * kCell);
    }
    imagegen::DdsDescription description;
    description.width = 128;
    description.height = 128;
    description.pixelFlags = imagegen::kDdsRgb | imagegen::kDdsAlpha;
    description.bitCount = 32;
    description.data = canvas.pixels;
    return imagegen::WriteFile(path, imagegen::MakeDds(description)) || Fail("cannot write " + path);
}

bool WriteDamageDigits(FT_Face face, const std::string& path) {
    Canvas canvas(80, 8);
    for (int d = 0; d < 10; ++d) DrawGlyph(face, static_cast<unsigned long>('0' + d), canvas, d * kCell, 0);
    // Type 2, 32 bits, top-left origin with 8 alpha bits.
    return imagegen::WriteFile(path, imagegen::MakeTga(2, 80, 8, 32, 0x28, canvas.pixels)) ||
           Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: debugfont <font.ttf> <X68KFont.dds> <dmgnum.tga>\n");
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return Fail("FreeType does not start"), 1;
    bool ok = FT_New_Face(library, argv[1], 0, &face) == 0 || Fail(std::string("cannot open ") + argv[1]);
    ok = ok && (FT_Set_Pixel_Sizes(face, 0, kCell) == 0 || Fail("no 8 pixel size"));
    ok = ok && WriteDebugFont(face, argv[2]) && WriteDamageDigits(face, argv[3]);
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}

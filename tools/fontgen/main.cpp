// fontgen [--binary] [--page <side>] <out.fnt> <pixel size> <characters> <font file>...
// Rasterises printable ASCII and the given characters (UTF-8 text, or @file to read them from a
// file) into a BMFont: white glyphs with alpha = coverage on TGA pages (type 2, 32-bit) named
// <out stem>_<n>.tga next to the font file. Each character comes from the first font file that has
// it; kerning pairs of the first font are kept for first characters up to 255.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BMFontWriter.h"
#include "ImageWriter.h"

namespace {

// Clear pixels kept at the page edges and between glyphs, so that filtered sampling at a glyph's
// border does not pick up its neighbour.
constexpr int kPadding = 1;

// Once ParseOptions has returned true, pageSide is within 16..4096, pixelSize is above 0 and fonts
// has at least one entry, which Generate relies on when it reads faces[0].
struct Options {
    bool binary = false;
    int pageSide = 512;
    std::string out;
    int pixelSize = 0;
    std::string characters;
    std::vector<std::string> fonts;
};

// Returns the exit code 1, so a caller can report and leave in one statement.
int Fail(const std::string& what) {
    std::fprintf(stderr, "fontgen: %s\n", what.c_str());
    return 1;
}

// The code points of UTF-8 text (malformed bytes skipped).
std::set<std::uint32_t> DecodeUtf8(const std::string& text) {
    // The set removes duplicates and keeps the code points ascending; the kerning loop in Generate
    // needs that order.
    std::set<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: 0xE5 >> 4 is 14, so three bytes. A stray
        // continuation byte gives 0 and is stepped over alone.
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > text.size()) {
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte. For E5 B1 B1 it is 0x0F, leaving 5; the
        // two following bytes add six bits each, giving 0x171 and then 0x5C71.
        std::uint32_t code = length == 1 ? c : c & (0x7Fu >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3Fu);
        // Control characters are dropped, so line breaks in a character file do not become glyphs.
        if (code >= 0x20 && code != 0x7F) out.insert(code);
        i += std::size_t(length);
    }
    return out;
}

// One page image being filled shelf by shelf.
struct Page {
    int side;
    imagegen::Bytes pixels;
    int penX = kPadding;
    int penY = kPadding;
    // Height of the tallest glyph on the current shelf, which decides where the next shelf starts.
    int shelf = 0;
    explicit Page(int s) : side(s), pixels(std::size_t(s) * std::size_t(s) * 4, 0) {}
    // The top-left corner for a w x h glyph, or false when the page is full.
    bool Place(int w, int h, int* x, int* y) {
        // With side 32 and glyphs 10 wide and 12 high, the pen goes 1, 12, 23; the third glyph
        // would need 23 + 10 + 1 = 34, so it opens a new shelf at y = 1 + 12 + 1 = 14.
        if (penX + w + kPadding > side) {
            penX = kPadding;
            penY += shelf + kPadding;
            shelf = 0;
        }
        // The width is tested again because a glyph wider than the page still does not fit after
        // the move to a new shelf.
        if (penY + h + kPadding > side || w + 2 * kPadding > side) return false;
        *x = penX;
        *y = penY;
        penX += w + kPadding;
        shelf = std::max(shelf, h);
        return true;
    }
    // Takes an 8-bit coverage bitmap and a corner that Place returned for the same size; the
    // position is not checked here.
    void Blit(const FT_Bitmap& b, int x, int y) {
        for (unsigned row = 0; row < b.rows; ++row)
            for (unsigned col = 0; col < b.width; ++col) {
                const std::size_t at =
                    (std::size_t(y + int(row)) * std::size_t(side) + std::size_t(x + int(col))) * 4;
                // Colour stays white even where coverage is low, so blended edges do not darken;
                // only alpha carries the shape.
                pixels[at] = pixels[at + 1] = pixels[at + 2] = 0xFF;
                // Rows are stepped by pitch, which can be larger than the width.
                pixels[at + 3] = b.buffer[int(row) * b.pitch + int(col)];
            }
    }
};

bool ParseOptions(int argc, char** argv, Options* o) {
    int i = 1;
    // Flags have to come before the positional arguments: the loop ends at the first argument that
    // does not start with two dashes.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        const std::string flag = argv[i];
        if (flag == "--binary")
            o->binary = true;
        else if (flag == "--page" && i + 1 < argc)
            o->pageSide = std::atoi(argv[++i]);
        else
            return false;
    }
    // The four are the output, the pixel size, the characters and one font. A page side that is
    // not a number reads as 0 and is refused by the range.
    if (argc - i < 4 || o->pageSide < 16 || o->pageSide > 4096) return false;
    o->out = argv[i];
    o->pixelSize = std::atoi(argv[i + 1]);
    o->characters = argv[i + 2];
    o->fonts.assign(argv + i + 3, argv + argc);
    return o->pixelSize > 0;
}

std::string ReadCharacters(const std::string& arg) {
    if (arg.empty() || arg[0] != '@') return arg;
    std::ifstream in(arg.substr(1), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first face that has the character, or null.
FT_Face FaceFor(const std::vector<FT_Face>& faces, std::uint32_t code) {
    // Index 0 is FreeType's missing glyph, so the order of the fonts on the command line is their
    // priority.
    for (FT_Face face : faces)
        if (FT_Get_Char_Index(face, code) != 0) return face;
    return nullptr;
}

// Packs the glyphs first, then collects kerning, then writes the pages and last the font file,
// which needs the complete list of page names. The faces must already have their pixel size set.
int Generate(const Options& o, const std::vector<FT_Face>& faces) {
    const std::size_t slash = o.out.rfind('/');
    // For "out/menu.fnt" the folder is "out/" and the stem "menu": the page goes to
    // "out/menu_0.tga", while the font file names it "menu_0.tga".
    const std::string folder = slash == std::string::npos ? std::string() : o.out.substr(0, slash + 1);
    std::string stem = o.out.substr(folder.size());
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".fnt") == 0) stem.resize(stem.size() - 4);

    std::set<std::uint32_t> codes = DecodeUtf8(ReadCharacters(o.characters));
    for (std::uint32_t c = 0x20; c < 0x7F; ++c) codes.insert(c);

    fontgen::FontDesc font;
    font.face = faces[0]->family_name != nullptr ? faces[0]->family_name : "font";
    font.size = o.pixelSize;
    // FreeType's metrics are in 1/64 pixel, hence the shift. The first font sets the line for all
    // glyphs, including those taken from later fonts.
    font.lineHeight = int(faces[0]->size->metrics.height >> 6);
    font.base = int(faces[0]->size->metrics.ascender >> 6);
    font.scaleW = font.scaleH = o.pageSide;
    std::vector<Page> pages;
    pages.emplace_back(o.pageSide);
    for (std::uint32_t code : codes) {
        FT_Face face = FaceFor(faces, code);
        // A character that no font has, or that does not load, is left out without failing the
        // run.
        if (face == nullptr || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const int w = int(slot->bitmap.width);
        const int h = int(slot->bitmap.rows);
        int x = 0, y = 0;
        // Only the newest page is tried; space left on earlier pages is not used again. A refusal
        // by an empty page means the glyph can never fit.
        if (!pages.back().Place(w, h, &x, &y)) {
            pages.emplace_back(o.pageSide);
            if (!pages.back().Place(w, h, &x, &y)) return Fail("glyph larger than a page");
        }
        // The pixels have to be copied now, since the next FT_Load_Char on this face reuses the
        // slot.
        pages.back().Blit(slot->bitmap, x, y);
        fontgen::Glyph g;
        g.id = std::int32_t(code);
        g.x = x;
        g.y = y;
        g.width = w;
        g.height = h;
        g.xOffset = slot->bitmap_left;
        // bitmap_top counts upwards from the baseline, yOffset downwards from the top of the line:
        // base 13 and top 10 give 3.
        g.yOffset = font.base - slot->bitmap_top;
        g.xAdvance = int(slot->advance.x >> 6);
        g.page = int(pages.size()) - 1;
        // A glyph without pixels, such as the space, is kept too, because its advance is needed.
        font.glyphs.push_back(g);
    }
    if (FT_HAS_KERNING(faces[0]))
        for (std::uint32_t first : codes) {
            // Leaving the loop is right only because the codes are in ascending order.
            if (first > 255) break;
            for (std::uint32_t second : codes) {
                FT_Vector k{};
                const FT_UInt a = FT_Get_Char_Index(faces[0], first);
                const FT_UInt b = FT_Get_Char_Index(faces[0], second);
                // Index 0 would look up the missing glyph's kerning, and pairs that come to 0
                // whole pixels would only add entries without effect. A k.x of -128 is stored as
                // -2.
                if (a != 0 && b != 0 && FT_Get_Kerning(faces[0], a, b, FT_KERNING_DEFAULT, &k) == 0 &&
                    (k.x >> 6) != 0)
                    font.kernings.push_back({first, second, int(k.x >> 6)});
            }
        }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string name = stem + "_" + std::to_string(i) + ".tga";
        // Names are added in page order, so entry i is the page that glyphs with page i refer to.
        font.pages.push_back(name);
        // Type 2, 32 bits, top-left origin with 8 alpha bits.
        const imagegen::Bytes tga = imagegen::MakeTga(2, o.pageSide, o.pageSide, 32, 0x28, pages[i].pixels);
        if (!imagegen::WriteFile(folder + name, tga)) return Fail("cannot write " + folder + name);
    }
    if (o.binary) {
        if (!imagegen::WriteFile(o.out, fontgen::BinaryFormat(font))) return Fail("cannot write " + o.out);
    } else {
        const std::string text = fontgen::TextFormat(font);
        if (!imagegen::WriteFile(o.out, imagegen::Bytes(text.begin(), text.end())))
            return Fail("cannot write " + o.out);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options))
        return Fail(
            "usage: fontgen [--binary] [--page <side>] <out.fnt> <pixel size> <characters|@file> <font "
            "file>...");
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return Fail("cannot start FreeType");
    std::vector<FT_Face> faces;
    int result = 0;
    for (const std::string& path : options.fonts) {
        FT_Face face = nullptr;
        // After a failure the loop ends but the clean-up below still runs, over just the faces
        // opened so far.
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            result = Fail("cannot open font " + path);
            break;
        }
        // Width 0 means the same as the height.
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(options.pixelSize));
        faces.push_back(face);
    }
    if (result == 0) result = Generate(options, faces);
    // Faces go before the library that they belong to.
    for (FT_Face face : faces) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return result;
}

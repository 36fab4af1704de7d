/*
 * Builds a fixed set of small DDS, TGA, PNG and BMP images in memory, each paired with a file
 * name. ReaderSeeds runs the three Add functions on one list, and they fill descriptions or
 * arguments for the Make functions that encode each format. Pixel data comes mostly from Ramp,
 * which uses no random input, so each run gives the same data. The sizes are tiny and often
 * uneven, which brings in row padding, partial blocks and mip levels that shrink to one pixel.
 */
#include "ImageSeeds.h"

#include <cstdint>

namespace imagegen {

namespace {

// width x height pixels of the given size, each byte a different value.
Bytes Ramp(int width, int height, int bytesPerPixel) {
    Bytes b(std::size_t(width) * std::size_t(height) * std::size_t(bytesPerPixel));
    // The values start 11, 48, 85 and wrap at 256, so the eighth is 270 - 256 = 14. As 37 is odd,
    // a value comes back only after 256 bytes.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 37 + 11);
    return b;
}

// Every level from width x height down to 1 x 1 (levels of them), bytesPerBlock for each 4 x 4 block
// (compressed) or bytesPerPixel for each pixel.
Bytes Levels(std::uint32_t width, std::uint32_t height, std::uint32_t levels, int bytesPerUnit, bool blocks) {
    Bytes all;
    for (std::uint32_t i = 0; i < levels; ++i) {
        // Partial blocks count as whole ones. A 5 x 5 image with three levels has sides 5, 2 and
        // 1, so 4 + 1 + 1 blocks, or 96 bytes at 16 bytes a block.
        const int w = int(blocks ? (width + 3) / 4 : width);
        const int h = int(blocks ? (height + 3) / 4 : height);
        Append(all, Ramp(w, h, bytesPerUnit));
        // Each side halves on its own and stops at 1: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1.
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return all;
}

DdsDescription Compressed(const char* fourCC, std::uint32_t side, std::uint32_t levels) {
    // Reads the fourth character, so the code must have at least four. DXT1 blocks take 8 bytes;
    // the other codes used here get 16.
    const int blockBytes = fourCC[3] == '1' ? 8 : 16;
    return CompressedDescription(fourCC, side, side, Levels(side, side, levels, blockBytes, true), levels);
}

DdsDescription Uncompressed(std::uint32_t flags, std::uint32_t bits, std::uint32_t w, std::uint32_t h,
                            std::uint32_t levels) {
    DdsDescription d;
    d.width = w;
    d.height = h;
    d.mipCount = levels;
    d.pixelFlags = flags;
    d.bitCount = bits;
    // A level count of 0 stays 0 in the description, but the data still holds the one full-size
    // image.
    d.data = Levels(w, h, levels == 0 ? 1 : levels, int(bits / 8), false);
    return d;
}

void AddDds(std::vector<NamedImage>& out) {
    out.push_back({"dxt1.dds", MakeDds(Compressed("DXT1", 8, 1))});
    out.push_back({"dxt1-mips.dds", MakeDds(Compressed("DXT1", 16, 5))});
    out.push_back({"dxt3-mips.dds", MakeDds(Compressed("DXT3", 8, 4))});
    out.push_back({"dxt5.dds", MakeDds(Compressed("DXT5", 8, 1))});
    out.push_back({"dxt5-odd.dds", MakeDds(Compressed("DXT5", 5, 3))});
    DdsDescription cube = Compressed("DXT1", 4, 3);
    cube.caps2 = kDdsCubeMap | 0xFE00;
    // Repeats the whole mip chain once per face, six in all: 24 bytes become 144. The copy in face
    // is needed because cube.data grows in the loop.
    for (Bytes face = cube.data; cube.data.size() < face.size() * 6;) Append(cube.data, face);
    out.push_back({"dxt1-cube.dds", MakeDds(cube)});
    out.push_back({"bgra32.dds", MakeDds(Uncompressed(kDdsRgb | kDdsAlpha, 32, 4, 4, 0))});
    out.push_back({"bgrx32-mips.dds", MakeDds(Uncompressed(kDdsRgb, 32, 8, 2, 4))});
    out.push_back({"bgr24-mips.dds", MakeDds(Uncompressed(kDdsRgb, 24, 8, 8, 4))});
    out.push_back({"luminance8.dds", MakeDds(Uncompressed(0x20000, 8, 6, 3, 1))});
    DdsDescription volume = Uncompressed(kDdsRgb, 24, 2, 2, 1);
    volume.caps2 = kDdsVolume;
    volume.depth = 2;
    out.push_back({"volume.dds", MakeDds(volume)});
    out.push_back({"unknown-fourcc.dds", MakeDds(Compressed("ATI2", 4, 1))});
}

void AddTga(std::vector<NamedImage>& out) {
    // Bit 4 of the descriptor: right to left; bit 5: top row first.
    const struct {
        const char* name;
        int type;
        int bits;
        std::uint8_t descriptor;
    } kinds[] = {
        {"alpha8-bottom-up.tga", 1, 8, 0x00},     {"alpha8-top-down.tga", 1, 8, 0x20},
        {"rgb24-bottom-up.tga", 2, 24, 0x00},     {"rgb24-top-down.tga", 2, 24, 0x20},
        {"rgb24-right-to-left.tga", 2, 24, 0x10}, {"rgba32-bottom-up.tga", 2, 32, 0x08},
        {"rgba32-top-right.tga", 2, 32, 0x38},    {"grey-rgba32.tga", 3, 32, 0x28},
        {"rle-rgb24.tga", 10, 24, 0x00},          {"grey8.tga", 3, 8, 0x00},
    };
    for (const auto& k : kinds) {
        // Width and height differ, so a reader that swaps them or flips the wrong axis gives a
        // visibly different picture.
        out.push_back({k.name, MakeTga(k.type, 3, 2, k.bits, k.descriptor, Ramp(3, 2, k.bits / 8))});
    }
    // An image identifier and a colour map before the pixels.
    Bytes withMap = MakeTga(1, 2, 2, 8, 0x20, {});
    // These header bytes have to agree with what is appended: an identifier of 3 bytes, a map
    // present, 4 entries of 24 bits. The map is therefore 4 x 3 = 12 bytes, and the last four
    // bytes are the indices of the 2 x 2 pixels.
    withMap[0] = 3;
    withMap[1] = 1;
    withMap[5] = 4;
    withMap[7] = 24;
    Append(withMap, {'i', 'd', '!'});
    Append(withMap, Ramp(4, 1, 3));
    Append(withMap, {0, 1, 2, 3});
    out.push_back({"id-and-colour-map.tga", withMap});
}

void AddBmpAndPng(std::vector<NamedImage>& out) {
    for (int components = 1; components <= 4; ++components) {
        out.push_back({"components" + std::to_string(components) + ".png",
                       MakePng(3, 2, components, Ramp(3, 2, components))});
    }
    out.push_back({"rgb24.bmp", MakeBmp(3, 2, 3, Ramp(3, 2, 3))});
    out.push_back({"rgba32.bmp", MakeBmp(3, 2, 4, Ramp(3, 2, 4))});
    BmpDescription paletted;
    paletted.width = 3;
    paletted.height = 2;
    paletted.bitsPerPixel = 8;
    paletted.palette = Ramp(4, 1, 4);
    // BMP rows are padded to a multiple of four bytes, so every fourth byte here is filler. The
    // indices stay below the four palette entries.
    paletted.rows = {0, 1, 2, 0, 3, 2, 1, 0};
    out.push_back({"paletted8.bmp", MakeBmp(paletted)});
    BmpDescription mono = paletted;
    mono.bitsPerPixel = 1;
    mono.palette = Ramp(2, 1, 4);
    // One bit a pixel from the top bit down: 0xA0 gives 1, 0, 1 and 0x40 gives 0, 1, 0. Three
    // filler bytes follow each.
    mono.rows = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};
    out.push_back({"mono1.bmp", MakeBmp(mono)});
    BmpDescription nibbles = paletted;
    nibbles.bitsPerPixel = 4;
    // Two pixels a byte, high half first: 01 20 is 0, 1, 2 and 32 10 is 3, 2, 1, the same indices
    // as in the 8-bit image, whose palette is kept.
    nibbles.rows = {0x01, 0x20, 0, 0, 0x32, 0x10, 0, 0};
    out.push_back({"paletted4.bmp", MakeBmp(nibbles)});
    BmpDescription topDown;
    topDown.width = 2;
    // A negative height marks a BMP whose first stored row is the top one.
    topDown.height = -2;
    topDown.rows = Ramp(8, 1, 2);
    topDown.rows.resize(16);
    out.push_back({"rgb24-top-down.bmp", MakeBmp(topDown)});
    BmpDescription fields;
    fields.width = 2;
    fields.height = 2;
    fields.bitsPerPixel = 16;
    // Compression 3 means that the masks say where the channels lie, here 5, 6 and 5 bits. The
    // first pixel's bytes 11 and 48 form 0x300B: red 6, green 0, blue 11.
    fields.compression = 3;
    fields.masks[0] = 0xF800;
    fields.masks[1] = 0x07E0;
    fields.masks[2] = 0x001F;
    fields.rows = Ramp(4, 2, 1);
    out.push_back({"rgb565-bitfields.bmp", MakeBmp(fields)});
}

}  // namespace

std::vector<NamedImage> ReaderSeeds() {
    std::vector<NamedImage> seeds;
    AddDds(seeds);
    AddTga(seeds);
    AddBmpAndPng(seeds);
    return seeds;
}

}  // namespace imagegen

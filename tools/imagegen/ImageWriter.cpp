#include "ImageWriter.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace imagegen {

namespace {

void PutU16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    PutU16(b, at, v);
    PutU16(b, at + 2, v >> 16);
}

void AppendToBytes(void* context, void* data, int size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), p, p + size);
}

bool Fits(int width, int height, int components, const Bytes& pixels) {
    return width > 0 && height > 0 &&
           pixels.size() == std::size_t(width) * std::size_t(height) * std::size_t(components);
}

}  // namespace

Bytes MakeTga(int type, int width, int height, int bitsPerPixel, std::uint8_t descriptor,
              const Bytes& pixels) {
    Bytes b(18, 0);
    b[2] = std::uint8_t(type);
    PutU16(b, 12, std::uint32_t(width));
    PutU16(b, 14, std::uint32_t(height));
    b[16] = std::uint8_t(bitsPerPixel);
    b[17] = descriptor;
    Append(b, pixels);
    return b;
}

Bytes MakeDds(const DdsDescription& dds) {
    Bytes b(128, 0);
    b[0] = 'D';
    b[1] = 'D';
    b[2] = 'S';
    b[3] = ' ';
    PutU32(b, 4, 124);
    PutU32(b, 8, 0x1007 | (dds.mipCount > 1 ? 0x20000u : 0u));
    PutU32(b, 12, dds.height);
    PutU32(b, 16, dds.width);
    PutU32(b, 24, dds.depth);
    PutU32(b, 28, dds.mipCount);
    PutU32(b, 76, 32);
    PutU32(b, 80, dds.pixelFlags);
    for (std::size_t i = 0; i < 4 && i < dds.fourCC.size(); ++i) {
        b[84 + i] = std::uint8_t(dds.fourCC[i]);
    }
    PutU32(b, 88, dds.bitCount);
    PutU32(b, 108, 0x1000);
    PutU32(b, 112, dds.caps2);
    Append(b, dds.data);
    return b;
}

DdsDescription CompressedDescription(const std::string& fourCC, std::uint32_t width, std::uint32_t height,
                                     const Bytes& levels, std::uint32_t mipCount) {
    DdsDescription d;
    d.width = width;
    d.height = height;
    d.mipCount = mipCount;
    d.pixelFlags = kDdsFourCC;
    d.fourCC = fourCC;
    d.data = levels;
    return d;
}

DdsDescription Dxt1Description(std::uint32_t width, std::uint32_t height, const Bytes& levels,
                               std::uint32_t mipCount) {
    return CompressedDescription("DXT1", width, height, levels, mipCount);
}

Bytes MakePng(int width, int height, int components, const Bytes& pixels) {
    Bytes out;
    if (components < 1 || components > 4 || !Fits(width, height, components, pixels) ||
        stbi_write_png_to_func(&AppendToBytes, &out, width, height, components, pixels.data(),
                               width * components) == 0) {
        return {};
    }
    return out;
}

Bytes MakeBmp(int width, int height, int components, const Bytes& pixels) {
    Bytes out;
    if (components < 3 || components > 4 || !Fits(width, height, components, pixels) ||
        stbi_write_bmp_to_func(&AppendToBytes, &out, width, height, components, pixels.data()) == 0) {
        return {};
    }
    return out;
}

Bytes MakeBmp(const BmpDescription& bmp) {
    constexpr std::size_t kFileHeader = 14;
    constexpr std::size_t kInfoHeader = 40;
    const std::size_t masks = bmp.compression == 3 ? 12 : 0;
    const std::size_t dataStart = kFileHeader + kInfoHeader + masks + bmp.palette.size();
    Bytes b(dataStart, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, std::uint32_t(dataStart + bmp.rows.size()));
    PutU32(b, 10, std::uint32_t(dataStart));
    PutU32(b, 14, kInfoHeader);
    PutU32(b, 18, std::uint32_t(bmp.width));
    PutU32(b, 22, std::uint32_t(bmp.height));
    PutU16(b, 26, 1);
    PutU16(b, 28, bmp.bitsPerPixel);
    PutU32(b, 30, bmp.compression);
    PutU32(b, 34, std::uint32_t(bmp.rows.size()));
    PutU32(b, 46, std::uint32_t(bmp.palette.size() / 4));
    for (std::size_t i = 0; i < masks / 4; ++i) {
        PutU32(b, kFileHeader + kInfoHeader + 4 * i, bmp.masks[i]);
    }
    std::copy(bmp.palette.begin(), bmp.palette.end(),
              b.begin() + std::ptrdiff_t(kFileHeader + kInfoHeader + masks));
    Append(b, bmp.rows);
    return b;
}

std::uint16_t Rgb565(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

Bytes Dxt1Block(std::uint16_t c0, std::uint16_t c1, const std::uint8_t (&indices)[16]) {
    Bytes b(8, 0);
    PutU16(b, 0, c0);
    PutU16(b, 2, c1);
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= std::uint32_t(indices[i] & 3) << (2 * i);
    }
    PutU32(b, 4, bits);
    return b;
}

Bytes SolidDxt1Block(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint16_t c = Rgb565(r, g, b);
    const std::uint8_t zero[16] = {};
    return Dxt1Block(c, c, zero);
}

Bytes WaterNormalMap() {
    DdsDescription dds;
    dds.width = 64;
    dds.height = 64;
    dds.mipCount = 7;
    dds.pixelFlags = kDdsRgb;
    dds.bitCount = 24;
    for (std::uint32_t side = 64; side >= 1; side /= 2) {
        for (std::uint32_t i = 0; i < side * side; ++i) {
            // Stored blue, green, red: (128, 128, 255) is the normal (0, 0, 1).
            dds.data.push_back(255);
            dds.data.push_back(128);
            dds.data.push_back(128);
        }
    }
    return MakeDds(dds);
}

void Append(Bytes& a, const Bytes& b) { a.insert(a.end(), b.begin(), b.end()); }

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace imagegen

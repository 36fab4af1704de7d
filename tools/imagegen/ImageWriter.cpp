#include "ImageWriter.h"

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

Bytes MakeDds(const DdsSpec& spec) {
    Bytes b(128, 0);
    b[0] = 'D';
    b[1] = 'D';
    b[2] = 'S';
    b[3] = ' ';
    PutU32(b, 4, 124);
    PutU32(b, 8, 0x1007 | (spec.mipCount > 1 ? 0x20000u : 0u));
    PutU32(b, 12, spec.height);
    PutU32(b, 16, spec.width);
    PutU32(b, 24, spec.depth);
    PutU32(b, 28, spec.mipCount);
    PutU32(b, 76, 32);
    PutU32(b, 80, spec.pixelFlags);
    for (std::size_t i = 0; i < 4 && i < spec.fourCC.size(); ++i) {
        b[84 + i] = std::uint8_t(spec.fourCC[i]);
    }
    PutU32(b, 88, spec.bitCount);
    PutU32(b, 108, 0x1000);
    PutU32(b, 112, spec.caps2);
    Append(b, spec.data);
    return b;
}

DdsSpec Dxt1Spec(std::uint32_t width, std::uint32_t height, const Bytes& levels, std::uint32_t mipCount) {
    DdsSpec s;
    s.width = width;
    s.height = height;
    s.mipCount = mipCount;
    s.pixelFlags = kDdsFourCC;
    s.fourCC = "DXT1";
    s.data = levels;
    return s;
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
    DdsSpec spec;
    spec.width = 64;
    spec.height = 64;
    spec.mipCount = 7;
    spec.pixelFlags = kDdsRgb;
    spec.bitCount = 24;
    for (std::uint32_t side = 64; side >= 1; side /= 2) {
        for (std::uint32_t i = 0; i < side * side; ++i) {
            // Stored blue, green, red: (128, 128, 255) is the normal (0, 0, 1).
            spec.data.push_back(255);
            spec.data.push_back(128);
            spec.data.push_back(128);
        }
    }
    return MakeDds(spec);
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

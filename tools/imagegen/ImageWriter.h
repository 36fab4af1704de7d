// Builds the bytes of TGA, DDS, BMP and PNG files from pixel data, for fixtures and demo images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagegen {

using Bytes = std::vector<std::uint8_t>;

// An uncompressed TGA: 18-byte header, then pixels exactly as given (stored order).
Bytes MakeTga(int type, int width, int height, int bitsPerPixel, std::uint8_t descriptor,
              const Bytes& pixels);

// The header fields of a DDS file that the readers look at.
struct DdsDescription {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t mipCount = 0;
    std::uint32_t pixelFlags = 0;  // 0x1 alpha, 0x4 four-character code, 0x40 RGB
    std::string fourCC;            // used with pixelFlags 0x4
    std::uint32_t bitCount = 0;
    std::uint32_t caps2 = 0;  // 0x200 cube map, 0x200000 volume
    Bytes data;               // every level of every surface, in file order
};

inline constexpr std::uint32_t kDdsAlpha = 0x1;
inline constexpr std::uint32_t kDdsFourCC = 0x4;
inline constexpr std::uint32_t kDdsRgb = 0x40;
inline constexpr std::uint32_t kDdsCubeMap = 0x200;
inline constexpr std::uint32_t kDdsVolume = 0x200000;

// "DDS " magic, 124-byte header, then the data.
Bytes MakeDds(const DdsDescription& description);

// A DDS of the four-character code with the given levels.
DdsDescription CompressedDescription(const std::string& fourCC, std::uint32_t width, std::uint32_t height,
                                     const Bytes& levels, std::uint32_t mipCount);

// A DDS of fourCC "DXT1" with the given levels.
DdsDescription Dxt1Description(std::uint32_t width, std::uint32_t height, const Bytes& levels,
                               std::uint32_t mipCount);

// A PNG (components 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA) or a BMP (components 3 or 4) of
// rows given top first; empty when the pixels do not fit the size.
Bytes MakePng(int width, int height, int components, const Bytes& pixels);
Bytes MakeBmp(int width, int height, int components, const Bytes& pixels);

// A BMP with a 40-byte information header: bitsPerPixel 1, 4, 8 (with palette, entries of blue,
// green, red, 0), 16, 24 or 32; compression 0 (rows as given, each padded to four bytes) or 3
// (16 and 32 bits with the three masks); a negative height stores the top row first.
struct BmpDescription {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t masks[3] = {};
    Bytes palette;
    Bytes rows;  // every row in file order, already padded
};
Bytes MakeBmp(const BmpDescription& description);

// 5-6-5 packing of an 8-bit colour.
std::uint16_t Rgb565(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// One 8-byte DXT1 block: two end colours and sixteen 2-bit indices (texel 0 first, row by row).
Bytes Dxt1Block(std::uint16_t c0, std::uint16_t c1, const std::uint8_t (&indices)[16]);

// One DXT1 block of a single colour (c0 = c1, every index 0).
Bytes SolidDxt1Block(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The demo's water normal map: 64 x 64, 24-bit, 7 levels, the flat normal (0, 0, 1).
Bytes WaterNormalMap();

// Appends b to a.
void Append(Bytes& a, const Bytes& b);

// Writes bytes to path; false when it cannot.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace imagegen

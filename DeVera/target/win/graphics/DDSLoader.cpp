#include "graphics/DDSLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mox/DebugTrace.h"

namespace QZW::Win {

namespace {

constexpr std::size_t kHeightOffset = 12;
constexpr std::size_t kWidthOffset = 16;
constexpr std::size_t kDepthOffset = 24;
constexpr std::size_t kMipCountOffset = 28;
constexpr std::size_t kPixelFlagsOffset = 80;
constexpr std::size_t kFourCCOffset = 84;
constexpr std::size_t kBitCountOffset = 88;
constexpr std::size_t kCaps2Offset = 112;

constexpr std::uint32_t kPixelAlpha = 0x1;
constexpr std::uint32_t kPixelFourCC = 0x4;
constexpr std::uint32_t kPixelRgb = 0x40;
constexpr std::uint32_t kCaps2CubeMap = 0x200;
constexpr std::uint32_t kCaps2Volume = 0x200000;
constexpr std::size_t kDxt1BlockBytes = 8;
constexpr std::size_t kDxt35BlockBytes = 16;

// The fatal checks of GetGLFormat's outputs: source name and lines.
constexpr char kSourceName[] = "DDSLoader";
constexpr int kNoFormatLine = 87;
constexpr int kNoComponentsLine = 88;

// Largest side accepted; larger ones cannot be textures and would overflow the level sizes.
constexpr std::uint32_t kMaxSide = 65536;

std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

bool IsFourCC(const std::uint8_t* header, const char* code) {
    return std::memcmp(header + kFourCCOffset, code, 4) == 0;
}

// Records where each level of each surface lies; false when one reaches past the file.
bool PlaceLevels(DDSDescriptor& d, const char* name) {
    std::size_t pos = DDSLoader::kHeaderEnd;
    for (int s = 0; s < d.surfaces; ++s) {
        std::printf("Surface %d\n", s);
        int w = d.width;
        int h = d.height;
        for (int level = 0; level < d.mipmaps; ++level) {
            const std::size_t bytes = DDSLoader::GetImageSize(w, h, d.components, d.format);
            if (bytes > d.size || pos > d.size - bytes) {
                DebugTrace("ERROR: %s is truncated\n", name);
                return false;
            }
            d.levelOffset[s][level] = pos;
            d.levelSize[s][level] = bytes;
            pos += bytes;
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
    }
    std::fflush(stdout);
    return true;
}

}  // namespace

bool DDSLoader::GetGLFormat(const std::uint8_t* header, QzPixelFormat* format, int* components) {
    if (format == nullptr) DebugAssertFail(kSourceName, kNoFormatLine);
    if (components == nullptr) DebugAssertFail(kSourceName, kNoComponentsLine);
    const std::uint32_t flags = ReadU32(header + kPixelFlagsOffset);
    const std::uint32_t bits = ReadU32(header + kBitCountOffset);
    if (flags & kPixelFourCC) {
        if (IsFourCC(header, "DXT1")) {
            *format = QzPixelFormat::kDXT1;
            *components = 3;
        } else if (IsFourCC(header, "DXT3")) {
            *format = QzPixelFormat::kDXT3;
            *components = 4;
        } else if (IsFourCC(header, "DXT5")) {
            *format = QzPixelFormat::kDXT5;
            *components = 4;
        } else {
            std::fputs("ERROR: Uses a compressed texture of unsupported type\n", stdout);
            std::fflush(stdout);
            return false;
        }
        return true;
    }
    if ((flags == (kPixelRgb | kPixelAlpha) || flags == kPixelRgb) && bits == 32) {
        *format = QzPixelFormat::kBGRA;
        *components = 4;
    } else if (flags == kPixelRgb && bits == 24) {
        *format = QzPixelFormat::kBGR;
        *components = 3;
    } else if (bits == 8) {
        *format = QzPixelFormat::kLuminance;
        *components = 1;
    } else {
        DebugTrace("ERROR: Uses a texture of unsupported type\n");
        return false;
    }
    return true;
}

std::size_t DDSLoader::GetImageSize(int width, int height, int components, QzPixelFormat format) {
    const std::size_t w = std::size_t(width);
    const std::size_t h = std::size_t(height);
    const std::size_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format) {
        case QzPixelFormat::kLuminance:
        case QzPixelFormat::kBGR:
        case QzPixelFormat::kBGRA: return w * h * std::size_t(components);
        case QzPixelFormat::kDXT1: return blocks * kDxt1BlockBytes;
        case QzPixelFormat::kDXT3:
        case QzPixelFormat::kDXT5: return blocks * kDxt35BlockBytes;
        default: DebugTrace("ERROR: unable to determine image size\n"); return 0;
    }
}

const char* DDSLoader::CompressedFormatName(QzPixelFormat format) {
    switch (format) {
        case QzPixelFormat::kDXT1: return "GL_COMPRESSED_RGBA_S3TC_DXT1_EXT";
        case QzPixelFormat::kDXT3: return "GL_COMPRESSED_RGBA_S3TC_DXT3_EXT";
        case QzPixelFormat::kDXT5: return "GL_COMPRESSED_RGBA_S3TC_DXT5_EXT";
        default: return nullptr;
    }
}

bool DDSLoader::ParseHeader(const std::uint8_t* bytes, std::size_t size, const char* name,
                            DDSDescriptor& out) {
    if (bytes == nullptr || size < 4 || std::memcmp(bytes, "DDS ", 4) != 0) {
        DebugTrace("ERROR: %s is not a dds file\n", name);
        return false;
    }
    if (size < kHeaderEnd) {
        DebugTrace("ERROR: %s is truncated\n", name);
        return false;
    }
    const std::uint32_t caps2 = ReadU32(bytes + kCaps2Offset);
    if ((caps2 & kCaps2Volume) && ReadU32(bytes + kDepthOffset) != 0) {
        DebugTrace("ERROR: %s is a volume texture\n", name);
        return false;
    }
    DDSDescriptor d;
    d.bytes = bytes;
    d.size = size;
    if (!GetGLFormat(bytes, &d.format, &d.components)) {
        return false;
    }
    const std::uint32_t width = ReadU32(bytes + kWidthOffset);
    const std::uint32_t height = ReadU32(bytes + kHeightOffset);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        DebugTrace("ERROR: %s has the size %ux%u\n", name, width, height);
        return false;
    }
    const std::uint32_t mipmaps = std::max<std::uint32_t>(ReadU32(bytes + kMipCountOffset), 1);
    if (mipmaps > std::uint32_t(DDSDescriptor::kMaxLevels)) {
        DebugTrace("ERROR: %s has %u mipmap levels\n", name, mipmaps);
        return false;
    }
    d.width = int(width);
    d.height = int(height);
    d.mipmaps = int(mipmaps);
    d.surfaces = (caps2 & kCaps2CubeMap) ? 6 : 1;
    if (!PlaceLevels(d, name)) {
        return false;
    }
    out = d;
    return true;
}

}  // namespace QZW::Win

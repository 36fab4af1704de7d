// Reader of DirectDraw Surface files: header, pixel format and the place of every level.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/QzPixelImage.h"

namespace QZW::Win {

struct DDSDescriptor {
    static constexpr int kMaxSurfaces = 6;
    static constexpr int kMaxLevels = 16;

    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    QzPixelFormat format = QzPixelFormat::kNone;
    int components = 0;
    int width = 0;
    int height = 0;
    int mipmaps = 0;
    int surfaces = 0;
    // Byte offset into bytes and size of each level of each surface.
    std::size_t levelOffset[kMaxSurfaces][kMaxLevels] = {};
    std::size_t levelSize[kMaxSurfaces][kMaxLevels] = {};
};

class DDSLoader {
public:
    static constexpr std::size_t kHeaderEnd = 128;

    // Fills out from the size bytes of a DDS file; name is used in messages. False for a file
    // that is no DDS, a volume texture, an unsupported format, or one whose header does not
    // fit the bytes it has (sizes, level count, truncated levels).
    static bool ParseHeader(const std::uint8_t* bytes, std::size_t size, const char* name,
                            DDSDescriptor& out);

    // Pixel format and components of the header's pixel format block (header starts at the
    // magic); false when the format is not supported. Both outputs are required.
    static bool GetGLFormat(const std::uint8_t* header, QzPixelFormat* format, int* components);

    // Bytes of one level; 0 for a format it does not know.
    static std::size_t GetImageSize(int width, int height, int components, QzPixelFormat format);

    // The name printed for a compressed format, null for an uncompressed one.
    static const char* CompressedFormatName(QzPixelFormat format);
};

}  // namespace QZW::Win

// A decoded image ready for upload: top row first, rows left to right, tightly packed.
#pragma once

#include <cstdint>
#include <vector>

namespace QZW::Win {

// How the bytes of a decoded image or of an image file's level are laid out.
enum class QzPixelFormat {
    kNone,
    kAlpha,      // 1 byte a pixel: alpha alone
    kLuminance,  // 1 byte a pixel: grey
    kRGB,        // 3 bytes a pixel
    kRGBA,       // 4 bytes a pixel
    kBGR,        // 3 bytes a pixel, blue first
    kBGRA,       // 4 bytes a pixel, blue first
    kDXT1,       // S3TC blocks of 4 x 4 pixels, 8 bytes each (1-bit alpha)
    kDXT3,       // S3TC blocks of 16 bytes (explicit alpha)
    kDXT5,       // S3TC blocks of 16 bytes (interpolated alpha)
};

struct QzPixelImage {
    int width = 0;
    int height = 0;
    QzPixelFormat format = QzPixelFormat::kNone;
    int unpackAlignment = 4;  // row alignment for the upload (1 for rows of 1- and 3-byte pixels)
    std::vector<std::uint8_t> pixels;
};

}  // namespace QZW::Win

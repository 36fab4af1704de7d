// BMP and PNG files decoded to 32-bit pixels, with the bytes of each pixel in the order blue,
// green, red, alpha: uploaded as RGBA, a texture's red carries the image's blue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/QzPixelImage.h"

namespace QZW::Win {

class QzImageFileDecoder {
public:
    // Decodes the file at path (used as given); false when it cannot be opened or decoded.
    static bool DecodeFile(const std::string& path, QzPixelImage& out);

    // Decodes size bytes of a BMP or PNG file; false when they are no image it can decode, or one
    // larger than 16384 pixels a side or 4096 x 4096 pixels in all.
    static bool Decode(const std::uint8_t* bytes, std::size_t size, QzPixelImage& out);
};

}  // namespace QZW::Win

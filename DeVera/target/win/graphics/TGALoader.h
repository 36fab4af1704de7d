// Reader of uncompressed TGA images (types 1 and 2; other uncompressed types only as 32-bit RGBA).
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/QzPixelImage.h"

namespace QZW::Win {

class TGALoader {
public:
    static constexpr std::size_t kHeaderSize = 18;

    // Decodes size bytes into out, top row first. Type 1 (8 bits) becomes an alpha image,
    // type 2 has blue and red exchanged into RGBA (32 bits) or RGB (24 bits). False, with a
    // trace naming name, when the header's sizes, depth or type do not fit the bytes, and for the
    // run-length encoded types 9 to 11.
    static bool Decode(const std::uint8_t* bytes, std::size_t size, const char* name, QzPixelImage& out);
};

}  // namespace QZW::Win

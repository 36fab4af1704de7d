// A decoded image ready for upload: top row first, rows left to right, tightly packed.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace QZW::Win {

struct QzPixelImage {
    int width = 0;
    int height = 0;
    GLenum format = 0;         // pixel format of the bytes
    GLint internalFormat = 0;  // format of the texture made from them
    int unpackAlignment = 4;   // row alignment for the upload (1 for rows of 3-byte pixels)
    std::vector<std::uint8_t> pixels;
};

}  // namespace QZW::Win

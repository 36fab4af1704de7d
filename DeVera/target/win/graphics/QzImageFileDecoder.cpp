#include "graphics/QzImageFileDecoder.h"

#include <stb_image.h>

#include <cstddef>
#include <utility>

namespace QZW::Win {

bool QzImageFileDecoder::DecodeFile(const std::string& path, QzPixelImage& out) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        return false;
    }
    QzPixelImage img;
    img.width = width;
    img.height = height;
    img.format = QzPixelFormat::kRGBA;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    img.pixels.assign(data, data + count * 4);
    stbi_image_free(data);
    for (std::size_t i = 0; i < count; ++i) {
        std::swap(img.pixels[4 * i], img.pixels[4 * i + 2]);
    }
    out = std::move(img);
    return true;
}

}  // namespace QZW::Win

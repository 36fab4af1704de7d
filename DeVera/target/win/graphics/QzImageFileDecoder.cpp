#include "graphics/QzImageFileDecoder.h"

#include <stb_image.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace QZW::Win {

namespace {

// A damaged header can ask for any size while the file holds a few bytes (the decoder fills what
// is missing); larger images are refused before anything is allocated for them.
constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 4096LL * 4096LL;

bool FitsTheLimits(const std::uint8_t* bytes, int size) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes, size, &width, &height, &channels) == 0) {
        return false;
    }
    // A BMP stored top row first reports its height negative.
    const long long w = std::llabs(width);
    const long long h = std::llabs(height);
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

}  // namespace

bool QzImageFileDecoder::DecodeFile(const std::string& path, QzPixelImage& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    const bool readAll = std::ferror(file) == 0;
    std::fclose(file);
    return readAll && Decode(bytes.data(), bytes.size(), out);
}

bool QzImageFileDecoder::Decode(const std::uint8_t* bytes, std::size_t size, QzPixelImage& out) {
    if (bytes == nullptr || size == 0 || size > std::size_t(INT_MAX)) {
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!FitsTheLimits(bytes, int(size))) {
        return false;
    }
    stbi_uc* data = stbi_load_from_memory(bytes, int(size), &width, &height, &channels, 4);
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

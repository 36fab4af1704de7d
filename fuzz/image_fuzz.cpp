// Feeds arbitrary bytes to every image reader of the engine (DDS, TGA, and BMP/PNG), as a file with
// the wrong extension would reach them. Whatever a reader accepts must describe bytes it has: every
// DDS level inside the input, every decoded image exactly as many pixels as its size says.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "graphics/DDSLoader.h"
#include "graphics/QzImageFileDecoder.h"
#include "graphics/TGALoader.h"
#include "mox/DebugTrace.h"

namespace {

void Discard(void*, const char*, std::size_t) {}

void CheckLevels(const QZW::Win::DDSDescriptor& d, std::size_t size) {
    for (int s = 0; s < d.surfaces; ++s) {
        for (int level = 0; level < d.mipmaps; ++level) {
            if (d.levelOffset[s][level] + d.levelSize[s][level] > size) std::abort();
        }
    }
}

std::size_t BytesPerPixel(const QZW::Win::QzPixelImage& image) {
    switch (image.format) {
        case QZW::Win::QzPixelFormat::kRGBA:
        case QZW::Win::QzPixelFormat::kBGRA: return 4;
        case QZW::Win::QzPixelFormat::kRGB:
        case QZW::Win::QzPixelFormat::kBGR: return 3;
        default: return 1;
    }
}

void CheckPixels(const QZW::Win::QzPixelImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * BytesPerPixel(image)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mox::SetDebugSink(&Discard, nullptr);
    // The DDS reader reports surfaces on standard output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QZW::Win::DDSDescriptor d;
    if (QZW::Win::DDSLoader::ParseHeader(data, size, "fuzz.dds", d)) CheckLevels(d, size);
    QZW::Win::QzPixelImage tga;
    if (QZW::Win::TGALoader::Decode(data, size, "fuzz.tga", tga)) CheckPixels(tga);
    QZW::Win::QzPixelImage picture;
    if (QZW::Win::QzImageFileDecoder::Decode(data, size, picture)) CheckPixels(picture);
    return 0;
}

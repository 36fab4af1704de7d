// Feeds arbitrary bytes to the DDS and TGA readers; the first byte picks the reader. Every
// level the DDS reader places must lie inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "graphics/DDSLoader.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mox::SetDebugSink(&Discard, nullptr);
    // The DDS reader reports surfaces on standard output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t* bytes = data + 1;
    const std::size_t length = size - 1;
    if (data[0] & 1) {
        QZW::Win::DDSDescriptor d;
        if (QZW::Win::DDSLoader::ParseHeader(bytes, length, "fuzz.dds", d)) CheckLevels(d, length);
    } else {
        QZW::Win::QzPixelImage image;
        if (QZW::Win::TGALoader::Decode(bytes, length, "fuzz.tga", image) &&
            image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) *
                                       (image.format == QZW::Win::QzPixelFormat::kRGBA  ? 4
                                        : image.format == QZW::Win::QzPixelFormat::kRGB ? 3
                                                                                        : 1)) {
            std::abort();
        }
    }
    return 0;
}

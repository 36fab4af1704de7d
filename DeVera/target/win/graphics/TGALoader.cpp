#include "graphics/TGALoader.h"

#include <utility>

#include "mox/DebugTrace.h"

namespace QZW::Win {

namespace {

constexpr std::uint8_t kRightToLeft = 0x10;
constexpr std::uint8_t kTopToBottom = 0x20;
// Image types: uncompressed colour-mapped (read as alpha) and true-colour.
constexpr int kColorMappedType = 1;
constexpr int kTrueColorType = 2;
// Run-length encoded colour-mapped, true-colour and grey images.
constexpr int kFirstRunLengthType = 9;
constexpr int kLastRunLengthType = 11;
constexpr int kMaxSide = 32768;

struct TgaHeader {
    int type = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    std::uint8_t descriptor = 0;
    std::size_t dataStart = 0;
};

TgaHeader ReadHeader(const std::uint8_t* b) {
    TgaHeader h;
    const std::size_t idLength = b[0];
    const bool hasColorMap = b[1] != 0;
    const std::size_t mapEntries = std::size_t(b[5] | b[6] << 8);
    const std::size_t mapEntryBytes = (std::size_t(b[7]) + 7) / 8;
    h.type = b[2];
    h.width = b[12] | b[13] << 8;
    h.height = b[14] | b[15] << 8;
    h.bytesPerPixel = b[16] / 8;
    h.descriptor = b[17];
    h.dataStart = TGALoader::kHeaderSize + idLength + (hasColorMap ? mapEntries * mapEntryBytes : 0);
    return h;
}

// The pixel format for the type and depth; false for a combination not read. Run-length
// encoded pixels are never taken as raw ones.
bool ChooseFormat(const TgaHeader& h, QzPixelImage& out) {
    if (h.type >= kFirstRunLengthType && h.type <= kLastRunLengthType) {
        return false;
    }
    if (h.type == kColorMappedType && h.bytesPerPixel == 1) {
        out.format = QzPixelFormat::kAlpha;
        out.unpackAlignment = 1;
    } else if (h.type == kTrueColorType && h.bytesPerPixel == 3) {
        out.format = QzPixelFormat::kRGB;
        out.unpackAlignment = 1;
    } else if (h.type != kColorMappedType && h.bytesPerPixel == 4) {
        out.format = QzPixelFormat::kRGBA;
        out.unpackAlignment = 4;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool TGALoader::Decode(const std::uint8_t* bytes, std::size_t size, const char* name, QzPixelImage& out) {
    if (bytes == nullptr || size < kHeaderSize) {
        DebugTrace("ERROR: %s is truncated\n", name);
        return false;
    }
    const TgaHeader h = ReadHeader(bytes);
    QzPixelImage img;
    if (!ChooseFormat(h, img)) {
        DebugTrace("ERROR: %s has the unsupported type %d with %d bits\n", name, h.type, int(bytes[16]));
        return false;
    }
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) {
        DebugTrace("ERROR: %s has the size %dx%d\n", name, h.width, h.height);
        return false;
    }
    const std::size_t bpp = std::size_t(h.bytesPerPixel);
    const std::size_t rowBytes = std::size_t(h.width) * bpp;
    const std::size_t total = rowBytes * std::size_t(h.height);
    if (h.dataStart > size || total > size - h.dataStart) {
        DebugTrace("ERROR: %s is truncated\n", name);
        return false;
    }
    img.width = h.width;
    img.height = h.height;
    img.pixels.resize(total);
    const std::uint8_t* src = bytes + h.dataStart;
    for (int i = 0; i < h.height; ++i) {
        const int row = (h.descriptor & kTopToBottom) ? i : h.height - 1 - i;
        for (int j = 0; j < h.width; ++j) {
            const int col = (h.descriptor & kRightToLeft) ? h.width - 1 - j : j;
            const std::uint8_t* s = src + std::size_t(i) * rowBytes + std::size_t(j) * bpp;
            std::uint8_t* d = img.pixels.data() + std::size_t(row) * rowBytes + std::size_t(col) * bpp;
            for (std::size_t k = 0; k < bpp; ++k) d[k] = s[k];
            if (h.type == kTrueColorType) std::swap(d[0], d[2]);
        }
    }
    out = std::move(img);
    return true;
}

}  // namespace QZW::Win

// BMP and PNG decoding: top row first, blue and red exchanged as the texture path expects.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <fstream>
#include <string>

#include "CoreTestSupport.h"
#include "Files.h"
#include "ImageWriter.h"
#include "../support/ScratchDir.h"
#include "graphics/QzImageFileDecoder.h"

using QZW::Win::QzImageFileDecoder;
using QZW::Win::QzPixelFormat;
using QZW::Win::QzPixelImage;

namespace {

// 2 x 2 RGBA, top row first: red, green / blue, white.
const unsigned char kRgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
// The same as decoded: blue, green, red, alpha per pixel.
const std::vector<std::uint8_t> kDecoded = {0,   0, 255, 255, 0,   255, 0,   255,
                                            255, 0, 0,   255, 255, 255, 255, 128};

TEST(ImageFileDecoder, PngAndBmp) {
    testsupport::ScratchDir dir;
    const std::string png = (dir.Path() / "a.png").string();
    const std::string bmp = (dir.Path() / "a.bmp").string();
    ASSERT_NE(stbi_write_png(png.c_str(), 2, 2, 4, kRgba, 8), 0);
    ASSERT_NE(stbi_write_bmp(bmp.c_str(), 2, 2, 4, kRgba), 0);
    for (const std::string& path : {png, bmp}) {
        SCOPED_TRACE(path);
        QzPixelImage img;
        ASSERT_TRUE(QzImageFileDecoder::DecodeFile(path, img));
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.format, QzPixelFormat::kRGBA);
        EXPECT_EQ(img.pixels, kDecoded);
    }
}

TEST(ImageFileDecoder, MissingOrDamagedFilesFail) {
    testsupport::ScratchDir dir;
    const std::string png = (dir.Path() / "a.png").string();
    ASSERT_NE(stbi_write_png(png.c_str(), 2, 2, 4, kRgba, 8), 0);
    std::string bytes = testsupport::ReadFile(png);
    const std::string cut = (dir.Path() / "cut.png").string();
    std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
    const std::string junk = (dir.Path() / "junk.bmp").string();
    std::ofstream(junk, std::ios::binary) << "BMnot really a bitmap";
    for (const std::string& path : {cut, junk, (dir.Path() / "none.png").string(), dir.Path().string()}) {
        QzPixelImage img;
        EXPECT_FALSE(QzImageFileDecoder::DecodeFile(path, img)) << path;
    }
}

// A header that declares a huge image over a file of a few bytes: refused before the decoder
// allocates for it, up to 16384 pixels a side and 4096 x 4096 pixels in all.
TEST(ImageFileDecoder, DeclaredSizeBeyondTheLimitsIsRefused) {
    const struct {
        std::int32_t width, height;
        bool decoded;
    } cases[] = {
        {16384, 1, true}, {16385, 1, false}, {1, 16385, false}, {4097, 4096, false}, {16384, -2, true}};
    for (const auto& c : cases) {
        imagegen::BmpDescription bmp;
        bmp.width = c.width;
        bmp.height = c.height;
        const imagegen::Bytes bytes = imagegen::MakeBmp(bmp);
        QzPixelImage img;
        EXPECT_EQ(QzImageFileDecoder::Decode(bytes.data(), bytes.size(), img), c.decoded)
            << c.width << " x " << c.height;
    }
}

}  // namespace

// TGA decoding: row and column order, channel exchange, depths, and damaged headers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CoreTestSupport.h"
#include "ImageWriter.h"
#include "graphics/QzTextureGL.h"
#include "graphics/TGALoader.h"

using QZW::Win::CQzTextureGL;
using QZW::Win::QzPixelFormat;
using QZW::Win::QzPixelImage;
using QZW::Win::TGALoader;

namespace {

// 2 x 2, 32 bits, stored B, G, R, A: stored row 0 = (A, B), stored row 1 = (C, D).
const imagegen::Bytes kStored2x2 = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
};

struct OrderCase {
    std::string name;
    std::uint8_t descriptor;
    imagegen::Bytes rgba;  // the texture, top row first
};

const OrderCase kOrder[] = {
    // Bottom-up rows: the first stored row becomes the second row.
    {"bottom_up", 0x00, {11, 10, 9, 12, 15, 14, 13, 16, 3, 2, 1, 4, 7, 6, 5, 8}},
    {"top_down", 0x20, {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}},
    {"bottom_up_right_to_left", 0x10, {15, 14, 13, 16, 11, 10, 9, 12, 7, 6, 5, 8, 3, 2, 1, 4}},
    {"top_down_right_to_left", 0x30, {7, 6, 5, 8, 3, 2, 1, 4, 15, 14, 13, 16, 11, 10, 9, 12}},
};

class TGAOrder : public testing::TestWithParam<OrderCase> {};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

TEST_P(TGAOrder, Type2At32Bits) {
    const OrderCase& c = GetParam();
    const imagegen::Bytes file = imagegen::MakeTga(2, 2, 2, 32, c.descriptor, kStored2x2);
    QzPixelImage img;
    ASSERT_TRUE(TGALoader::Decode(file.data(), file.size(), "t.tga", img));
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.format, QzPixelFormat::kRGBA);
    EXPECT_EQ(CQzTextureGL::GLFormatOf(img.format).internalFormat, GL_RGBA);
    EXPECT_EQ(img.pixels, c.rgba);
}

INSTANTIATE_TEST_SUITE_P(Tga, TGAOrder, testing::ValuesIn(kOrder), coretest::CaseName<OrderCase>);

TEST(TGALoader, Type1IsAnAlphaImage) {
    const imagegen::Bytes file = imagegen::MakeTga(1, 3, 1, 8, 0x20, {10, 20, 30});
    QzPixelImage img;
    ASSERT_TRUE(TGALoader::Decode(file.data(), file.size(), "a.tga", img));
    EXPECT_EQ(img.format, QzPixelFormat::kAlpha);
    EXPECT_EQ(CQzTextureGL::GLFormatOf(img.format).pixelFormat, GLenum(GL_ALPHA));
    EXPECT_EQ(CQzTextureGL::GLFormatOf(img.format).internalFormat, GL_ALPHA8);
    EXPECT_EQ(img.pixels, (imagegen::Bytes{10, 20, 30}));
}

TEST(TGALoader, Type2At24BitsBecomesRgb) {
    const imagegen::Bytes file = imagegen::MakeTga(2, 1, 2, 24, 0x20, {1, 2, 3, 4, 5, 6});
    QzPixelImage img;
    ASSERT_TRUE(TGALoader::Decode(file.data(), file.size(), "c.tga", img));
    EXPECT_EQ(img.format, QzPixelFormat::kRGB);
    EXPECT_EQ(img.unpackAlignment, 1);
    EXPECT_EQ(img.pixels, (imagegen::Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(TGALoader, IdFieldIsSkipped) {
    imagegen::Bytes file = imagegen::MakeTga(2, 1, 1, 32, 0x20, {});
    file[0] = 3;
    imagegen::Append(file, {0xee, 0xee, 0xee, 1, 2, 3, 4});
    QzPixelImage img;
    ASSERT_TRUE(TGALoader::Decode(file.data(), file.size(), "id.tga", img));
    EXPECT_EQ(img.pixels, (imagegen::Bytes{3, 2, 1, 4}));
}

struct DamagedCase {
    std::string name;
    std::function<imagegen::Bytes()> bytes;
    std::string trace;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

imagegen::Bytes Valid() { return imagegen::MakeTga(2, 2, 2, 32, 0, kStored2x2); }

const DamagedCase kDamaged[] = {
    {"empty", [] { return imagegen::Bytes(); }, "ERROR: t.tga is truncated\n"},
    {"header_cut",
     [] {
         auto b = Valid();
         b.resize(17);
         return b;
     },
     "ERROR: t.tga is truncated\n"},
    {"pixels_cut",
     [] {
         auto b = Valid();
         b.pop_back();
         return b;
     },
     "ERROR: t.tga is truncated\n"},
    {"width_too_big",
     [] {
         auto b = Valid();
         b[12] = 3;
         return b;
     },
     "ERROR: t.tga is truncated\n"},
    {"height_huge",
     [] {
         auto b = Valid();
         b[14] = 0xff;
         b[15] = 0xff;
         return b;
     },
     "ERROR: t.tga has the size 2x65535\n"},
    {"zero_width",
     [] {
         auto b = Valid();
         b[12] = 0;
         return b;
     },
     "ERROR: t.tga has the size 0x2\n"},
    {"id_past_end",
     [] {
         auto b = Valid();
         b[0] = 255;
         return b;
     },
     "ERROR: t.tga is truncated\n"},
    {"color_map_past_end",
     [] {
         auto b = Valid();
         b[1] = 1;
         b[5] = 0xff;
         b[6] = 0xff;
         b[7] = 32;
         return b;
     },
     "ERROR: t.tga is truncated\n"},
    {"type2_16bit", [] { return imagegen::MakeTga(2, 2, 2, 16, 0, imagegen::Bytes(8, 0)); },
     "ERROR: t.tga has the unsupported type 2 with 16 bits\n"},
    {"type1_32bit", [] { return imagegen::MakeTga(1, 2, 2, 32, 0, imagegen::Bytes(16, 0)); },
     "ERROR: t.tga has the unsupported type 1 with 32 bits\n"},
    {"grey_8bit", [] { return imagegen::MakeTga(3, 2, 2, 8, 0, imagegen::Bytes(4, 0)); },
     "ERROR: t.tga has the unsupported type 3 with 8 bits\n"},
    {"rle_24bit", [] { return imagegen::MakeTga(10, 2, 2, 24, 0, imagegen::Bytes(12, 0)); },
     "ERROR: t.tga has the unsupported type 10 with 24 bits\n"},
    // Run-length encoded, with enough bytes behind the header to pass for raw pixels.
    {"rle_32bit", [] { return imagegen::MakeTga(10, 2, 2, 32, 0, kStored2x2); },
     "ERROR: t.tga has the unsupported type 10 with 32 bits\n"},
    {"rle_mapped_32bit", [] { return imagegen::MakeTga(9, 2, 2, 32, 0, kStored2x2); },
     "ERROR: t.tga has the unsupported type 9 with 32 bits\n"},
    {"rle_grey_32bit", [] { return imagegen::MakeTga(11, 2, 2, 32, 0, kStored2x2); },
     "ERROR: t.tga has the unsupported type 11 with 32 bits\n"},
};

class TGADamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(TGADamaged, IsRefused) {
    const DamagedCase& c = GetParam();
    const imagegen::Bytes b = c.bytes();
    coretest::DebugCapture capture;
    QzPixelImage img;
    EXPECT_FALSE(TGALoader::Decode(b.data(), b.size(), "t.tga", img));
    EXPECT_EQ(capture.Text(), c.trace);
}

INSTANTIATE_TEST_SUITE_P(Damaged, TGADamaged, testing::ValuesIn(kDamaged), coretest::CaseName<DamagedCase>);

TEST(TGALoader, EveryTruncationIsRefused) {
    const imagegen::Bytes full = Valid();
    for (std::size_t len = 0; len < full.size(); ++len) {
        const imagegen::Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(len));
        QzPixelImage img;
        coretest::DebugCapture capture;
        EXPECT_FALSE(TGALoader::Decode(cut.data(), cut.size(), "t.tga", img)) << len;
    }
}

}  // namespace

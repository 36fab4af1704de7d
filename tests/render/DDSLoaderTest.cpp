// DDS header reading: formats, level placement and refusal of damaged files.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CoreTestSupport.h"
#include "ImageWriter.h"
#include "graphics/DDSLoader.h"

using QZW::Win::DDSDescriptor;
using QZW::Win::DDSLoader;
using QZW::Win::QzPixelFormat;

namespace {

struct ParseResult {
    bool ok = false;
    DDSDescriptor d;
    std::string trace;
    std::string out;
};

ParseResult Parse(const imagegen::Bytes& bytes) {
    ParseResult r;
    coretest::DebugCapture capture;
    testing::internal::CaptureStdout();
    r.ok = DDSLoader::ParseHeader(bytes.data(), bytes.size(), "t.dds", r.d);
    r.out = testing::internal::GetCapturedStdout();
    r.trace = capture.Text();
    return r;
}

imagegen::Bytes Levels(int count, std::size_t bytesEach) {
    imagegen::Bytes b;
    for (int i = 0; i < count; ++i) b.insert(b.end(), bytesEach, std::uint8_t(i));
    return b;
}

imagegen::DdsDescription Uncompressed(std::uint32_t flags, std::uint32_t bits, std::uint32_t w,
                                      std::uint32_t h) {
    imagegen::DdsDescription s;
    s.width = w;
    s.height = h;
    s.pixelFlags = flags;
    s.bitCount = bits;
    s.data.assign(std::size_t(w) * h * (bits / 8), 0x55);
    return s;
}

struct FormatCase {
    std::string name;
    imagegen::DdsDescription description;
    QzPixelFormat format;
    int components;
};

TEST(DDSLoader, Formats) {
    const FormatCase cases[] = {
        {"dxt1", imagegen::Dxt1Description(4, 4, Levels(1, 8), 1), QzPixelFormat::kDXT1, 3},
        {"dxt3",
         [] {
             auto s = imagegen::Dxt1Description(4, 4, Levels(1, 16), 1);
             s.fourCC = "DXT3";
             return s;
         }(),
         QzPixelFormat::kDXT3, 4},
        {"dxt5",
         [] {
             auto s = imagegen::Dxt1Description(4, 4, Levels(1, 16), 1);
             s.fourCC = "DXT5";
             return s;
         }(),
         QzPixelFormat::kDXT5, 4},
        {"rgba32", Uncompressed(imagegen::kDdsRgb | imagegen::kDdsAlpha, 32, 2, 2), QzPixelFormat::kBGRA, 4},
        {"rgb32", Uncompressed(imagegen::kDdsRgb, 32, 2, 2), QzPixelFormat::kBGRA, 4},
        {"rgb24", Uncompressed(imagegen::kDdsRgb, 24, 3, 3), QzPixelFormat::kBGR, 3},
        {"luminance8", Uncompressed(0x20000, 8, 3, 1), QzPixelFormat::kLuminance, 1},
        {"alpha8", Uncompressed(imagegen::kDdsAlpha, 8, 1, 5), QzPixelFormat::kLuminance, 1},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseResult r = Parse(imagegen::MakeDds(c.description));
        ASSERT_TRUE(r.ok) << r.trace << r.out;
        EXPECT_EQ(r.d.format, c.format);
        EXPECT_EQ(r.d.components, c.components);
        EXPECT_EQ(r.d.width, int(c.description.width));
        EXPECT_EQ(r.d.height, int(c.description.height));
        EXPECT_EQ(r.d.levelOffset[0][0], 128u);
        EXPECT_EQ(r.d.levelSize[0][0], c.description.data.size());
        EXPECT_EQ(r.out, "Surface 0\n");
    }
}

TEST(DDSLoader, Dxt1MipChainLevelsComeFromTheirOwnPlaces) {
    // 256 x 64 with 9 levels: levels 7 (2 x 1) and 8 (1 x 1) are one 8-byte block each.
    const std::size_t expect[9] = {8192, 2048, 512, 128, 32, 16, 8, 8, 8};
    imagegen::Bytes data;
    for (int i = 0; i < 9; ++i) data.insert(data.end(), expect[i], std::uint8_t(i));
    const imagegen::Bytes file = imagegen::MakeDds(imagegen::Dxt1Description(256, 64, data, 9));
    const ParseResult r = Parse(file);
    ASSERT_TRUE(r.ok) << r.trace;
    EXPECT_EQ(r.d.mipmaps, 9);
    std::size_t pos = 128;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(r.d.levelOffset[0][i], pos) << "level " << i;
        EXPECT_EQ(r.d.levelSize[0][i], expect[i]) << "level " << i;
        EXPECT_EQ(r.d.bytes[r.d.levelOffset[0][i]], i);
        pos += expect[i];
    }
}

TEST(DDSLoader, DemoWaterNormalMapIsAFullChain) {
    const imagegen::Bytes file = imagegen::WaterNormalMap();
    const ParseResult r = Parse(file);
    ASSERT_TRUE(r.ok) << r.trace;
    EXPECT_EQ(r.d.format, QzPixelFormat::kBGR);
    EXPECT_EQ(r.d.mipmaps, 7);
    EXPECT_EQ(r.d.levelOffset[0][6] + r.d.levelSize[0][6], file.size());
}

TEST(DDSLoader, MipCountZeroIsOneLevel) {
    const ParseResult r = Parse(imagegen::MakeDds(imagegen::Dxt1Description(4, 4, Levels(1, 8), 0)));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.d.mipmaps, 1);
}

TEST(DDSLoader, CubeMapHasSixSurfaces) {
    auto description = imagegen::Dxt1Description(4, 4, Levels(6, 8), 1);
    description.caps2 = imagegen::kDdsCubeMap;
    const ParseResult r = Parse(imagegen::MakeDds(description));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.d.surfaces, 6);
    EXPECT_EQ(r.out, "Surface 0\nSurface 1\nSurface 2\nSurface 3\nSurface 4\nSurface 5\n");
    EXPECT_EQ(r.d.levelOffset[5][0], 128u + 5 * 8);
}

TEST(DDSLoader, ImageSizes) {
    EXPECT_EQ(DDSLoader::GetImageSize(5, 3, 4, QzPixelFormat::kBGRA), 60u);
    EXPECT_EQ(DDSLoader::GetImageSize(5, 3, 3, QzPixelFormat::kBGR), 45u);
    EXPECT_EQ(DDSLoader::GetImageSize(5, 3, 1, QzPixelFormat::kLuminance), 15u);
    EXPECT_EQ(DDSLoader::GetImageSize(5, 3, 3, QzPixelFormat::kDXT1), 16u);
    EXPECT_EQ(DDSLoader::GetImageSize(1, 1, 4, QzPixelFormat::kDXT5), 16u);
    coretest::DebugCapture capture;
    EXPECT_EQ(DDSLoader::GetImageSize(4, 4, 4, QzPixelFormat::kRGBA), 0u);
    EXPECT_EQ(capture.Text(), "ERROR: unable to determine image size\n");
}

struct DamagedCase {
    std::string name;
    std::function<imagegen::Bytes()> bytes;
    std::string trace;  // expected debug trace, empty: not checked
    std::string out;    // expected standard output, empty: not checked
};

imagegen::Bytes ValidDxt1() { return imagegen::MakeDds(imagegen::Dxt1Description(8, 8, Levels(1, 32), 1)); }

const DamagedCase kDamaged[] = {
    {"empty", [] { return imagegen::Bytes(); }, "ERROR: t.dds is not a dds file\n", ""},
    {"bad_magic",
     [] {
         auto b = ValidDxt1();
         b[3] = 'X';
         return b;
     },
     "ERROR: t.dds is not a dds file\n", ""},
    {"header_cut",
     [] {
         auto b = ValidDxt1();
         b.resize(100);
         return b;
     },
     "ERROR: t.dds is truncated\n", ""},
    {"volume",
     [] {
         auto s = imagegen::Dxt1Description(8, 8, Levels(1, 32), 1);
         s.caps2 = imagegen::kDdsVolume;
         s.depth = 4;
         return imagegen::MakeDds(s);
     },
     "ERROR: t.dds is a volume texture\n", ""},
    {"unsupported_fourcc",
     [] {
         auto s = imagegen::Dxt1Description(8, 8, Levels(1, 32), 1);
         s.fourCC = "ATI2";
         return imagegen::MakeDds(s);
     },
     "", "ERROR: Uses a compressed texture of unsupported type\n"},
    {"rgb16", [] { return imagegen::MakeDds(Uncompressed(imagegen::kDdsRgb, 16, 2, 2)); },
     "ERROR: Uses a texture of unsupported type\n", ""},
    {"zero_width",
     [] {
         auto s = imagegen::Dxt1Description(0, 8, Levels(1, 32), 1);
         return imagegen::MakeDds(s);
     },
     "ERROR: t.dds has the size 0x8\n", ""},
    {"huge_height",
     [] {
         auto s = imagegen::Dxt1Description(8, 0x7fffffff, Levels(1, 32), 1);
         return imagegen::MakeDds(s);
     },
     "ERROR: t.dds has the size 8x2147483647\n", ""},
    {"seventeen_levels",
     [] {
         auto s = imagegen::Dxt1Description(65536, 1, Levels(1, 1 << 20), 17);
         return imagegen::MakeDds(s);
     },
     "ERROR: t.dds has 17 mipmap levels\n", ""},
    {"level_missing", [] { return imagegen::MakeDds(imagegen::Dxt1Description(8, 8, Levels(1, 32), 2)); },
     "ERROR: t.dds is truncated\n", ""},
    {"cube_surface_missing",
     [] {
         auto s = imagegen::Dxt1Description(4, 4, Levels(5, 8), 1);
         s.caps2 = imagegen::kDdsCubeMap;
         return imagegen::MakeDds(s);
     },
     "ERROR: t.dds is truncated\n", ""},
    {"uncompressed_cut",
     [] {
         auto b = imagegen::MakeDds(Uncompressed(imagegen::kDdsRgb, 24, 16, 16));
         b.pop_back();
         return b;
     },
     "ERROR: t.dds is truncated\n", ""},
};

class DDSDamaged : public testing::TestWithParam<DamagedCase> {};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

TEST_P(DDSDamaged, IsRefused) {
    const DamagedCase& c = GetParam();
    const ParseResult r = Parse(c.bytes());
    EXPECT_FALSE(r.ok);
    if (!c.trace.empty()) {
        EXPECT_EQ(r.trace, c.trace);
    }
    if (!c.out.empty()) {
        EXPECT_EQ(r.out, c.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Damaged, DDSDamaged, testing::ValuesIn(kDamaged), coretest::CaseName<DamagedCase>);

TEST(DDSLoader, EveryTruncationOfAValidFileIsRefused) {
    imagegen::Bytes data;
    for (std::size_t level : {std::size_t(128), std::size_t(32), std::size_t(8), std::size_t(8)}) {
        data.insert(data.end(), level, 0x11);
    }
    const imagegen::Bytes full = imagegen::MakeDds(imagegen::Dxt1Description(16, 16, data, 4));
    ASSERT_TRUE(Parse(full).ok);
    for (std::size_t len = 0; len < full.size(); ++len) {
        // Each prefix lives in its own allocation so AddressSanitizer sees any read past it.
        const imagegen::Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(len));
        EXPECT_FALSE(Parse(cut).ok) << "length " << len;
    }
}

}  // namespace

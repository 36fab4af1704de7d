// The image fuzz target's seed files: each one reaches the reader of its extension, and is accepted
// unless it is one of the few made to be refused at a late check.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ImageSeeds.h"
#include "graphics/DDSLoader.h"
#include "graphics/QzImageFileDecoder.h"
#include "graphics/TGALoader.h"

namespace {

// The length test has to come first: with a name shorter than the tail the unsigned subtraction
// wraps, and compare throws std::out_of_range for a start past the end.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Picks the reader by extension, with BMP and PNG sharing the last branch. For a .dds only the
// header is parsed, so acceptance there says nothing about the surface data. Whatever a reader
// prints is captured and dropped.
bool Accepted(const imagegen::NamedImage& seed) {
    testing::internal::CaptureStdout();
    bool ok = false;
    if (EndsWith(seed.name, ".dds")) {
        QZW::Win::DDSDescriptor d;
        ok = QZW::Win::DDSLoader::ParseHeader(seed.bytes.data(), seed.bytes.size(), seed.name.c_str(), d);
    } else if (EndsWith(seed.name, ".tga")) {
        QZW::Win::QzPixelImage image;
        ok = QZW::Win::TGALoader::Decode(seed.bytes.data(), seed.bytes.size(), seed.name.c_str(), image);
    } else {
        QZW::Win::QzPixelImage image;
        ok = QZW::Win::QzImageFileDecoder::Decode(seed.bytes.data(), seed.bytes.size(), image);
    }
    testing::internal::GetCapturedStdout();
    return ok;
}

TEST(ImageSeeds, EachIsReadByTheReaderOfItsExtension) {
    const std::set<std::string> refused = {"volume.dds", "unknown-fourcc.dds", "rle-rgb24.tga", "grey8.tga"};
    const auto seeds = imagegen::ReaderSeeds();
    std::set<std::string> names;
    for (const imagegen::NamedImage& seed : seeds) {
        SCOPED_TRACE(seed.name);
        EXPECT_TRUE(names.insert(seed.name).second) << "two seeds of one name";
        // Checked both ways: a seed listed in refused that a reader accepts fails just like an
        // unlisted one that is turned away.
        EXPECT_EQ(Accepted(seed), refused.count(seed.name) == 0);
    }
    // Counts distinct names, so a repeated seed cannot help an extension reach four.
    for (const char* extension : {".dds", ".tga", ".bmp", ".png"}) {
        int count = 0;
        for (const std::string& name : names) count += EndsWith(name, extension) ? 1 : 0;
        EXPECT_GE(count, 4) << extension;
    }
}

}  // namespace

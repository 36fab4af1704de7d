// The text form of a model: each statement makes or changes the part it names, and a bad line is
// reported with its number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelDescription.h"
#include "ModelFixtures.h"

namespace {

TEST(ModelDescription, StatementsMakeTheirParts) {
    // One statement of each kind, and the literals join into a single text. The color line applies
    // to the shapes after it, while place and move change the shape just before them, here the
    // ramp.
    const std::string text =
        "# a stage\n"
        "color 10 20 30 255\n"
        "floor ground -5 -5 5 5 0   # under everything\n"
        "ramp slope 0 0 4 2 0 2\n"
        "place 1 2 3 0 90 0 1 1 1\n"
        "move slide 5 0 0 4\n"
        "box crate 0 1 0 2 2 2\n"
        "bar body 4 1 3\n"
        "walker hero 2 12\n";
    std::vector<modelgen::Part> parts;
    std::string error;
    ASSERT_TRUE(modelgen::ParseDescription(text, parts, error)) << error;
    ASSERT_EQ(parts.size(), 5u);
    // The comment at the end of the floor line must not end up in the part.
    EXPECT_EQ(parts[0].material, "ground");
    EXPECT_EQ(parts[0].colors.at(0).ToWord(), modelgen::Color(10, 20, 30, 255).ToWord());
    EXPECT_EQ(parts[1].translation.z, 3.0f);
    EXPECT_EQ(parts[1].rotation.y, 90.0f);
    ASSERT_EQ(parts[1].meshAnims.size(), 1u);
    // The statement gives 5 frames and the delta (0, 0, 4). Starting from the placement's z of 3,
    // the last frame ends at 3 + 4 = 7.
    EXPECT_EQ(parts[1].meshAnims[0].frames.size(), 5u);
    // The last frame is the placement moved by the delta.
    EXPECT_FLOAT_EQ(parts[1].meshAnims[0].frames[4].m[14], 7.0f);
    // Six faces of two triangles with three indices each.
    EXPECT_EQ(parts[2].indices.size(), 36u);
    EXPECT_TRUE(parts[3].hasSkin);
    ASSERT_EQ(parts[4].skin.anims.size(), 2u);
    EXPECT_EQ(parts[4].skin.anims[1].name, "walk");
    // A skin animation holds one matrix for each bone in each frame.
    EXPECT_EQ(parts[4].skin.anims[1].frames.size(), 12u * parts[4].skin.bones.size());
    // Finally the parsed parts are written and opened as a model file, so they also have to pass
    // the reader's checks.
    QZW::CQzModelFile file;
    EXPECT_TRUE(modeltest::OpenCopy(file, modelgen::WriteModel(parts).bytes)) << file.GetError();
}

TEST(ModelDescription, BadLinesAreReportedWithTheirNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"floor a 0 0 1 1\n", "line 1: floor needs a material, x0 z0 x1 z1 and y"},
        {"\n\nplace 0 0 0 0 0 0 1 1 1\n", "line 3: place comes before any shape"},
        {"floor a 0 0 1 1 0\nmove m 0 1 0 0\n", "line 2: move needs a name, at least one frame and a delta"},
        {"color 0 0 0 256\n", "line 1: a colour component lies outside 0..255"},
        {"floor a 0 0 1 1 nan\n", "line 1: floor needs"},
        {"floor a 0 0 1 1 0 extra\n", "line 1: extra words after floor"},
        {"sphere a 1\n", "line 1: unknown statement sphere"},
        {"walker w 0 8\n", "line 1: walker needs a material, a height above 0 and at least one frame"},
        {"walker w 2 0\n", "line 1: walker needs"},
        {"bar b 1 1 0\n", "line 1: bar needs a material, a length, a width and at least one frame"},
        {"floor mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm 0 0 1 1 0\n",
         "the name mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm is too long"},
    };
    for (const auto& c : cases) {
        // Fresh parts for each text; otherwise a shape from an earlier case could give "place"
        // something to change.
        std::vector<modelgen::Part> parts;
        std::string error;
        EXPECT_FALSE(modelgen::ParseDescription(c.text, parts, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

}  // namespace

// Mesh-model files: what the writer writes reads back field by field, and a file with any count,
// size, index or offset that does not fit its bytes is refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ModelFixtures.h"

using modelgen::ModelImage;
using modelgen::Part;
using modelgen::PartLayout;
using modelgen::PutF32;
using modelgen::PutI32;
using modelgen::PutU32;
using QZW::CQzModelFile;
using QZW::Matrix;
using QZW::ModelAnimEntry;
using QZW::ModelPartRecord;
using QZW::Vector3;
using namespace modelgen::field;

namespace {

// EXPECT_FLOAT_EQ allows a few units in the last place, and the message names the element that
// differs.
void ExpectMatrix(const Matrix& actual, const Matrix& expected, const std::string& what) {
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(actual.m[i], expected.m[i]) << what << " element " << i;
}

// Checks each written entry twice, by index and by name. The name lookup has to lead to the same
// entry, so the animation names within one record must be distinct.
void ExpectEntries(const CQzModelFile& file, const ModelPartRecord& record,
                   const std::vector<modelgen::AnimEntry>& written, bool skin) {
    for (std::size_t i = 0; i < written.size(); ++i) {
        const int index = static_cast<int>(i);
        const ModelAnimEntry e =
            skin ? file.ReadSkinAnimEntry(record, index) : file.ReadMeshAnimEntry(record, index);
        EXPECT_EQ(e.name, written[i].name);
        EXPECT_EQ(e.frameCount, written[i].frameCount);
        // The index counts matrices, not frames: a skin entry holds frames times bones of them, so
        // 3 frames of 2 bones run from 0 to 5.
        for (std::size_t f = 0; f < written[i].frames.size(); ++f) {
            ExpectMatrix(file.ReadFrame(e, static_cast<int>(f)), written[i].frames[f], e.name);
        }
        ModelAnimEntry found;
        EXPECT_TRUE(skin ? file.FindSkinAnim(record, e.name, found)
                         : file.FindMeshAnim(record, e.name, found));
        // Comparing the position of the frame data shows that the lookup found this very entry and
        // not another with equal contents.
        EXPECT_EQ(found.frames, e.frames);
    }
}

// Every field of each record as the writer wrote it.
void ExpectReadsBack(const std::vector<Part>& parts, const std::vector<std::uint8_t>& bytes) {
    CQzModelFile file;
    ASSERT_TRUE(modeltest::OpenCopy(file, bytes)) << file.GetError();
    // An ASSERT, as the loop below indexes the file's records by the written parts.
    ASSERT_EQ(file.GetParts().size(), parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Part& p = parts[k];
        const ModelPartRecord& r = file.GetParts()[k];
        // Adds the material name to any failure below, which tells the records apart.
        SCOPED_TRACE(p.material);
        EXPECT_EQ(r.materialName, p.material);
        EXPECT_EQ(r.hasMeshAnim, !p.meshAnims.empty());
        EXPECT_EQ(r.hasSkin, p.hasSkin);
        EXPECT_EQ(r.translation.y, p.translation.y);
        EXPECT_EQ(r.scale.x, p.scale.x);
        const std::vector<Vector3> positions = file.ReadPositions(r);
        ASSERT_EQ(positions.size(), p.positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            // Exact comparison is right here: the floats are stored and read back without any
            // arithmetic.
            EXPECT_EQ(positions[i].x, p.positions[i].x);
            EXPECT_EQ(positions[i].y, p.positions[i].y);
            EXPECT_EQ(positions[i].z, p.positions[i].z);
        }
        EXPECT_EQ(file.ReadIndices(r), p.indices);
        const auto colors = file.ReadColors(r);
        ASSERT_EQ(colors.size(), p.colors.size());
        // Colours are compared as packed words, which covers all four components at once.
        for (std::size_t i = 0; i < colors.size(); ++i) EXPECT_EQ(colors[i].ToWord(), p.colors[i].ToWord());
        const auto texcoords = file.ReadTexcoords(r);
        ASSERT_EQ(texcoords.size(), p.texcoords.size());
        for (std::size_t i = 0; i < texcoords.size(); ++i) EXPECT_EQ(texcoords[i].y, p.texcoords[i].y);
        ExpectEntries(file, r, p.meshAnims, false);
        // The skin fields mean something only for a record with a skin block, so other records are
        // done here.
        if (!p.hasSkin) continue;
        // The bone loop runs to the count read from the file and indexes the written bones with
        // it, so the two have to agree first.
        ASSERT_EQ(r.skin.boneCount, static_cast<int>(p.skin.bones.size()));
        for (int b = 0; b < r.skin.boneCount; ++b) {
            EXPECT_EQ(file.ReadBoneName(r, b), p.skin.bones[std::size_t(b)].name);
            ExpectMatrix(file.ReadBoneBind(r, b), p.skin.bones[std::size_t(b)].bind, "bind");
        }
        const auto boneIndices = file.ReadBoneIndices(r);
        const auto weights = file.ReadBoneWeights(r);
        ASSERT_EQ(boneIndices.size(), 4 * p.positions.size());
        for (std::size_t i = 0; i < boneIndices.size(); ++i) {
            // The file's arrays are flat with four slots for each vertex: entry 6 is slot 2 of
            // vertex 1.
            EXPECT_EQ(boneIndices[i], p.skin.boneIndices[i / 4][i % 4]);
            EXPECT_EQ(weights[i], p.skin.weights[i / 4][i % 4]);
        }
        ExpectEntries(file, r, p.skin.anims, true);
    }
}

TEST(ModelFile, EveryRecordKindReadsBack) {
    const std::vector<Part> parts = modeltest::EveryBlockParts();
    ExpectReadsBack(parts, modelgen::WriteModel(parts).bytes);
}

// Blocks and records may start at any byte, so the reader cannot count on 4-byte alignment for its
// floats and integers.
TEST(ModelFile, UnpaddedRecordsReadAtAnyAlignment) {
    // One triangle: 6 index bytes, so without padding the blocks and the next record are unaligned.
    Part bar = modelgen::SkinnedBar("bar", 2, 1, 2, modeltest::kWhite);
    // Three indices of two bytes make 6 bytes, which is no multiple of 4; the padding switched off
    // below would otherwise hide that.
    bar.indices.resize(3);
    bar.padBase = false;
    modelgen::AddMoveAnim(bar, "move", 3, Vector3(1, 0, 0));
    Part floor = modelgen::Floor("floor", 0, 0, 1, 1, 0, modeltest::kWhite);
    floor.indices.resize(3);
    floor.padBase = false;
    // The padded last floor follows two unpadded records, so it is found only if their sizes were
    // followed exactly.
    const std::vector<Part> parts = {bar, floor, modelgen::Floor("last", 0, 0, 1, 1, 2, modeltest::kWhite)};
    const ModelImage image = modelgen::WriteModel(parts);
    // These two checks are about the fixture itself: if the offsets happened to be aligned,
    // reading the file back would prove nothing.
    EXPECT_NE(image.parts[0].meshBlock % 4, 0u);
    EXPECT_NE(image.parts[1].record % 4, 0u);
    ExpectReadsBack(parts, image.bytes);
}

// A count of zero or below means an empty model and not an error, down to the smallest 32-bit
// value.
TEST(ModelFile, HeadersWithoutRecordsGiveEmptyModels) {
    for (const std::int32_t count : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        // Eight bytes are exactly the header, so nothing can be read beyond it.
        std::vector<std::uint8_t> bytes(8, 0);
        PutI32(bytes, kHeaderFirst, 1000);  // never followed for an empty model
        PutI32(bytes, kHeaderCount, count);
        CQzModelFile file;
        EXPECT_TRUE(modeltest::OpenCopy(file, bytes)) << count << ": " << file.GetError();
        EXPECT_TRUE(file.GetParts().empty());
    }
}

// The order of the three steps matters for a point off the origin: translating before rotating
// would turn the move of 5 as well.
TEST(ModelFile, PartTransformScalesRotatesThenTranslates) {
    // A positive quarter turn about x takes y to z, which fixes the direction of rotation.
    const Vector3 up =
        Vector3(0, 1, 0).Transform(QZW::ModelPartTransform(Vector3(), Vector3(90, 0, 0), Vector3(1, 1, 1)));
    EXPECT_NEAR(up.x, 0, 1e-5);
    EXPECT_NEAR(up.y, 0, 1e-5);
    EXPECT_NEAR(up.z, 1, 1e-5);
    // Scale 2, then 90 degrees about z (x to y), then up by 5: (1, 0, 0) -> (2, 0, 0) -> (0, 2, 0) -> (0, 7, 0).
    const Vector3 p = Vector3(1, 0, 0).Transform(
        QZW::ModelPartTransform(Vector3(0, 5, 0), Vector3(0, 0, 90), Vector3(2, 2, 2)));
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 7, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
}

// Reads a little-endian 32-bit integer byte by byte, so any offset will do. The top byte is
// widened to unsigned before the shift, because a byte of 0x80 or more moved up by 24 bits does
// not fit a signed int. The bytes c0 ff ff ff give -64.
std::int32_t GetI32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     std::uint32_t(b[at + 3]) << 24);
}

TEST(ModelFile, DamagedFilesAreRefused) {
    // Parts of the fixture: 0 floor, 1 ramp (mesh animation), 2 both blocks, 3 skin, 4 box.
    using Damage = std::function<void(std::vector<std::uint8_t>&, const std::vector<PartLayout>&)>;
    // One way to break a good file: the change to its bytes, given where the writer put each
    // block, and a piece of the message that must result.
    struct Case {
        const char* name;
        Damage damage;
        const char* error;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Makes a damage that overwrites one 32-bit field of record k. The inner lambda captures by
    // value, because it runs long after this call has returned.
    auto record = [](int k, std::size_t field, std::int32_t v) -> Damage {
        return [=](auto& b, const auto& l) { PutI32(b, l[std::size_t(k)].record + field, v); };
    };
    // The same for a field inside a block. The member pointer selects which offset of the layout
    // to start from, such as the mesh block, the skin block or an entry table.
    auto at = [](std::size_t PartLayout::*where, int k, std::size_t field, std::int32_t v) -> Damage {
        return [=](auto& b, const auto& l) { PutI32(b, l[std::size_t(k)].*where + field, v); };
    };
    // Many values sit just past a limit: record count 6 for five records, vertex index 4 for four
    // vertices, bone 2 of two. Skin counts multiply by the bones: 1000 frames of 2 bones make 2000
    // matrices, and 0x40000000 frames make 2147483648, one more than a signed 32-bit integer
    // holds. The skin block's place follows from the mesh block's size, so stretching the mesh
    // block to the end of the file leaves no room for the skin block.
    const Case cases[] = {
        {"header cut short", [](auto& b, const auto&) { b.resize(7); }, "fewer than its 8-byte header"},
        {"first record before the file", [](auto& b, const auto&) { PutI32(b, kHeaderFirst, -4); },
         "record 0: the record at offset -4 runs past the end"},
        {"first record at the end", [](auto& b, const auto&) { PutI32(b, kHeaderFirst, int(b.size()) - 95); },
         "record 0: the record at offset"},
        {"more records than the file holds", [](auto& b, const auto&) { PutI32(b, kHeaderCount, 6); },
         "record 5: the record at offset"},
        {"negative vertex count", record(0, kVertexCount, -1), "negative vertex count -1"},
        {"negative index count", record(0, kIndexCount, -3), "negative index count -3"},
        {"colour count differs", record(0, kColorCount, 3), "colour count 3 differs from the vertex count 4"},
        {"normal count differs", record(0, kNormalCount, 1), "normal count 1 differs"},
        {"texture-coordinate count differs", record(0, kTexcoordCount, 5),
         "texture-coordinate count 5 differs"},
        {"counts too large for 32 bits",
         [](auto& b, const auto& l) {
             // All four counts get the same value, so the checks for differing counts pass and
             // only the size check can refuse the file. The byte total must not wrap round in 32
             // bits, or the arrays would seem to fit.
             for (std::size_t f : {kVertexCount, kColorCount, kNormalCount, kTexcoordCount}) {
                 PutI32(b, l[0].record + f, 0x7fffffff);
             }
         },
         "smaller than the record's arrays"},
        {"index count not whole triangles", record(0, kIndexCount, 5), "index count 5 is no whole number"},
        {"index count beyond the base size", record(0, kIndexCount, 600), "smaller than the record's arrays"},
        {"index beyond the vertices", [](auto& b, const auto& l) { PutU32(b, l[0].indices, 4); },
         "index 0 is 4, beyond the 4 vertices"},
        {"base size zero", record(0, kBaseSize, 0), "base size 0 is smaller"},
        {"negative base size", record(4, kBaseSize, -96), "base size -96 is smaller"},
        {"base size past the end", record(4, kBaseSize, 0x7fff0000),
         "base size 2147418112 runs past the end"},
        {"position not finite", [=](auto& b, const auto& l) { PutF32(b, l[0].record + kArrays + 4, nan); },
         "a vertex position is not finite"},
        {"translation not finite",
         [=](auto& b, const auto& l) { PutF32(b, l[4].record + kTranslation, inf); },
         "record 4: the transform is not finite"},
        {"static part tagged as animated", record(4, kTag, int(modelgen::kTagMeshAnim)),
         "record 4: the mesh-animation block at offset"},
        {"mesh block smaller than its header", at(&PartLayout::meshBlock, 1, kBlockSize, 8),
         "mesh-animation block's size 8"},
        {"mesh block past the end", at(&PartLayout::meshBlock, 1, kBlockSize, 0x7fffffff),
         "mesh-animation block's size 2147483647"},
        {"negative mesh entry count", at(&PartLayout::meshBlock, 1, kBlockEntryCount, -1),
         "negative mesh-animation entry count"},
        {"mesh entry count beyond its table", at(&PartLayout::meshBlock, 1, kBlockEntryCount, 1000),
         "mesh-animation table at offset"},
        {"mesh table before the file", at(&PartLayout::meshBlock, 1, kMeshEntryTable, -1),
         "mesh-animation table at offset -1"},
        {"mesh frame count zero", at(&PartLayout::meshEntries, 1, kEntryFrameCount, 0),
         "mesh-animation entry 0 has 0 frames"},
        {"negative mesh frame count", at(&PartLayout::meshEntries, 1, kEntryFrameCount, -2),
         "mesh-animation entry 0 has -2 frames"},
        {"mesh frames beyond the data", at(&PartLayout::meshEntries, 1, kEntryFrameCount, 1000000),
         "1000000 frame matrices"},
        {"mesh frames before the file", at(&PartLayout::meshEntries, 1, kEntryFrames, -64), "at offset -64"},
        {"mesh frame not finite",
         [=](auto& b, const auto& l) {
             // The entry holds the file offset of its frames, so the offset is read first and the
             // value written there. Byte 20 is element 5 of the first matrix.
             PutF32(b, std::size_t(GetI32(b, l[1].meshEntries + kEntryFrames)) + 20, nan);
         },
         "mesh-animation entry 0: a frame matrix is not finite"},
        {"skin block after the mesh block past the end",
         [](auto& b, const auto& l) { PutI32(b, l[2].meshBlock, int(b.size() - l[2].meshBlock)); },
         "record 2: the skin block at offset"},
        {"skin block smaller than its header", at(&PartLayout::skinBlock, 3, kBlockSize, 20),
         "skin block's size 20"},
        {"17 bones", at(&PartLayout::skinBlock, 3, kSkinBoneCount, 17), "17 bones, more than the 16"},
        {"negative bone count", at(&PartLayout::skinBlock, 3, kSkinBoneCount, -1), "negative bone count"},
        {"negative skin entry count", at(&PartLayout::skinBlock, 3, kBlockEntryCount, -1),
         "negative skin-animation entry count"},
        {"bone index beyond the bones", [](auto& b, const auto& l) { PutU32(b, l[3].boneIndices, 2); },
         "vertex 0 names bone 2 of 2"},
        {"bone-index array past the end", at(&PartLayout::skinBlock, 3, kSkinBoneIndices, 0x7ffffff0),
         "bone-index array at offset"},
        {"bone-weight array before the file", at(&PartLayout::skinBlock, 3, kSkinWeights, -16),
         "bone-weight array at offset -16"},
        {"bone table past the end",
         [](auto& b, const auto& l) { PutI32(b, l[3].skinBlock + kSkinBoneTable, int(b.size()) - 80); },
         "bone table at offset"},
        {"skin table past the end", at(&PartLayout::skinBlock, 3, kBlockEntryCount, 5000),
         "skin-animation table at offset"},
        {"skin frame count zero", at(&PartLayout::skinEntries, 3, kEntryFrameCount, 0),
         "skin-animation entry 0 has 0 frames"},
        {"skin frames beyond the data", at(&PartLayout::skinEntries, 3, kEntrySize + kEntryFrameCount, 1000),
         "skin-animation entry 1: 2000 frame matrices"},
        {"skin frame bytes beyond 32 bits", at(&PartLayout::skinEntries, 3, kEntryFrameCount, 0x40000000),
         "2147483648 frame matrices"},
        {"bind matrix not finite", [=](auto& b, const auto& l) { PutF32(b, l[3].boneTable + 16 + 60, inf); },
         "bone 0's bind matrix is not finite"},
        {"bind matrix without inverse", [](auto& b, const auto& l) { PutF32(b, l[3].boneTable + 16, 0); },
         "bone 0's bind matrix has no inverse"},
        {"bone weight not finite", [=](auto& b, const auto& l) { PutF32(b, l[3].weights + 4, nan); },
         "a bone weight is not finite"},
    };
    const ModelImage good = modelgen::WriteModel(modeltest::EveryBlockParts());
    for (const Case& c : cases) {
        // Each case damages its own copy, so the offsets in good.parts stay right and no damage
        // carries over to the next case.
        std::vector<std::uint8_t> bytes = good.bytes;
        c.damage(bytes, good.parts);
        CQzModelFile file;
        EXPECT_FALSE(modeltest::OpenCopy(file, bytes)) << c.name;
        // Checking the message as well as the refusal shows that the intended check caught the
        // damage and not some other one.
        EXPECT_NE(file.GetError().find(c.error), std::string::npos) << c.name << ": " << file.GetError();
        // A refusal leaves no records behind, not even the good ones before the damage: with
        // record 4 broken, records 0 to 3 are gone too.
        EXPECT_TRUE(file.GetParts().empty()) << c.name;
    }
}

// Cuts the file at each length from 0 to one byte short of complete, so the cut falls once at
// every byte of the headers, arrays, tables and frames. Even the last byte has to be needed for
// the file to open.
TEST(ModelFile, EveryShortenedFileIsRefused) {
    const ModelImage good = modelgen::WriteModel(modeltest::EveryBlockParts());
    for (std::size_t size = 0; size < good.bytes.size(); ++size) {
        const std::vector<std::uint8_t> bytes(good.bytes.begin(), good.bytes.begin() + std::ptrdiff_t(size));
        CQzModelFile file;
        // An ASSERT stops at the first length that is wrongly accepted, instead of repeating the
        // failure for the many lengths that follow.
        ASSERT_FALSE(modeltest::OpenCopy(file, bytes)) << size << " of " << good.bytes.size() << " bytes";
    }
}

TEST(ModelFile, NoBytesIsRefused) {
    CQzModelFile file;
    // The null pointer comes with a size of 100, so a check of the size alone would let it
    // through.
    EXPECT_FALSE(file.Open(nullptr, 100));
    EXPECT_EQ(file.GetError(), "model file: no data");
}

}  // namespace

// Writes mesh-model files: part records with their arrays, mesh-animation blocks and skin blocks,
// little-endian field by field. Each block holds its own tables and frame data, so a record's
// stride is its base size plus its block sizes. The layout of what was written is returned beside
// the bytes, so tests can find and damage any field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Color.h"
#include "Matrix.h"
#include "Vector2.h"
#include "Vector3.h"

namespace modelgen {

using QZW::Color;
using QZW::Matrix;
using QZW::Vector2;
using QZW::Vector3;

// One entry of a mesh-animation or skin table: frameCount matrices for a mesh animation,
// frameCount x bone count (frame by frame) for a skin animation.
struct AnimEntry {
    std::string name;
    int frameCount = 1;
    std::vector<Matrix> frames;
};

struct Bone {
    std::string name;
    Matrix bind;
};

struct Skin {
    std::vector<Bone> bones;
    std::vector<std::array<std::uint16_t, 4>> boneIndices;  // per vertex
    std::vector<std::array<float, 4>> weights;              // per vertex
    std::vector<AnimEntry> anims;
};

struct Part {
    std::string material;
    Vector3 translation;
    Vector3 rotation;  // degrees
    Vector3 scale = Vector3(1.0f, 1.0f, 1.0f);
    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<Vector3> normals;
    std::vector<Vector2> texcoords;
    std::vector<std::uint16_t> indices;
    // A mesh-animation block is written when this holds entries, a skin block when hasSkin is set.
    std::vector<AnimEntry> meshAnims;
    bool hasSkin = false;
    Skin skin;
    // Rounds the base size up to a multiple of 4; without it the blocks may start unaligned.
    bool padBase = true;
};

// Byte offsets of what one record was written as (0 for a block that is absent).
struct PartLayout {
    std::size_t record = 0;
    std::size_t baseSize = 0;
    std::size_t indices = 0;
    std::size_t meshBlock = 0;
    std::size_t meshEntries = 0;
    std::size_t skinBlock = 0;
    std::size_t boneIndices = 0;
    std::size_t weights = 0;
    std::size_t boneTable = 0;
    std::size_t skinEntries = 0;
};

struct ModelImage {
    std::vector<std::uint8_t> bytes;
    std::vector<PartLayout> parts;
};

// Record and block field offsets, shared by the writer and the tests that damage files.
namespace field {
constexpr std::size_t kHeaderFirst = 0;
constexpr std::size_t kHeaderCount = 4;
constexpr std::size_t kBaseSize = 0;
constexpr std::size_t kTag = 4;
constexpr std::size_t kTranslation = 8;
constexpr std::size_t kVertexCount = 44;
constexpr std::size_t kColorCount = 48;
constexpr std::size_t kNormalCount = 52;
constexpr std::size_t kTexcoordCount = 56;
constexpr std::size_t kIndexCount = 60;
constexpr std::size_t kMaterialName = 64;
constexpr std::size_t kArrays = 96;
constexpr std::size_t kBlockSize = 0;
constexpr std::size_t kBlockEntryCount = 4;
constexpr std::size_t kMeshEntryTable = 12;
constexpr std::size_t kSkinBoneCount = 8;
constexpr std::size_t kSkinBoneIndices = 12;
constexpr std::size_t kSkinWeights = 16;
constexpr std::size_t kSkinBoneTable = 20;
constexpr std::size_t kSkinEntryTable = 24;
constexpr std::size_t kEntryName = 4;
constexpr std::size_t kEntryFrameCount = 20;
constexpr std::size_t kEntryFrames = 28;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kBoneSize = 80;
}  // namespace field

constexpr std::uint32_t kTagMeshAnim = 0x4D45414D;
constexpr std::uint32_t kTagSkin = 0x534B494E;
constexpr std::uint32_t kTagBoth = 0x4D45534B;

// The file: header, then the records one after another.
ModelImage WriteModel(const std::vector<Part>& parts);

// Little-endian stores into an image (tests damage fields with them).
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value);
void PutF32(std::vector<std::uint8_t>& bytes, std::size_t at, float value);

}  // namespace modelgen

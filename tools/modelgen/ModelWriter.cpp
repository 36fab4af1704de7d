/*
 * Serialises parts into one little-endian model image and records where the pieces landed.
 * WriteModel writes an 8-byte header, then for each part a base record, a mesh animation block if
 * it has mesh animations and a skin block if it has a skin. Offsets stored in the blocks count
 * from the start of the image and are computed before the data they point to is written, so the
 * size arithmetic and the write order must agree. The Put functions at the end overwrite fields in
 * a finished image.
 */
#include "ModelWriter.h"

#include <cstring>

namespace modelgen {

namespace {

// The fixed part of a record: size and tag 8, three vectors 36, five counts 20, material name 32.
// A field added in WriteBase must be added here too.
constexpr std::size_t kRecordBase = 96;
constexpr std::size_t kMeshBlockHeader = 16;
constexpr std::size_t kSkinBlockHeader = 28;
constexpr std::size_t kMatrixSize = 64;

// 42 becomes 44, while 44 stays 44.
std::size_t RoundUp4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

// Appends little-endian fields to a growing byte image.
class Out {
public:
    explicit Out(std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    std::size_t Size() const { return m_bytes.size(); }
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void U16(std::uint16_t v) {
        U8(std::uint8_t(v));
        U8(std::uint8_t(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(std::uint16_t(v));
        U16(std::uint16_t(v >> 16));
    }
    // Takes 64 bits so that sizes and offsets can be passed directly; the low 32 bits are stored.
    void I32(std::int64_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Vec(const Vector3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Mat(const Matrix& m) {
        for (float e : m.m) F32(e);
    }
    // A NUL-padded name in a field of width bytes (cut to width - 1 characters).
    void Name(const std::string& name, std::size_t width) {
        // At least one NUL always remains: a 16-character name in a field of 16 keeps 15.
        const std::size_t n = name.size() < width ? name.size() : width - 1;
        for (std::size_t i = 0; i < width; ++i) U8(i < n ? std::uint8_t(name[i]) : 0);
    }
    void PadTo(std::size_t size) {
        while (m_bytes.size() < size) U8(0);
    }

private:
    std::vector<std::uint8_t>& m_bytes;
};

// Bytes of the arrays as WriteBase emits them. One coloured, textured quad without normals takes
// 48 + 16 + 32 + 12 = 108.
std::size_t ArraysSize(const Part& p) {
    return 12 * p.positions.size() + 4 * p.colors.size() + 12 * p.normals.size() + 8 * p.texcoords.size() +
           2 * p.indices.size();
}

std::uint32_t TagOf(const Part& p) {
    // The combined case must come first, or a part with both would get the mesh tag alone. The
    // conditions mirror those in WriteModel, so the tag agrees with the blocks that follow.
    if (!p.meshAnims.empty() && p.hasSkin) return kTagBoth;
    if (!p.meshAnims.empty()) return kTagMeshAnim;
    if (p.hasSkin) return kTagSkin;
    return 0;
}

std::size_t FramesSize(const std::vector<AnimEntry>& entries) {
    std::size_t n = 0;
    // Counts matrices, not frameCount: a skin animation holds one matrix per bone and frame, so 10
    // frames of 2 bones take 20 * 64 = 1280 bytes.
    for (const AnimEntry& e : entries) n += kMatrixSize * e.frames.size();
    return n;
}

// The entry table at the current position, its frame data following from frames on.
void WriteEntries(Out& out, const std::vector<AnimEntry>& entries, std::size_t frames) {
    // An entry is 4 + 16 + 4 + 4 + 4 = 32 bytes, which field::kEntrySize has to match. The offset
    // advances by each entry's matrices: if the first holds 2 and starts at 1000, the second
    // starts at 1128. The loop below must keep this order.
    for (const AnimEntry& e : entries) {
        out.U32(0);
        out.Name(e.name, 16);
        out.I32(e.frameCount);
        out.U32(0);
        out.I32(frames);
        frames += kMatrixSize * e.frames.size();
    }
    for (const AnimEntry& e : entries) {
        for (const Matrix& m : e.frames) out.Mat(m);
    }
}

void WriteBase(Out& out, const Part& p, PartLayout& layout) {
    const std::size_t arrays = ArraysSize(p);
    // The stored size includes the padding. An odd number of indices leaves the arrays 2 bytes
    // short of a multiple of four, and padBase decides whether that gap is filled.
    layout.baseSize = kRecordBase + (p.padBase ? RoundUp4(arrays) : arrays);
    out.I32(layout.baseSize);
    out.U32(TagOf(p));
    out.Vec(p.translation);
    out.Vec(p.rotation);
    out.Vec(p.scale);
    out.I32(p.positions.size());
    out.I32(p.colors.size());
    out.I32(p.normals.size());
    out.I32(p.texcoords.size());
    out.I32(p.indices.size());
    out.Name(p.material, 32);
    for (const Vector3& v : p.positions) out.Vec(v);
    for (const Color& c : p.colors) out.U32(c.ToWord());
    for (const Vector3& v : p.normals) out.Vec(v);
    for (const Vector2& t : p.texcoords) {
        out.F32(t.x);
        out.F32(t.y);
    }
    layout.indices = out.Size();
    for (std::uint16_t i : p.indices) out.U16(i);
    // Adds nothing when padBase is off, since the arrays then end exactly here.
    out.PadTo(layout.record + layout.baseSize);
}

void WriteMeshBlock(Out& out, const Part& p, PartLayout& layout) {
    const std::size_t b = layout.meshBlock = out.Size();
    const std::size_t entries = b + kMeshBlockHeader;
    const std::size_t frames = entries + field::kEntrySize * p.meshAnims.size();
    // The block's own length, header included: the end of the frame data less the block's start.
    out.I32(frames + FramesSize(p.meshAnims) - b);
    out.I32(p.meshAnims.size());
    out.U32(0);
    out.I32(entries);
    layout.meshEntries = entries;
    WriteEntries(out, p.meshAnims, frames);
}

void WriteSkinBlock(Out& out, const Part& p, PartLayout& layout) {
    const Skin& s = p.skin;
    const std::size_t b = layout.skinBlock = out.Size();
    // The header stores all four offsets, so they are worked out up front. For 16 vertices the
    // indices take 16 * 8 = 128 bytes and the weights 16 * 16 = 256, which puts the weights at b +
    // 156 and the bone table at b + 412.
    layout.boneIndices = b + kSkinBlockHeader;
    layout.weights = layout.boneIndices + 8 * s.boneIndices.size();
    layout.boneTable = layout.weights + 16 * s.weights.size();
    layout.skinEntries = layout.boneTable + field::kBoneSize * s.bones.size();
    const std::size_t frames = layout.skinEntries + field::kEntrySize * s.anims.size();
    out.I32(frames + FramesSize(s.anims) - b);
    out.I32(s.anims.size());
    out.I32(s.bones.size());
    out.I32(layout.boneIndices);
    out.I32(layout.weights);
    out.I32(layout.boneTable);
    out.I32(layout.skinEntries);
    for (const auto& four : s.boneIndices) {
        for (std::uint16_t i : four) out.U16(i);
    }
    for (const auto& four : s.weights) {
        for (float w : four) out.F32(w);
    }
    // A bone is a 16-byte name and a 64-byte matrix; field::kBoneSize has to equal that sum of 80
    // for the entry table to land at its offset.
    for (const Bone& bone : s.bones) {
        out.Name(bone.name, 16);
        out.Mat(bone.bind);
    }
    WriteEntries(out, s.anims, frames);
}

}  // namespace

ModelImage WriteModel(const std::vector<Part>& parts) {
    ModelImage image;
    Out out(image.bytes);
    out.I32(8);
    out.I32(parts.size());
    for (const Part& p : parts) {
        PartLayout layout;
        // Taken before WriteBase, which pads relative to this position.
        layout.record = out.Size();
        WriteBase(out, p, layout);
        if (!p.meshAnims.empty()) WriteMeshBlock(out, p, layout);
        if (p.hasSkin) WriteSkinBlock(out, p, layout);
        image.parts.push_back(layout);
    }
    return image;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    // at() throws std::out_of_range when the field runs past the end, so a patch never grows the
    // image.
    for (int i = 0; i < 4; ++i) bytes.at(at + std::size_t(i)) = std::uint8_t(value >> (8 * i));
}

void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    PutU32(bytes, at, static_cast<std::uint32_t>(value));
}

void PutF32(std::vector<std::uint8_t>& bytes, std::size_t at, float value) {
    std::uint32_t bits;
    // Copies the bit pattern instead of converting the value: 1.0f is stored as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(bytes, at, bits);
}

}  // namespace modelgen

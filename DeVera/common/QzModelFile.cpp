/*
 * Opens a binary model file held in memory and hands out its parts as vectors, matrices and
 * animation entries. Open runs a Checker over the whole buffer once, which follows the chain of
 * records and fills m_parts with counts and byte offsets that have been tested against the file
 * size. The Read methods then decode straight from m_bytes at those offsets, mostly without
 * testing them again, so a record must be used with the file it came from and while that file
 * stays open. If a check fails, Open drops both the parts and the bytes and leaves the reason in
 * m_error. All offsets are counted from the start of the file, those inside animation blocks too.
 */
#include "QzModelFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "QzMesh.h"

namespace QZW {

namespace {

// The checker limits a skin by the first constant and CQzMesh::AddBone limits a skeleton by the
// second, so the two have to change together.
static_assert(CQzModelFile::kMaxBones == CQzMesh::kMaxBones, "a skin never exceeds the draw's bones");

// Sizes in bytes of the fixed parts of the format. A record base of 96 is size and tag (8), nine
// transform floats (36), five counts (20) and the material name (32). The skin header of 28 is a
// size, two counts and four table offsets, and a bone of 80 is a 16-byte name followed by a
// 64-byte matrix.
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kRecordBase = 96;
constexpr std::size_t kMeshBlockHeader = 16;
constexpr std::size_t kSkinBlockHeader = 28;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kBoneSize = 80;
constexpr std::size_t kMatrixSize = 64;
constexpr std::size_t kMaterialNameSize = 32;
constexpr std::size_t kEntryNameSize = 16;
constexpr std::size_t kBoneNameSize = 16;

// Little-endian reads at byte offsets; callers have checked the range.
std::uint16_t U16(const std::uint8_t* p, std::size_t at) {
    // Built from single bytes, so neither the alignment of the offset nor the byte order of the
    // host matters: bytes 34 12 (hex) give 0x1234.
    return static_cast<std::uint16_t>(p[at] | p[at + 1] << 8);
}

std::uint32_t U32(const std::uint8_t* p, std::size_t at) {
    return std::uint32_t(U16(p, at)) | std::uint32_t(U16(p, at + 2)) << 16;
}

std::int32_t I32(const std::uint8_t* p, std::size_t at) { return static_cast<std::int32_t>(U32(p, at)); }

float F32(const std::uint8_t* p, std::size_t at) {
    const std::uint32_t bits = U32(p, at);
    float f;
    // The bits are copied, not read through a float pointer, which would break the aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

Vector3 Vec3(const std::uint8_t* p, std::size_t at) {
    return Vector3(F32(p, at), F32(p, at + 4), F32(p, at + 8));
}

Matrix Mat(const std::uint8_t* p, std::size_t at) {
    Matrix m;
    for (std::size_t i = 0; i < 16; ++i) m.m[i] = F32(p, at + 4 * i);
    return m;
}

// A NUL-terminated name in a field of width bytes; a full field without NUL is taken whole.
std::string Name(const std::uint8_t* p, std::size_t at, std::size_t width) {
    const char* s = reinterpret_cast<const char*>(p + at);
    return std::string(s, strnlen(s, width));
}

// Walks a file, checking each field against its size before it is used.
class Checker {
public:
    // Keeps references to the caller's vector and string. Parts stored before a failure stay in
    // the vector, and the caller has to clear them.
    Checker(const std::uint8_t* data, std::size_t size, std::vector<ModelPartRecord>& parts,
            std::string& error)
        : m_p(data), m_size(size), m_parts(parts), m_error(error) {}

    // The header holds the offset of the first record and the record count; from there each record
    // yields the start of the next. A count of zero or less is a valid file without parts, and its
    // first offset is not looked at.
    bool Run() {
        if (m_size < kHeaderSize) return Fail("the file has %zu bytes, fewer than its 8-byte header", m_size);
        const std::int32_t count = I32(m_p, 4);
        if (count <= 0) return true;
        // Held as a signed 64-bit value so that a negative offset reaches Has unchanged and is
        // rejected there.
        std::int64_t at = I32(m_p, 0);
        for (std::int32_t k = 0; k < count; ++k) {
            m_record = k;
            ModelPartRecord part;
            std::size_t next = 0;
            if (!Record(at, part, next)) return false;
            // Stored after the whole record has passed, so a part in the vector has no unchecked
            // offsets.
            m_parts.push_back(part);
            at = static_cast<std::int64_t>(next);
        }
        return true;
    }

private:
    // Returns false in every case, so a check can end with "return Fail(...)". The format
    // attribute names arguments 2 and 3 because the hidden this pointer counts as the first. Text
    // beyond 255 characters is cut off.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        char prefix[64];
        if (m_record >= 0) {
            std::snprintf(prefix, sizeof prefix, "model record %d: ", m_record);
        } else {
            std::snprintf(prefix, sizeof prefix, "model file: ");
        }
        m_error = std::string(prefix) + text;
        return false;
    }

    // Whether length bytes from at lie inside the file (both taken as signed 64-bit values).
    bool Has(std::int64_t at, std::int64_t length) const {
        const auto size = static_cast<std::int64_t>(m_size);
        // Compares with the space left and does not add at and length, so nothing can overflow.
        // With 100 bytes, 8 bytes from offset 96 fail because 8 > 4, while a length of 0 at offset
        // 100 passes.
        return at >= 0 && length >= 0 && at <= size && length <= size - at;
    }

    // Rejects NaN and both infinities. The caller must have shown that the floats lie inside the
    // file.
    bool Finite(std::size_t at, std::size_t floats) const {
        for (std::size_t i = 0; i < floats; ++i) {
            if (!std::isfinite(F32(m_p, at + 4 * i))) return false;
        }
        return true;
    }

    // Whether the bone matrices made from m (its inverse times a pose) stay finite.
    static bool Invertible(const Matrix& m) {
        // Zero is ruled out before the inverse is taken. A tiny determinant passes this test but
        // can still give infinite elements, hence the look at each element afterwards.
        if (m.Determinant() == 0.0f) return false;
        Matrix inverse;
        m.Inverse(inverse);
        return std::all_of(std::begin(inverse.m), std::end(inverse.m),
                           [](float e) { return std::isfinite(e); });
    }

    bool Count(std::size_t at, const char* what, int& value) {
        value = I32(m_p, at);
        if (value < 0) return Fail("negative %s count %d", what, value);
        return true;
    }

    // Checks one record and sets next to the byte after it, including its animation blocks. The
    // fixed base must be inside the file before any field is read, and Arrays must pass before
    // baseSize is used to find the blocks.
    bool Record(std::int64_t r, ModelPartRecord& part, std::size_t& next) {
        if (!Has(r, kRecordBase)) {
            return Fail("the record at offset %lld runs past the end of the file (%zu bytes)",
                        static_cast<long long>(r), m_size);
        }
        const auto at = static_cast<std::size_t>(r);
        part.offset = at;
        const std::int32_t baseSize = I32(m_p, at);
        part.tag = U32(m_p, at + 4);
        // Nine floats cover translation, rotation and scale, from byte 8 up to the first count at
        // byte 44.
        if (!Finite(at + 8, 9)) return Fail("the transform is not finite");
        part.translation = Vec3(m_p, at + 8);
        part.rotation = Vec3(m_p, at + 20);
        part.scale = Vec3(m_p, at + 32);
        if (!Count(at + 44, "vertex", part.vertexCount) || !Count(at + 48, "colour", part.colorCount) ||
            !Count(at + 52, "normal", part.normalCount) ||
            !Count(at + 56, "texture-coordinate", part.texcoordCount) ||
            !Count(at + 60, "index", part.indexCount)) {
            return false;
        }
        part.materialName = Name(m_p, at + 64, kMaterialNameSize);
        if (!Arrays(part, baseSize)) return false;
        // The blocks follow the base part directly, the mesh-animation block before the skin block
        // when the tag asks for both. For a record at 8 with base size 176 and a mesh block of 48
        // bytes, the mesh block starts at 184 and the skin block at 232.
        std::int64_t end = r + baseSize;
        const bool meshAnim =
            part.tag == ModelPartRecord::kTagMeshAnim || part.tag == ModelPartRecord::kTagBoth;
        const bool skin = part.tag == ModelPartRecord::kTagSkin || part.tag == ModelPartRecord::kTagBoth;
        if (meshAnim) {
            if (!MeshAnimBlock(end, part)) return false;
            // Set after the block has passed; the entry and bone readers use this flag to decide
            // whether the block's offsets may be used.
            part.hasMeshAnim = true;
            end += static_cast<std::int64_t>(part.meshAnim.size);
        }
        if (skin) {
            if (!SkinBlock(end, part)) return false;
            part.hasSkin = true;
            end += static_cast<std::int64_t>(part.skin.size);
        }
        // Lies at least 96 bytes past the record's start, since Arrays rejects a smaller base size
        // and block sizes are at least their headers. The walk therefore moves forward with each
        // record and cannot loop.
        next = static_cast<std::size_t>(end);
        return true;
    }

    // Zero means that the optional array is absent; otherwise it needs one element per vertex.
    bool SameCount(int count, int vertexCount, const char* what) {
        if (count != 0 && count != vertexCount) {
            return Fail("%s count %d differs from the vertex count %d", what, count, vertexCount);
        }
        return true;
    }

    // Proves that the arrays fit in the base size and the base size in the file, then stores their
    // offsets and tests their contents. The order matters: the loops below read at offsets that
    // are proven by the two size tests.
    bool Arrays(ModelPartRecord& part, std::int32_t baseSize) {
        const int vc = part.vertexCount;
        if (!SameCount(part.colorCount, vc, "colour") || !SameCount(part.normalCount, vc, "normal") ||
            !SameCount(part.texcoordCount, vc, "texture-coordinate")) {
            return false;
        }
        if (part.indexCount % 3 != 0)
            return Fail("index count %d is no whole number of triangles", part.indexCount);
        // Summed in 64 bits so that large counts cannot wrap to a small total. Three vertices with
        // colours and texture coordinates, no normals and three indices need 36 + 12 + 0 + 24 + 6
        // = 78 bytes, so the base size must be at least 174. A larger one is accepted and the
        // extra bytes are skipped.
        const std::int64_t arrays = 12 * std::int64_t(vc) + 4 * std::int64_t(part.colorCount) +
                                    12 * std::int64_t(part.normalCount) +
                                    8 * std::int64_t(part.texcoordCount) + 2 * std::int64_t(part.indexCount);
        if (baseSize < static_cast<std::int64_t>(kRecordBase) + arrays) {
            return Fail("base size %d is smaller than the record's arrays (%lld bytes)", baseSize,
                        static_cast<long long>(kRecordBase + arrays));
        }
        if (!Has(static_cast<std::int64_t>(part.offset), baseSize)) {
            return Fail("base size %d runs past the end of the file (%zu bytes)", baseSize, m_size);
        }
        // The arrays lie end to end in a fixed order. In the example of 78 bytes, positions start
        // at +96, colours at +132, texture coordinates at +144 and indices at +168.
        std::size_t at = part.offset + kRecordBase;
        part.positions = at;
        at += 12 * std::size_t(vc);
        part.colors = at;
        // Normals sit between colours and texture coordinates. They are stepped over here: no
        // offset is kept for them and their values are not tested.
        at += 4 * std::size_t(part.colorCount) + 12 * std::size_t(part.normalCount);
        part.texcoords = at;
        at += 8 * std::size_t(part.texcoordCount);
        part.indices = at;
        if (!Finite(part.positions, 3 * std::size_t(vc))) return Fail("a vertex position is not finite");
        if (!Finite(part.texcoords, 2 * std::size_t(part.texcoordCount))) {
            return Fail("a texture coordinate is not finite");
        }
        for (int i = 0; i < part.indexCount; ++i) {
            const int index = U16(m_p, part.indices + 2 * std::size_t(i));
            // Keeps every triangle within the position array. A part without vertices can have no
            // indices.
            if (index >= vc) return Fail("index %d is %d, beyond the %d vertices", i, index, vc);
        }
        return true;
    }

    // The block header at b: its size (at least header bytes and inside the file).
    bool BlockHeader(std::int64_t b, std::size_t header, const char* what, std::size_t& size) {
        // The header has to be inside the file before its first word, the block size, can be read;
        // the size is then tested against the file in turn.
        if (!Has(b, static_cast<std::int64_t>(header))) {
            return Fail("the %s block at offset %lld runs past the end of the file (%zu bytes)", what,
                        static_cast<long long>(b), m_size);
        }
        const std::int32_t blockSize = I32(m_p, static_cast<std::size_t>(b));
        // The cast keeps the comparison signed. Against an unsigned header size, a negative block
        // size would turn into a huge number and pass.
        if (blockSize < static_cast<std::int32_t>(header) || !Has(b, blockSize)) {
            return Fail("the %s block's size %d does not fit between %zu bytes and the end of the file", what,
                        blockSize, header);
        }
        size = static_cast<std::size_t>(blockSize);
        return true;
    }

    // A table offset at field at, and count items of item bytes there inside the file.
    bool Table(std::size_t at, int count, std::int64_t item, const char* what, std::size_t& table) {
        const std::int32_t offset = I32(m_p, at);
        // The product is 64-bit because item is. The table may lie anywhere in the file, not just
        // inside its block, and an empty table still needs an offset between 0 and the file size.
        if (!Has(offset, count * item)) {
            return Fail("the %s at offset %d (%d x %lld bytes) lies outside the file (%zu bytes)", what,
                        offset, count, static_cast<long long>(item), m_size);
        }
        table = static_cast<std::size_t>(offset);
        return true;
    }

    // count entries at table, each with frame data of framesPerStep x frame count matrices.
    bool Entries(std::size_t table, int count, int framesPerStep, const char* what) {
        for (int i = 0; i < count; ++i) {
            const std::size_t e = table + kEntrySize * std::size_t(i);
            const std::int32_t frames = I32(m_p, e + 20);
            if (frames < 1) return Fail("%s entry %d has %d frames", what, i, frames);
            const std::int64_t matrices = std::int64_t(frames) * framesPerStep;
            const std::int32_t data = I32(m_p, e + 28);
            if (!Has(data, matrices * static_cast<std::int64_t>(kMatrixSize))) {
                return Fail("%s entry %d: %lld frame matrices at offset %d lie outside the file (%zu bytes)",
                            what, i, static_cast<long long>(matrices), data, m_size);
            }
            if (!Finite(static_cast<std::size_t>(data), 16 * static_cast<std::size_t>(matrices))) {
                return Fail("%s entry %d: a frame matrix is not finite", what, i);
            }
        }
        return true;
    }

    bool MeshAnimBlock(std::int64_t b, ModelPartRecord& part) {
        ModelMeshAnimBlock& block = part.meshAnim;
        if (!BlockHeader(b, kMeshBlockHeader, "mesh-animation", block.size)) return false;
        block.offset = static_cast<std::size_t>(b);
        if (!Count(block.offset + 4, "mesh-animation entry", block.entryCount)) return false;
        // The table offset is the word at +12; the word at +8 is not read.
        if (!Table(block.offset + 12, block.entryCount, kEntrySize, "mesh-animation table", block.entries)) {
            return false;
        }
        return Entries(block.entries, block.entryCount, 1, "mesh-animation");
    }

    bool SkinBlock(std::int64_t b, ModelPartRecord& part) {
        ModelSkinBlock& block = part.skin;
        if (!BlockHeader(b, kSkinBlockHeader, "skin", block.size)) return false;
        block.offset = static_cast<std::size_t>(b);
        if (!Count(block.offset + 4, "skin-animation entry", block.animCount) ||
            !Count(block.offset + 8, "bone", block.boneCount)) {
            return false;
        }
        // Tested before the bone table is walked, and it also bounds the matrices per frame passed
        // to Entries.
        if (block.boneCount > CQzModelFile::kMaxBones) {
            return Fail("%d bones, more than the %d a skin may have", block.boneCount,
                        CQzModelFile::kMaxBones);
        }
        const int vc = part.vertexCount;
        // Each vertex has four 16-bit bone indices (8 bytes) and four float weights (16 bytes), so
        // both arrays are sized by the record's vertex count and have no count of their own.
        if (!Table(block.offset + 12, vc, 8, "bone-index array", block.boneIndices) ||
            !Table(block.offset + 16, vc, 16, "bone-weight array", block.weights) ||
            !Table(block.offset + 20, block.boneCount, kBoneSize, "bone table", block.boneTable) ||
            !Table(block.offset + 24, block.animCount, kEntrySize, "skin-animation table", block.entries)) {
            return false;
        }
        for (int i = 0; i < 4 * vc; ++i) {
            const int bone = U16(m_p, block.boneIndices + 2 * std::size_t(i));
            // Four entries per vertex, so entry 9 belongs to vertex 2. A skin with vertices but no
            // bones fails at the first entry. Indices are tested even where the weight is zero.
            if (bone >= block.boneCount) {
                return Fail("vertex %d names bone %d of %d", i / 4, bone, block.boneCount);
            }
        }
        if (!Finite(block.weights, 4 * std::size_t(vc))) return Fail("a bone weight is not finite");
        for (int bone = 0; bone < block.boneCount; ++bone) {
            // The bind matrix comes after the 16-byte bone name.
            const std::size_t bind = block.boneTable + kBoneSize * std::size_t(bone) + kBoneNameSize;
            if (!Finite(bind, 16)) return Fail("bone %d's bind matrix is not finite", bone);
            if (!Invertible(Mat(m_p, bind))) return Fail("bone %d's bind matrix has no inverse", bone);
        }
        return Entries(block.entries, block.animCount, block.boneCount, "skin-animation");
    }

    const std::uint8_t* m_p;
    std::size_t m_size;
    std::vector<ModelPartRecord>& m_parts;
    std::string& m_error;
    int m_record = -1;
};

}  // namespace

bool CQzModelFile::Open(ModelBytes bytes, std::size_t size) {
    m_parts.clear();
    m_error.clear();
    m_bytes = std::move(bytes);
    // A null buffer counts as empty whatever size the caller passes.
    m_size = m_bytes != nullptr ? size : 0;
    if (m_bytes == nullptr) {
        m_error = "model file: no data";
        return false;
    }
    if (!Checker(m_bytes.get(), m_size, m_parts, m_error).Run()) {
        // Records that passed before the failing one are dropped too, so a file opens completely
        // or not at all.
        m_parts.clear();
        m_bytes.reset();
        m_size = 0;
        return false;
    }
    return true;
}

// Relies on the offsets and counts proven by Open and makes no range test of its own; the same
// holds for the colour, texture-coordinate and index readers. An empty array gives an empty
// vector.
std::vector<Vector3> CQzModelFile::ReadPositions(const ModelPartRecord& part) const {
    std::vector<Vector3> out;
    out.reserve(static_cast<std::size_t>(part.vertexCount));
    for (int i = 0; i < part.vertexCount; ++i)
        out.push_back(Vec3(m_bytes.get(), part.positions + 12 * std::size_t(i)));
    return out;
}

std::vector<Color> CQzModelFile::ReadColors(const ModelPartRecord& part) const {
    std::vector<Color> out;
    out.reserve(static_cast<std::size_t>(part.colorCount));
    for (int i = 0; i < part.colorCount; ++i) {
        out.push_back(Color::FromWord(U32(m_bytes.get(), part.colors + 4 * std::size_t(i))));
    }
    return out;
}

std::vector<Vector2> CQzModelFile::ReadTexcoords(const ModelPartRecord& part) const {
    std::vector<Vector2> out;
    out.reserve(static_cast<std::size_t>(part.texcoordCount));
    for (int i = 0; i < part.texcoordCount; ++i) {
        const std::size_t at = part.texcoords + 8 * std::size_t(i);
        out.emplace_back(F32(m_bytes.get(), at), F32(m_bytes.get(), at + 4));
    }
    return out;
}

std::vector<std::uint16_t> CQzModelFile::ReadIndices(const ModelPartRecord& part) const {
    std::vector<std::uint16_t> out;
    out.reserve(static_cast<std::size_t>(part.indexCount));
    for (int i = 0; i < part.indexCount; ++i)
        out.push_back(U16(m_bytes.get(), part.indices + 2 * std::size_t(i)));
    return out;
}

// An index outside 0..count-1 gives a default entry. The frames value is a file offset that can be
// passed on to ReadFrame.
ModelAnimEntry CQzModelFile::ReadEntry(std::size_t table, int count, int index) const {
    ModelAnimEntry entry;
    if (m_bytes == nullptr || index < 0 || index >= count) return entry;
    const std::size_t at = table + kEntrySize * std::size_t(index);
    entry.name = Name(m_bytes.get(), at + 4, kEntryNameSize);
    entry.frameCount = I32(m_bytes.get(), at + 20);
    entry.frames = static_cast<std::size_t>(I32(m_bytes.get(), at + 28));
    return entry;
}

// Searches in table order, so the first of several entries with the same name wins. When none
// matches, entry is left unchanged. Stored names have at most 16 characters, so a longer name
// finds nothing.
bool CQzModelFile::FindEntry(std::size_t table, int count, const std::string& name,
                             ModelAnimEntry& entry) const {
    for (int i = 0; i < count; ++i) {
        ModelAnimEntry e = ReadEntry(table, count, i);
        if (e.name == name) {
            entry = std::move(e);
            return true;
        }
    }
    return false;
}

ModelAnimEntry CQzModelFile::ReadMeshAnimEntry(const ModelPartRecord& part, int index) const {
    if (!part.hasMeshAnim) return ModelAnimEntry();
    return ReadEntry(part.meshAnim.entries, part.meshAnim.entryCount, index);
}

ModelAnimEntry CQzModelFile::ReadSkinAnimEntry(const ModelPartRecord& part, int index) const {
    if (!part.hasSkin) return ModelAnimEntry();
    return ReadEntry(part.skin.entries, part.skin.animCount, index);
}

bool CQzModelFile::FindMeshAnim(const ModelPartRecord& part, const std::string& name,
                                ModelAnimEntry& entry) const {
    return part.hasMeshAnim && FindEntry(part.meshAnim.entries, part.meshAnim.entryCount, name, entry);
}

bool CQzModelFile::FindSkinAnim(const ModelPartRecord& part, const std::string& name,
                                ModelAnimEntry& entry) const {
    return part.hasSkin && FindEntry(part.skin.entries, part.skin.animCount, name, entry);
}

// The index counts matrices, not time steps: for a skin entry, frameCount times the bone count of
// them are stored. It is tested against the end of the file and not against the entry, so the
// caller has to keep to the entry's own range.
Matrix CQzModelFile::ReadFrame(const ModelAnimEntry& entry, int index) const {
    const std::size_t at = entry.frames + kMatrixSize * static_cast<std::size_t>(index);
    // The test at > m_size has to come before the subtraction, which is unsigned and would wrap. A
    // failed test gives a default-constructed matrix.
    if (m_bytes == nullptr || index < 0 || at > m_size || kMatrixSize > m_size - at) return Matrix();
    return Mat(m_bytes.get(), at);
}

// A part without a skin or a bone number out of range gives an empty name; ReadBoneBind answers
// the same cases with a default matrix.
std::string CQzModelFile::ReadBoneName(const ModelPartRecord& part, int bone) const {
    if (!part.hasSkin || bone < 0 || bone >= part.skin.boneCount) return std::string();
    return Name(m_bytes.get(), part.skin.boneTable + kBoneSize * std::size_t(bone), kBoneNameSize);
}

Matrix CQzModelFile::ReadBoneBind(const ModelPartRecord& part, int bone) const {
    if (!part.hasSkin || bone < 0 || bone >= part.skin.boneCount) return Matrix();
    return Mat(m_bytes.get(), part.skin.boneTable + kBoneSize * std::size_t(bone) + kBoneNameSize);
}

// Four indices per vertex in vertex order, parallel to the result of ReadBoneWeights and in the
// layout that CQzMesh::AddSkinAnim takes. Empty when the part has no skin.
std::vector<std::uint16_t> CQzModelFile::ReadBoneIndices(const ModelPartRecord& part) const {
    std::vector<std::uint16_t> out;
    if (!part.hasSkin) return out;
    const std::size_t n = 4 * static_cast<std::size_t>(part.vertexCount);
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(U16(m_bytes.get(), part.skin.boneIndices + 2 * i));
    return out;
}

std::vector<float> CQzModelFile::ReadBoneWeights(const ModelPartRecord& part) const {
    std::vector<float> out;
    if (!part.hasSkin) return out;
    const std::size_t n = 4 * static_cast<std::size_t>(part.vertexCount);
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(F32(m_bytes.get(), part.skin.weights + 4 * i));
    return out;
}

// These steps do not commute, so their order is part of the result. With a scale of 2 and a shift
// of 10, a coordinate of 1 becomes 12 or 22 depending on which acts first.
Matrix ModelPartTransform(const Vector3& translation, const Vector3& rotation, const Vector3& scale) {
    Matrix m;
    m.TransrateMatrix(translation.x, translation.y, translation.z);
    m.RotateMatrixZ(rotation.z);
    m.RotateMatrixY(rotation.y);
    m.RotateMatrixX(rotation.x);
    m.ScaleMatrix(scale.x, scale.y, scale.z);
    return m;
}

}  // namespace QZW

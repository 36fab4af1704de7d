// A mesh-model file, checked whole when it is opened and read in place afterwards. The file's
// offsets stay offsets: each is checked against the file size at Open and resolved when the data
// is read, so the bytes are never written to. A file with any count, size, index or offset that
// does not fit its bytes is refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "Matrix.h"
#include "Vector2.h"
#include "Vector3.h"

namespace QZW {

// The file's bytes with whatever releases them.
using ModelBytes = std::shared_ptr<const std::uint8_t>;

// One entry of an animation table; frames is the file offset of its first matrix.
struct ModelAnimEntry {
    std::string name;
    int frameCount = 0;
    std::size_t frames = 0;
};

struct ModelMeshAnimBlock {
    std::size_t offset = 0;
    std::size_t size = 0;
    int entryCount = 0;
    std::size_t entries = 0;
};

struct ModelSkinBlock {
    std::size_t offset = 0;
    std::size_t size = 0;
    int animCount = 0;
    int boneCount = 0;
    std::size_t boneIndices = 0;
    std::size_t weights = 0;
    std::size_t boneTable = 0;
    std::size_t entries = 0;
};

// A part record and where its arrays and blocks lie (file offsets).
struct ModelPartRecord {
    static constexpr std::uint32_t kTagMeshAnim = 0x4D45414D;
    static constexpr std::uint32_t kTagSkin = 0x534B494E;
    static constexpr std::uint32_t kTagBoth = 0x4D45534B;

    std::size_t offset = 0;
    std::uint32_t tag = 0;
    Vector3 translation;
    Vector3 rotation;  // degrees
    Vector3 scale;
    int vertexCount = 0;
    int colorCount = 0;
    int normalCount = 0;
    int texcoordCount = 0;
    int indexCount = 0;
    std::string materialName;
    std::size_t positions = 0;
    std::size_t colors = 0;
    std::size_t texcoords = 0;
    std::size_t indices = 0;
    bool hasMeshAnim = false;
    ModelMeshAnimBlock meshAnim;
    bool hasSkin = false;
    ModelSkinBlock skin;
};

class CQzModelFile {
public:
    // A skin block holds at most this many bones (the skinned draw's matrix array).
    static constexpr int kMaxBones = 16;

    // Checks every record and block against size bytes; false, keeping no parts, with GetError
    // naming the record and the field that does not fit.
    bool Open(ModelBytes bytes, std::size_t size);
    const std::string& GetError() const { return m_error; }
    const std::vector<ModelPartRecord>& GetParts() const { return m_parts; }
    std::size_t GetSize() const { return m_size; }

    std::vector<Vector3> ReadPositions(const ModelPartRecord& part) const;
    std::vector<Color> ReadColors(const ModelPartRecord& part) const;
    std::vector<Vector2> ReadTexcoords(const ModelPartRecord& part) const;
    std::vector<std::uint16_t> ReadIndices(const ModelPartRecord& part) const;

    ModelAnimEntry ReadMeshAnimEntry(const ModelPartRecord& part, int index) const;
    ModelAnimEntry ReadSkinAnimEntry(const ModelPartRecord& part, int index) const;
    // The first entry of the table with that name; false when there is none.
    bool FindMeshAnim(const ModelPartRecord& part, const std::string& name, ModelAnimEntry& entry) const;
    bool FindSkinAnim(const ModelPartRecord& part, const std::string& name, ModelAnimEntry& entry) const;
    // Matrix index of an entry's frame data (frame f of a mesh animation; f x bones + b of a skin
    // animation); identity outside the data.
    Matrix ReadFrame(const ModelAnimEntry& entry, int index) const;

    // Bone b of the skin block: name and bind matrix.
    std::string ReadBoneName(const ModelPartRecord& part, int bone) const;
    Matrix ReadBoneBind(const ModelPartRecord& part, int bone) const;
    // Four bone indices and four weights per vertex.
    std::vector<std::uint16_t> ReadBoneIndices(const ModelPartRecord& part) const;
    std::vector<float> ReadBoneWeights(const ModelPartRecord& part) const;

private:
    ModelAnimEntry ReadEntry(std::size_t table, int count, int index) const;
    bool FindEntry(std::size_t table, int count, const std::string& name, ModelAnimEntry& entry) const;

    ModelBytes m_bytes;
    std::size_t m_size = 0;
    std::vector<ModelPartRecord> m_parts;
    std::string m_error;
};

// The part transform S * Rx * Ry * Rz * T (angles in degrees) for row vectors.
Matrix ModelPartTransform(const Vector3& translation, const Vector3& rotation, const Vector3& scale);

}  // namespace QZW

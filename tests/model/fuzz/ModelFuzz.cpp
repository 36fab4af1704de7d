// Feeds arbitrary bytes to the mesh-model reader from an allocation of exactly their size. Every
// file it accepts is then read as a model load reads it: each part's arrays into a mesh, its bones
// and skin sets, and every frame matrix of every animation entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "QzMesh.h"
#include "QzModelFile.h"
#include "mox/DebugTrace.h"

namespace {

void Discard(void*, const char*, std::size_t) {}

float Touch(const QZW::Matrix& m) { return m.m[0] + m.m[15]; }

void ReadEntries(const QZW::CQzModelFile& file, const QZW::ModelPartRecord& part, bool skin, float& sum) {
    const int count = skin ? part.skin.animCount : part.meshAnim.entryCount;
    const int perFrame = skin ? part.skin.boneCount : 1;
    for (int i = 0; i < count; ++i) {
        const QZW::ModelAnimEntry e =
            skin ? file.ReadSkinAnimEntry(part, i) : file.ReadMeshAnimEntry(part, i);
        if (e.frameCount < 1) std::abort();
        for (int f = 0; f < e.frameCount * perFrame; ++f) sum += Touch(file.ReadFrame(e, f));
    }
}

void ReadPart(const QZW::CQzModelFile& file, const QZW::ModelPartRecord& part) {
    const auto positions = file.ReadPositions(part);
    const auto colors = file.ReadColors(part);
    const auto texcoords = file.ReadTexcoords(part);
    const auto indices = file.ReadIndices(part);
    QZW::CQzMesh mesh(part.vertexCount);
    mesh.SetMatrix(QZW::ModelPartTransform(part.translation, part.rotation, part.scale));
    mesh.SetGeometry(part.vertexCount, part.indexCount, positions.data(),
                     colors.empty() ? nullptr : colors.data(), texcoords.empty() ? nullptr : texcoords.data(),
                     nullptr, indices.empty() ? nullptr : indices.data());
    float sum = 0;
    if (part.hasMeshAnim) ReadEntries(file, part, false, sum);
    if (part.hasSkin) {
        for (int b = 0; b < part.skin.boneCount; ++b) {
            if (!mesh.AddBone(file.ReadBoneBind(part, b), file.ReadBoneName(part, b))) std::abort();
        }
        const auto boneIndices = file.ReadBoneIndices(part);
        const auto weights = file.ReadBoneWeights(part);
        for (int i = 0; i < part.skin.animCount; ++i) {
            mesh.AddSkinAnim(part.vertexCount, boneIndices.data(), weights.data(),
                             file.ReadSkinAnimEntry(part, i).name);
        }
        ReadEntries(file, part, true, sum);
    }
    volatile float keep = sum;
    (void)keep;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mox::SetDebugSink(&Discard, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto* copy = new std::uint8_t[size == 0 ? 1 : size];
    if (size != 0) std::memcpy(copy, data, size);
    QZW::CQzModelFile file;
    if (file.Open(QZW::ModelBytes(copy, [](const std::uint8_t* p) { delete[] p; }), size)) {
        for (const QZW::ModelPartRecord& part : file.GetParts()) ReadPart(file, part);
    }
    return 0;
}

// Feeds arbitrary bytes to the mesh-model reader from an allocation of exactly their size. Every
// file it accepts is then read whole (each part's arrays into a mesh, its bones and skin sets,
// every frame matrix of every animation entry) and loaded as a model: ground queries at every
// vertex and between them, and every animation played through. No answer may be a height that is
// not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "IQzModelMaterialSource.h"
#include "QzMaterial.h"
#include "QzMesh.h"
#include "QzModelFile.h"
#include "SqMeshModel.h"
#include "mox/DebugTrace.h"

namespace {

void Discard(void*, const char*, std::size_t) {}

float Touch(const QZW::Matrix& m) { return m.m[0] + m.m[15]; }

// Adds something from every frame matrix of a part's skin or mesh animations to sum. A skin entry
// holds one matrix per bone per frame, a mesh entry one per frame, so 4 frames of 3 bones are read
// as indices 0 to 11.
void ReadEntries(const QZW::CQzModelFile& file, const QZW::ModelPartRecord& part, bool skin, float& sum) {
    const int count = skin ? part.skin.animCount : part.meshAnim.entryCount;
    const int perFrame = skin ? part.skin.boneCount : 1;
    for (int i = 0; i < count; ++i) {
        const QZW::ModelAnimEntry e =
            skin ? file.ReadSkinAnimEntry(part, i) : file.ReadMeshAnimEntry(part, i);
        // Open must not accept a file with an entry that has no frames; the abort makes the fuzzer
        // record the input as a crash.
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
    // Colours, texture coordinates and indices may come back empty and are then passed as null,
    // which tells the mesh that the part has none.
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
    // The volatile store makes the sum observable, so an optimising compiler cannot drop the
    // additions that use the matrices.
    volatile float keep = sum;
    (void)keep;
}

// Every material name but those starting with 'x' (so some records are skipped).
class AnyMaterial : public QZW::IQzModelMaterialSource {
public:
    std::unique_ptr<QZW::CQzMaterial> CreateMaterial(const std::string& name, bool, bool) override {
        if (!name.empty() && name[0] == 'x') return nullptr;
        auto material = std::make_unique<QZW::CQzMaterial>();
        material->name = name;
        return material;
    }
    bool UpdateAsync(QZW::CQzMaterial&) override { return true; }
};

void Finite(const QZW::SqHitMeshInfo& info) {
    if (!std::isfinite(info.GroundHight) || !std::isfinite(info.TopHight)) std::abort();
}

void Query(const QZW::CSqMeshModel& model, const QZW::Vector3& p) {
    if (!std::isfinite(model.GetGroundHight(p))) std::abort();
    Finite(model.GetGroundInfo(p));
    Finite(model.GetGroundInfoXY(p));
}

void QueryAll(const QZW::CSqMeshModel& model) {
    for (const auto& part : model.GetParts()) {
        const QZW::MeshGeometry& set = part->mesh->GetGeometry(0);
        // Starts as a default Vector3, so the first midpoint lies between that and the first
        // vertex. Later ones lie between neighbours in the vertex array, which need not share a
        // triangle.
        QZW::Vector3 previous;
        for (const QZW::Vector3& v : set.positions) {
            const QZW::Vector3 p = v.Transform(part->mesh->GetMatrix());
            Query(model, p);
            Query(model, QZW::Vector3(previous).Add(p).Scale(0.5f));
            previous = p;
        }
    }
}

// Loads the same bytes again as a whole model, from a separate copy because file owns the first
// one. The already opened file then supplies the animation names to play.
void LoadModel(const QZW::CQzModelFile& file, const std::uint8_t* data, std::size_t size) {
    auto* copy = new std::uint8_t[size];
    std::memcpy(copy, data, size);
    // Declared before the model, which is given its address, so that it is destroyed after the
    // model.
    AnyMaterial materials;
    QZW::CSqMeshModel model;
    model.SetMaterialSource(&materials);
    if (!model.LoadBinBytes(QZW::ModelBytes(copy, [](const std::uint8_t* p) { delete[] p; }), size, false,
                            true)) {
        std::abort();  // the same bytes opened above
    }
    QueryAll(model);
    for (const QZW::ModelPartRecord& part : file.GetParts()) {
        for (int i = 0; i < part.meshAnim.entryCount && part.hasMeshAnim; ++i) {
            model.PlayMeshAnim(file.ReadMeshAnimEntry(part, i).name);
            for (int u = 0; u < 3; ++u) model.Update(1.0f);
            // Jumps to frame 1,000,000,000, so the next update starts from a position far outside
            // a normal run.
            model.SetAnimFrame(1e9f);
            model.Update(1.0f);
        }
        for (int i = 0; i < part.skin.animCount && part.hasSkin; ++i) {
            model.PlaySkinAnim(file.ReadSkinAnimEntry(part, i).name);
            for (int u = 0; u < 3; ++u) model.Update(1.0f);
        }
    }
    // Asked again because the animations may have moved the parts since the first round.
    QueryAll(model);
}

}  // namespace

// libFuzzer calls this once before the first input; dropping the trace text keeps the runs from
// spending time on output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mox::SetDebugSink(&Discard, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input gets one byte instead of none, while Open is still told size 0. The copy is
    // skipped then, since data need not point to anything.
    auto* copy = new std::uint8_t[size == 0 ? 1 : size];
    if (size != 0) std::memcpy(copy, data, size);
    QZW::CQzModelFile file;
    if (file.Open(QZW::ModelBytes(copy, [](const std::uint8_t* p) { delete[] p; }), size)) {
        for (const QZW::ModelPartRecord& part : file.GetParts()) ReadPart(file, part);
        LoadModel(file, data, size);
    }
    return 0;
}

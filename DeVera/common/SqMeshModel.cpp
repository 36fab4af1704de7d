/*
 * Loads a binary model into parts, plays their animations and answers ground queries against their
 * meshes. The three load routes meet in ParseBytes, and ParseModelBin then makes one part per
 * record, holding its mesh, material and, when animated, the model file. Update steps the mesh
 * animation, which moves whole parts, and the skin animation, which poses bones; both read their
 * frames from the kept file. Parts are shared, so a material handed out by ShareMaterial outlives
 * ReleaseResource. The material source must be set before loading, since a record without a
 * material gives no part.
 */
#include "SqMeshModel.h"

#include <algorithm>
#include <set>

#include "IQzFileManager.h"
#include "QzMemoryManager.h"
#include "graphics/IQzGraphics.h"
#include "mox/DebugTrace.h"

namespace QZW {

namespace {

// The material of surfaces that are a top surface but never ground.
constexpr char kNotGround[] = "h_norimono";
// Starting value of the downward search: a surface must lie above -100 to be taken.
constexpr float kGroundFloor = -100.0f;
// The counterpart for the XY query, where the smallest value wins: a hit must be below 100.
constexpr float kDepthLimit = 100.0f;
constexpr float kGroundLift = 0.01f;
// The answer of GetGroundHight when no part lies under the point.
constexpr float kNoGround = -500.0f;

// The frame a playing position shows: truncated toward zero and clamped into 0 .. count - 1
// before any conversion, so no position converts out of the int range.
int FrameIndex(float frame, int count) {
    // Written as a negation so that NaN also gives frame 0. With 30 frames, -3 gives 0, 12.9 gives
    // 12, and 29 or anything larger gives 29.
    if (!(frame >= 1.0f)) return 0;
    if (frame >= static_cast<float>(count - 1)) return count - 1;
    return std::min(static_cast<int>(frame), count - 1);
}

// A model's answer from the mesh answers for its ground and its top surface.
SqHitMeshInfo Answer(const QzHitMeshInfo& ground, const QzHitMeshInfo& top) {
    SqHitMeshInfo info;
    // The hit flags describe the ground surface, not the top one. The axis, centre and box keep
    // their defaults; GetGroundInfo fills them in afterwards.
    info.IsHit = ground.IsHit;
    info.IsInBound = ground.IsInBound;
    info.GroundHight = ground.GroundHight;
    info.MaterialName = ground.MaterialName;
    info.TopHight = top.GroundHight;
    info.TopMaterialName = top.MaterialName;
    return info;
}

}  // namespace

CSqMeshModel::~CSqMeshModel() { ReleaseResource(); }

// A block of the memory manager as model bytes (none for null).
static ModelBytes MemManBytes(void* data) {
    if (data == nullptr) return nullptr;
    // The deleter gives the block back to the memory manager, so the bytes can be passed on
    // without anyone freeing them by hand.
    return ModelBytes(static_cast<const std::uint8_t*>(data), [](const std::uint8_t* block) {
        void* p = const_cast<std::uint8_t*>(block);
        MemManFree(p);
    });
}

bool CSqMeshModel::LoadBin(IQzFileManager& files, const std::string& path, bool makeBuffers,
                           bool deleteRelease) {
    // Stored first because ParseBytes reads both flags from the members.
    m_makeBuffers = makeBuffers;
    m_deleteRelease = deleteRelease;
    int size = 0;
    void* data = files.LoadFile(path, &size, 4);
    if (data == nullptr) {
        DebugTrace("CSqMeshModel.LoadFile Error0!! %s\n", path.c_str());
        return false;
    }
    if (!ParseBytes(MemManBytes(data), static_cast<std::size_t>(size), false)) {
        DebugTrace("CSqMeshModel.LoadBin %s refused\n", path.c_str());
        return false;
    }
    return true;
}

void CSqMeshModel::LoadBinAsync(IQzFileManager& files, const std::string& path, bool makeBuffers,
                                bool deleteRelease) {
    m_makeBuffers = makeBuffers;
    m_deleteRelease = deleteRelease;
    if (!deleteRelease) {
        DebugTrace("LoadBinAsync(%s, %s, %s)\n", path.c_str(), makeBuffers ? "true" : "false", "false");
    }
    // The callback is empty: completion is found by polling in UpdateLoadBinAsync, which must be
    // called until it returns true.
    m_requestId = files.AddRequest(
        path, 4, [](FileRequestResult*) {}, this);
    m_loadState = 0;
}

// Takes at most one step per call: 0 waits for the file, 1 parses it, 2 waits for the material
// textures, 3 is finished. Even when everything is ready at once, the first three calls return
// false and the fourth returns true.
bool CSqMeshModel::UpdateLoadBinAsync(IQzFileManager& files) {
    switch (m_loadState) {
        case 0:
            if (files.IsCompleteRequest(m_requestId)) {
                // From here the request's data block belongs to the model and is freed through the
                // deleter.
                m_pendingBytes = MemManBytes(files.GetRequestData(m_requestId));
                // A negative size is raised to 0 first; converted directly it would become a huge
                // unsigned number.
                m_pendingSize = static_cast<std::size_t>(std::max(files.GetRequestSize(m_requestId), 0));
                m_loadState = 1;
            }
            return false;
        case 1:
            ParseBytes(std::move(m_pendingBytes), m_pendingSize, true);
            m_pendingBytes.reset();
            m_loadState = 2;
            return false;
        case 2:
            if (IsMaterialLoadDone()) m_loadState = 3;
            return false;
        case 3: return true;
        default: return false;
    }
}

bool CSqMeshModel::LoadBinBytes(ModelBytes bytes, std::size_t size, bool makeBuffers, bool deleteRelease) {
    m_makeBuffers = makeBuffers;
    m_deleteRelease = deleteRelease;
    return ParseBytes(std::move(bytes), size, false);
}

bool CSqMeshModel::ParseBytes(ModelBytes bytes, std::size_t size, bool async) {
    // Shared so that animated parts can keep the file for reading frames. If no part keeps it, it
    // goes when this function returns.
    auto file = std::make_shared<CQzModelFile>();
    if (!file->Open(std::move(bytes), size)) {
        DebugTrace("CSqMeshModel.LoadBin Error1!!\n");
        DebugTrace("%s\n", file->GetError().c_str());
        return false;
    }
    ParseModelBin(file, m_makeBuffers, m_deleteRelease, name, async);
    return true;
}

// Adds to the parts already present and returns the number of animation blocks set up, a part with
// both kinds counting twice. A plain part, one with a mesh animation and one with both give 0 + 1
// + 2 = 3.
int CSqMeshModel::ParseModelBin(const std::shared_ptr<const CQzModelFile>& file, bool makeBuffers,
                                bool deleteRelease, const std::string& tagName, bool async) {
    int blocks = 0;
    for (const ModelPartRecord& record : file->GetParts()) {
        std::unique_ptr<CQzMaterial> material =
            m_materials != nullptr ? m_materials->CreateMaterial(record.materialName, async, deleteRelease)
                                   : nullptr;
        // The record is skipped whole, so the code below and the queries can rely on a part having
        // a material.
        if (material == nullptr) continue;
        auto part = std::make_shared<MeshModelPart>();
        part->material = std::move(material);
        part->mesh = CreatePartMesh(*file, record, makeBuffers);
        part->mesh->SetMatrix(ModelPartTransform(record.translation, record.rotation, record.scale));
        // The box of the placed part, which the ground queries test first.
        part->mesh->CalcBoundBox();
        // The mesh gets a plain pointer; the part owns both, which keeps the material alive for
        // the mesh.
        part->mesh->SetMaterial(part->material.get());
        part->record = record;
        part->node.AppendChild(part->mesh.get());
        if (record.hasMeshAnim) {
            // Kept just for animated parts, whose frames are read from the file during Update.
            part->file = file;
            ++blocks;
        }
        if (record.hasSkin) {
            SetupSkin(*part->mesh, *file, record);
            part->file = file;
            ++blocks;
        }
        m_parts.push_back(std::move(part));
    }
    return blocks;
}

std::unique_ptr<CQzMesh> CSqMeshModel::CreatePartMesh(const CQzModelFile& file, const ModelPartRecord& record,
                                                      bool makeBuffers) {
    auto mesh = std::make_unique<CQzMesh>(record.vertexCount);
    const std::vector<Vector3> positions = file.ReadPositions(record);
    const std::vector<Color> colors = file.ReadColors(record);
    const std::vector<Vector2> texcoords = file.ReadTexcoords(record);
    const std::vector<std::uint16_t> indices = file.ReadIndices(record);
    // An empty array is passed as null, marking that the record has none.
    mesh->SetGeometry(record.vertexCount, record.indexCount, positions.empty() ? nullptr : positions.data(),
                      colors.empty() ? nullptr : colors.data(),
                      texcoords.empty() ? nullptr : texcoords.data(), nullptr,
                      indices.empty() ? nullptr : indices.data());
    // Without a graphics object the request for buffers is passed over and the mesh keeps its
    // arrays alone.
    if (makeBuffers && m_graphics != nullptr) {
        m_graphics->Flush();
        mesh->MakeVertexBuffer(m_graphics);
    }
    return mesh;
}

void CSqMeshModel::SetupSkin(CQzMesh& mesh, const CQzModelFile& file, const ModelPartRecord& record) {
    for (int bone = 0; bone < record.skin.boneCount; ++bone) {
        // Bones are added in file order; StepSkinAnim matches frame matrices to them by this
        // index.
        mesh.AddBone(file.ReadBoneBind(record, bone), file.ReadBoneName(record, bone));
    }
    DebugTrace("Skin Mesh anim num [%d]\n", record.skin.animCount);
    const std::vector<std::uint16_t> boneIndices = file.ReadBoneIndices(record);
    const std::vector<float> weights = file.ReadBoneWeights(record);
    for (int i = 0; i < record.skin.animCount; ++i) {
        // The same bone indices and weights go in for each animation; the name is what differs.
        mesh.AddSkinAnim(record.vertexCount, boneIndices.data(), weights.data(),
                         file.ReadSkinAnimEntry(record, i).name);
    }
}

// Returns true when no part has frames left to show. A name that no part knows therefore counts as
// ended at once.
bool CSqMeshModel::StepMeshAnim() {
    bool ended = true;
    for (const auto& part : m_parts) {
        ModelAnimEntry entry;
        // Parts without the file, or without this animation, keep their matrix and do not affect
        // the result.
        if (part->file == nullptr || !part->file->FindMeshAnim(part->record, m_meshAnimName, entry)) continue;
        const int f = FrameIndex(m_meshFrame, entry.frameCount);
        part->mesh->SetMatrix(part->file->ReadFrame(entry, f));
        // The ground queries follow the moved part.
        part->mesh->CalcBoundBox();
        // Parts may differ in length: with 10 and 20 frames, position 12 holds the first part on
        // frame 9 while the second, on 12, keeps the animation running.
        if (f < entry.frameCount - 1) ended = false;
    }
    return ended;
}

bool CSqMeshModel::StepSkinAnim() {
    bool ended = true;
    for (const auto& part : m_parts) {
        ModelAnimEntry entry;
        if (part->file == nullptr || !part->file->FindSkinAnim(part->record, m_skinAnimName, entry)) continue;
        const int f = FrameIndex(m_skinFrame, entry.frameCount);
        if (f < entry.frameCount - 1) ended = false;
        std::vector<MeshBone>& bones = part->mesh->GetBones();
        // Bounded by both counts, so neither the file's frame data nor the bone list is overrun.
        const int count = std::min(part->record.skin.boneCount, static_cast<int>(bones.size()));
        for (int b = 0; b < count; ++b) {
            Matrix inverse;
            part->file->ReadBoneBind(part->record, b).Inverse(inverse);
            // Frames are stored as one run of matrices, all bones of a frame together: with 20
            // bones, bone 5 of frame 3 is entry 3 x 20 + 5 = 65.
            const Matrix pose = part->file->ReadFrame(entry, f * part->record.skin.boneCount + b);
            // The inverse bind matrix cancels the rest position before the pose counts: a pose
            // equal to the bind matrix gives the identity, and the mesh keeps its modelled shape.
            MultiplyMatrix(inverse, pose, bones[static_cast<std::size_t>(b)].matrix);
        }
    }
    return ended;
}

// Works on the mesh or the skin animation, whose name and position come in by reference. Both
// share m_end.
void CSqMeshModel::FinishStep(bool ended, std::string& name, float& frame) {
    if (!ended) return;
    if (m_loop) {
        m_end = false;
        // Runs after Update has advanced the position, so a loop restarts exactly at 0 and any
        // overrun is dropped.
        frame = 0.0f;
    } else {
        m_end = true;
        // An empty name is what stops Update from stepping this animation; the position is left as
        // it is.
        name.clear();
    }
}

void CSqMeshModel::Update(float frameStep) {
    if (!m_meshAnimName.empty()) {
        // The pose is set before the position advances, so frame 0 is shown first. At one frame
        // per update, a three-frame animation shows 0, 1 and 2, and ends in the third update.
        const bool ended = StepMeshAnim();
        m_meshFrame += m_speed * frameStep;
        FinishStep(ended, m_meshAnimName, m_meshFrame);
    }
    if (!m_skinAnimName.empty()) {
        const bool ended = StepSkinAnim();
        m_skinFrame += m_speed;
        FinishStep(ended, m_skinAnimName, m_skinFrame);
    }
}

void CSqMeshModel::PlayMeshAnim(const std::string& name) {
    // The name is not checked here; the parts look it up at each step. An empty name stops the
    // animation.
    m_meshAnimName = name;
    m_meshFrame = 0.0f;
    m_end = false;
}

void CSqMeshModel::PlaySkinAnim(const std::string& name) {
    m_skinAnimName = name;
    m_skinFrame = 0.0f;
    m_end = false;
}

// Any value will do, since FrameIndex clamps it for each part when the pose is set.
void CSqMeshModel::SetAnimFrame(float frame) {
    m_meshFrame = frame;
    m_skinFrame = frame;
}

float CSqMeshModel::GetAnimFrame() const { return std::max(m_meshFrame, m_skinFrame); }

// The share is dropped on return, so the pointer holds only as long as the model or another share
// keeps the part.
CQzMaterial* CSqMeshModel::GetMaterial(const std::string& name) const { return ShareMaterial(name).get(); }

std::shared_ptr<CQzMaterial> CSqMeshModel::ShareMaterial(const std::string& name) const {
    for (const auto& part : m_parts) {
        // The result owns a share of the whole part while pointing at its material, so mesh and
        // file stay alive with it. The first part with the name wins.
        if (part->material->GetName() == name)
            return std::shared_ptr<CQzMaterial>(part, part->material.get());
    }
    return nullptr;
}

// Reaches all parts with the name, since each part has a material object of its own even when
// names repeat.
template <class F>
void CSqMeshModel::ForMaterial(const std::string& name, F apply) {
    for (const auto& part : m_parts) {
        if (part->material->GetName() == name) apply(*part->material);
    }
}

void CSqMeshModel::SetMeshMaterial_TexOffset(const std::string& name, float u, float v) {
    ForMaterial(name, [&](CQzMaterial& m) {
        m.texOffset[0] = u;
        m.texOffset[1] = v;
    });
}

void CSqMeshModel::SetMeshMaterial_Tex1Offset(const std::string& name, float u, float v) {
    ForMaterial(name, [&](CQzMaterial& m) {
        m.tex1Offset[0] = u;
        m.tex1Offset[1] = v;
    });
}

void CSqMeshModel::SetMeshMaterial_SetYuragiParam(const std::string& name, float a, float b, float c) {
    ForMaterial(name, [&](CQzMaterial& m) {
        m.yuragiParam[0] = a;
        m.yuragiParam[1] = b;
        m.yuragiParam[2] = c;
    });
}

void CSqMeshModel::SetMeshMaterial_ProjectMapMatrix(const std::string& name, const Matrix& matrix) {
    ForMaterial(name, [&](CQzMaterial& m) { m.projectionMapMatrix = matrix; });
}

// Opaque materials go to list 0 whatever their priority. Blended ones use their priority as the
// list: 2 gives 2, while 5 or -3 gives -1, meaning no list.
int CSqMeshModel::DrawListOf(const CQzMaterial& material) {
    constexpr int kDrawLists = 4;
    if (material.alphaBlend == 0) return 0;
    return material.alphaPriority >= 0 && material.alphaPriority < kDrawLists ? material.alphaPriority : -1;
}

bool CSqMeshModel::IsMaterialLoadDone() {
    for (const auto& part : m_parts) {
        // Stops at the first unfinished part; those after it are polled in a later call. With no
        // parts the answer is true.
        if (!m_materials->UpdateAsync(*part->material)) return false;
    }
    return true;
}

void CSqMeshModel::CalcBoundBox() {
    UpdateMatrix();
    for (const auto& part : m_parts) part->mesh->CalcBoundBox();
}

void CSqMeshModel::ReleaseResource() {
    DebugTrace("Release CSqMeshModel %s\n", name.c_str());
    // A part goes once no draw list or script share holds it; its mesh goes before its material,
    // and the file goes with the last part holding it.
    m_parts.clear();
}

int CSqMeshModel::GetKeptFileCount() const {
    std::set<const CQzModelFile*> files;
    for (const auto& part : m_parts) {
        // The set counts a file once however many parts keep it.
        if (part->file != nullptr) files.insert(part->file.get());
    }
    return static_cast<int>(files.size());
}

float CSqMeshModel::GetGroundHight(const Vector3& p) const {
    for (const auto& part : m_parts) {
        // The first part containing the point answers, in load order, even if another part there
        // is higher. GetGroundInfo compares them all.
        if (part->mesh->ContainsXZ(p.x, p.y, p.z)) return part->mesh->GetHeightAt(p.x, p.y, p.z);
    }
    return kNoGround;
}

// Finds the highest surface and the highest ground in one pass. With a floor at 0 and an
// "h_norimono" surface at 2, TopHight is 2 and GroundHight is 0.
SqHitMeshInfo CSqMeshModel::GetGroundInfo(const Vector3& p) const {
    QzHitMeshInfo ground;
    ground.GroundHight = kGroundFloor;
    QzHitMeshInfo top = ground;
    const CQzMesh* topMesh = nullptr;
    for (const auto& part : m_parts) {
        const QzHitMeshInfo h = part->mesh->GetHitInfo(p.x, p.y + kGroundLift, p.z);
        if (!h.IsHit) continue;
        // At equal heights the earlier part stays, because the comparison is strict.
        if (h.GroundHight > top.GroundHight) {
            top = h;
            topMesh = part->mesh.get();
        }
        if (h.GroundHight > ground.GroundHight && h.MaterialName != kNotGround) ground = h;
    }
    SqHitMeshInfo info = Answer(ground, top);
    if (topMesh != nullptr) {
        const float* m = topMesh->GetMatrix().m;
        // The third axis and the position of the top part's matrix; normalising takes its scale
        // out of the axis.
        info.zaxis = Vector3(m[8], m[9], m[10]).Normalize();
        info.MeshCenterPos = Vector3(m[12], m[13], m[14]);
        info.BoundBox.pos = topMesh->GetBoundCenter();
        info.BoundBox.size = topMesh->GetBoundSize();
    }
    return info;
}

SqHitMeshInfo CSqMeshModel::GetGroundInfoXY(const Vector3& p) const {
    QzHitMeshInfo best;
    best.GroundHight = kDepthLimit;
    for (const auto& part : m_parts) {
        const QzHitMeshInfo h = part->mesh->GetHitInfoXY(p.x, p.y, p.z);
        // GroundHight carries the compared depth here, and the smallest wins. No material is left
        // out, so the same hit serves as ground and top.
        if (h.IsHit && h.GroundHight < best.GroundHight) best = h;
    }
    return Answer(best, best);
}

}  // namespace QZW

// A model read from a mesh-model file: one part per accepted record, each a mesh with its own
// material under its part transform, with mesh and skin animations played by name and ground
// queries answered from the part meshes. The file stays in memory, shared by the parts that read
// their animation blocks from it, for as long as such a part lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "IQzModelMaterialSource.h"
#include "QzMatrixNode.h"
#include "QzMaterial.h"
#include "QzMesh.h"
#include "QzModelFile.h"
#include "SqHitMeshInfo.h"
#include "SqMaterialTableSource.h"
#include "SqNode.h"

namespace QZW {

class IQzFileManager;
class IQzGraphics;

struct MeshModelPart {
    std::unique_ptr<CQzMaterial> material;
    std::unique_ptr<CQzMesh> mesh;
    // The record as the file gave it, and the file while the record has animation blocks.
    ModelPartRecord record;
    std::shared_ptr<const CQzModelFile> file;
    // Drawn with the model's matrix; the mesh is its only child.
    CQzMatrixNode node;
};

class CSqMeshModel : public CSqNode {
public:
    CSqMeshModel() = default;
    ~CSqMeshModel() override;
    CSqMeshModel(const CSqMeshModel&) = delete;
    CSqMeshModel& operator=(const CSqMeshModel&) = delete;

    // Where part materials come from (the script material table unless set), and the renderer that
    // builds vertex buffers (none without).
    void SetMaterialSource(IQzModelMaterialSource* source) { m_materials = source; }
    void SetGraphics(IQzGraphics* graphics) { m_graphics = graphics; }

    // Reads the whole file and appends its parts; false with a trace when the file cannot be read
    // or is damaged (then no part is added).
    bool LoadBin(IQzFileManager& files, const std::string& path, bool makeBuffers, bool deleteRelease);
    // Queues the file's load; UpdateLoadBinAsync then reads it and waits for the parts' textures.
    void LoadBinAsync(IQzFileManager& files, const std::string& path, bool makeBuffers, bool deleteRelease);
    // One step of the queued load per call: true once the file is read and every part's textures
    // are loaded, and at once on a model on which no load was queued.
    bool UpdateLoadBinAsync(IQzFileManager& files);
    // The same as LoadBin on a file's bytes.
    bool LoadBinBytes(ModelBytes bytes, std::size_t size, bool makeBuffers, bool deleteRelease);
    // Appends one part per record whose material the source knows; returns the number of
    // animation and skin blocks of those parts.
    int ParseModelBin(const std::shared_ptr<const CQzModelFile>& file, bool makeBuffers, bool deleteRelease,
                      const std::string& tagName, bool async);
    // A mesh with the record's geometry (no normals), and its vertex buffer when makeBuffers is set.
    std::unique_ptr<CQzMesh> CreatePartMesh(const CQzModelFile& file, const ModelPartRecord& record,
                                            bool makeBuffers);
    // The record's bones and one skin set per skin animation.
    void SetupSkin(CQzMesh& mesh, const CQzModelFile& file, const ModelPartRecord& record);

    // Advances the playing animations by one update (the mesh animation by speed x frameStep, the
    // skin animation by speed).
    void Update(float frameStep);
    void PlayMeshAnim(const std::string& name);
    void PlaySkinAnim(const std::string& name);
    void SetAnimSpeed(float speed) { m_speed = speed; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool IsEndAnim() const { return m_end; }
    void SetAnimFrame(float frame);
    float GetAnimFrame() const;

    // The material of the first part with that material name, or null.
    CQzMaterial* GetMaterial(const std::string& name) const;
    // The same material as a share of its part: it stays valid after ReleaseResource (and after
    // the model) for as long as the share is held.
    std::shared_ptr<CQzMaterial> ShareMaterial(const std::string& name) const;
    // On the material of every part with that material name.
    void SetMeshMaterial_TexOffset(const std::string& name, float u, float v);
    void SetMeshMaterial_Tex1Offset(const std::string& name, float u, float v);
    void SetMeshMaterial_SetYuragiParam(const std::string& name, float a, float b, float c);
    void SetMeshMaterial_ProjectMapMatrix(const std::string& name, const Matrix& matrix);

    // The draw list of a part with this material: its alpha priority 0..3 when it blends, list 0
    // when it does not, -1 (not drawn) for a blending material of another priority.
    static int DrawListOf(const CQzMaterial& material);

    // Polls the part materials' texture loads in part order, stopping at the first still loading.
    bool IsMaterialLoadDone();
    // Rebuilds the node matrix, then every part mesh's bound box.
    void CalcBoundBox();
    // Lets go of every part; each goes with its mesh and material (and the file they held) once
    // no draw list or script share holds it any more.
    void ReleaseResource();

    // Ground and hit queries in the model's own space (the part matrices apply, the model's
    // transform does not); parts in model order.
    float GetGroundHight(const Vector3& p) const;
    SqHitMeshInfo GetGroundInfo(const Vector3& p) const;
    SqHitMeshInfo GetGroundInfoXY(const Vector3& p) const;

    // Shared, so that a part queued for drawing or whose material a script holds outlives a
    // ReleaseResource.
    const std::vector<std::shared_ptr<MeshModelPart>>& GetParts() const { return m_parts; }
    // Parts made since the model was created or released that hold a file.
    int GetKeptFileCount() const;

private:
    // Opens the file and appends its parts; false with the traces of a damaged file.
    bool ParseBytes(ModelBytes bytes, std::size_t size, bool async);

    template <class F>
    void ForMaterial(const std::string& name, F apply);
    // One animation step for the parts that have the animation; whether it ended.
    bool StepMeshAnim();
    bool StepSkinAnim();
    // After a step: restart or end the animation whose name and frame these are.
    void FinishStep(bool ended, std::string& name, float& frame);

    CSqMaterialTableSource m_table;
    IQzModelMaterialSource* m_materials = &m_table;
    IQzGraphics* m_graphics = nullptr;
    std::vector<std::shared_ptr<MeshModelPart>> m_parts;
    // The queued load: its request, its state (0 waiting for the file, 1 read, 2 waiting for
    // textures, 3 done) and the bytes read.
    int m_requestId = -1;
    int m_loadState = 3;
    ModelBytes m_pendingBytes;
    std::size_t m_pendingSize = 0;
    bool m_makeBuffers = true;
    bool m_deleteRelease = true;
    std::string m_meshAnimName;
    std::string m_skinAnimName;
    float m_speed = 1.0f;
    float m_meshFrame = 0.0f;
    float m_skinFrame = 0.0f;
    bool m_end = true;
    bool m_loop = false;
};

}  // namespace QZW

// The general drawable: a matrix node with two vertex sets (0: triangles, optionally skinned;
// 1: quads), a material it does not own, a name, bones and skin sets, and a bound box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Color.h"
#include "Matrix.h"
#include "QzHitMeshInfo.h"
#include "QzMatrixNode.h"
#include "Vector2.h"
#include "Vector3.h"

namespace QZW {

class CQzMaterial;
class IQzVertexBuffer;

// One vertex set: parallel arrays (any may be shorter or empty) and an owned vertex buffer.
struct MeshGeometry {
    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<Vector2> texcoords;
    std::vector<Vector3> normals;
    std::vector<std::uint16_t> indices;
    IQzVertexBuffer* vertexBuffer = nullptr;

    void ClearArrays();
};

struct MeshBone {
    std::string name;
    Matrix matrix;
};

// Per-vertex bone indices and weights, four of each per vertex.
struct MeshSkinSet {
    std::string name;
    std::vector<std::uint16_t> boneIndices;
    std::vector<float> weights;
};

class CQzMesh : public CQzMatrixNode {
public:
    // The skinned draw's matrix array; a skeleton holds at most this many bones.
    static constexpr int kMaxBones = 16;

    CQzMesh() = default;
    // Reserves room for capacity entries in each array of set 0.
    explicit CQzMesh(int capacity);
    ~CQzMesh() override;

    // Stores the material and takes its name; null clears both.
    void SetMaterial(CQzMaterial* material);
    CQzMaterial* GetMaterial() const { return m_pMaterial; }
    const std::string& GetName() const { return m_name; }

    // Clear, then set 0 from the given arrays (each only when non-null), then the bound box.
    void SetGeometry(int vertexCount, int indexCount, const Vector3* positions, const Color* colors,
                     const Vector2* texcoords, const Vector3* normals, const std::uint16_t* indices);
    // Empties the arrays of both sets (buffers, bones and skin sets stay). A mesh with a child is
    // an assertion failure.
    void Clear() override;
    // Set 0's vertex buffer from its arrays, or none when it has no positions.
    IQzVertexBuffer* MakeVertexBuffer(IQzGraphics* graphics);

    // One triangle into set 0: the positions transformed by matrix, and the colours.
    void AppendPrim(const Matrix& matrix, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                    const Color& c0, const Color& c1, const Color& c2);
    // Four positions (untransformed), texcoords and colours into set 1.
    void AppendQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                    const Color& c0, const Color& c1, const Color& c2, const Color& c3, const Vector2& t0,
                    const Vector2& t1, const Vector2& t2, const Vector2& t3);
    // A w x h pixel rectangle from (u, v) of the material's unit-0 texture, offset by (dx, dy) in
    // its plane and transformed by matrix, into set 1. Nothing without material or texture.
    void AppendSpriteQuad(const Matrix& matrix, unsigned int w, unsigned int h, unsigned int u,
                          unsigned int v, const Color& color, float dx, float dy);
    // The offset from an anchor 0..8 (column anchor % 3, row anchor / 3); others as 0.
    void AppendSpriteAnchored(const Matrix& matrix, unsigned int w, unsigned int h, unsigned int u,
                              unsigned int v, const Color& color, int anchor);
    // The sprite matrix Rz * Ry * Rx * S * T (degrees), then AppendSpriteAnchored.
    void AppendSprite(float tx, float ty, float tz, float sx, float sy, float sz, float rx, float ry,
                      float rz, unsigned int w, unsigned int h, unsigned int u, unsigned int v,
                      const Color& color, int anchor);

    // Appends a bone; false (with a trace) when the skeleton already holds kMaxBones.
    bool AddBone(const Matrix& matrix, const std::string& name);
    // A skin set of vertexCount x 4 bone indices and weights copied from the arrays.
    void AddSkinAnim(int vertexCount, const std::uint16_t* boneIndices, const float* weights,
                     const std::string& name);

    // Pushes and multiplies the mesh matrix, then draws set 0 and set 1.
    void Render(IQzGraphics* graphics) override;
    void DrawTriangles(IQzGraphics* graphics);
    void DrawQuads(IQzGraphics* graphics);

    // The axis-aligned box of set 0's indexed vertices under the mesh matrix.
    void CalcBoundBox();
    const Vector3& GetBoundCenter() const { return m_boundCenter; }
    const Vector3& GetBoundSize() const { return m_boundSize; }

    // Point queries against set 0's triangles under the mesh matrix, after the bound box test.
    // XZ queries look along y (y is not used), the XY query along z. A triangle counts where the
    // point lies inside its projection with the walkable winding; triangles with no projected
    // area, or whose plane gives no finite height there, never count. The first in list order wins.
    bool ContainsXZ(float x, float y, float z) const;
    // The height of the first triangle under (x, z), or -500 when there is none.
    float GetHeightAt(float x, float y, float z) const;
    QzHitMeshInfo GetHitInfo(float x, float y, float z) const;
    // GroundHight is the depth z of the first triangle behind (x, y).
    QzHitMeshInfo GetHitInfoXY(float x, float y, float z) const;

    MeshGeometry& GetGeometry(int set) { return m_geometry[set]; }
    std::vector<MeshBone>& GetBones() { return m_bones; }
    std::vector<MeshSkinSet>& GetSkinSets() { return m_skinSets; }

private:
    void DrawSet(IQzGraphics* graphics, MeshGeometry& set, int type, bool skinned);
    // Whether coordinate c of axis lies within the bound box (its faces inside).
    bool InBox(int axis, float c) const;
    // The first counting triangle over (p, q) in the plane of x and axis second; its plane's value
    // along axis up at that point in value.
    bool FindSurface(int second, int up, float p, float q, float& value) const;
    QzHitMeshInfo HitInfo(int second, int up, float x, float y, float z) const;

    MeshGeometry m_geometry[2];
    CQzMaterial* m_pMaterial = nullptr;
    std::string m_name;
    std::vector<MeshBone> m_bones;
    std::vector<MeshSkinSet> m_skinSets;
    Vector3 m_boundCenter;
    Vector3 m_boundSize;
};

}  // namespace QZW

#include "QzMesh.h"

#include <algorithm>
#include <cmath>

#include "QzMaterial.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzTexture.h"
#include "graphics/IQzVertexBuffer.h"
#include "mox/DebugTrace.h"

namespace QZW {

namespace {

// The fatal check of a mesh cleared while it has children: source name and line.
constexpr char kSourceName[] = "common\\QzMesh";
constexpr int kClearWithChildrenLine = 187;

// An attribute array as the renderer takes it: absent unless it covers every vertex.
template <class T>
const float* Attribute(const std::vector<T>& array, std::size_t vertexCount) {
    if (vertexCount == 0 || array.size() < vertexCount) return nullptr;
    return reinterpret_cast<const float*>(array.data());
}

const Color* ColorAttribute(const std::vector<Color>& array, std::size_t vertexCount) {
    if (vertexCount == 0 || array.size() < vertexCount) return nullptr;
    return array.data();
}

const std::uint16_t* IndexArray(const std::vector<std::uint16_t>& indices) {
    return indices.empty() ? nullptr : indices.data();
}

bool IndicesWithin(const std::vector<std::uint16_t>& indices, std::size_t vertexCount) {
    return std::all_of(indices.begin(), indices.end(),
                       [vertexCount](std::uint16_t i) { return i < vertexCount; });
}

constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr int kAxisZ = 2;
constexpr float kNoGround = -500.0f;

float Along(const Vector3& v, int axis) { return axis == kAxisX ? v.x : axis == kAxisY ? v.y : v.z; }

// The edge a -> b at the point (p, q) of the plane of x and axis s: not negative on the inner side.
float EdgeValue(const Vector3& a, const Vector3& b, float p, float q, int s) {
    return (Along(a, s) - Along(b, s)) * (b.x - p) - (a.x - b.x) * (Along(b, s) - q);
}

// Whether (p, q) lies inside the projected triangle with the walkable winding. The three edge
// values sum to the doubled projected area, so a triangle without area never counts.
bool ContainsPoint(const Vector3* v, float p, float q, int s) {
    if (!(EdgeValue(v[0], v[1], v[2].x, Along(v[2], s), s) > 0.0f)) return false;
    return EdgeValue(v[1], v[2], p, q, s) >= 0.0f && EdgeValue(v[0], v[1], p, q, s) >= 0.0f &&
           EdgeValue(v[2], v[0], p, q, s) >= 0.0f;
}

// The value along axis up of the triangle's plane at (p, q); false when it is not finite.
bool PlaneValue(const Vector3* v, float p, float q, int s, int up, float& value) {
    const Vector3 n = Vector3(v[0]).Sub(v[1]).Cross(Vector3(v[1]).Sub(v[2])).Normalize();
    value = Along(v[2], up) - (n.x * (p - v[2].x) + Along(n, s) * (q - Along(v[2], s))) / Along(n, up);
    return std::isfinite(value);
}

}  // namespace

void MeshGeometry::ClearArrays() {
    positions.clear();
    colors.clear();
    texcoords.clear();
    normals.clear();
    indices.clear();
}

CQzMesh::CQzMesh(int capacity) {
    const std::size_t n = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
    MeshGeometry& set = m_geometry[0];
    set.positions.reserve(n);
    set.colors.reserve(n);
    set.texcoords.reserve(n);
    set.normals.reserve(n);
    set.indices.reserve(n);
}

CQzMesh::~CQzMesh() {
    for (MeshGeometry& set : m_geometry) {
        delete set.vertexBuffer;
        set.vertexBuffer = nullptr;
    }
}

void CQzMesh::SetMaterial(CQzMaterial* material) {
    m_pMaterial = material;
    m_name = material != nullptr ? material->GetName() : std::string();
}

void CQzMesh::SetGeometry(int vertexCount, int indexCount, const Vector3* positions, const Color* colors,
                          const Vector2* texcoords, const Vector3* normals, const std::uint16_t* indices) {
    Clear();
    MeshGeometry& set = m_geometry[0];
    for (int i = 0; i < vertexCount; ++i) {
        if (positions != nullptr) set.positions.push_back(positions[i]);
        if (colors != nullptr) set.colors.push_back(colors[i]);
        if (texcoords != nullptr) set.texcoords.push_back(texcoords[i]);
        if (normals != nullptr) set.normals.push_back(normals[i]);
    }
    if (indices != nullptr && indexCount > 0) set.indices.assign(indices, indices + indexCount);
    CalcBoundBox();
}

void CQzMesh::Clear() {
    if (GetChildCount() != 0) DebugAssertFail(kSourceName, kClearWithChildrenLine);
    for (MeshGeometry& set : m_geometry) set.ClearArrays();
}

IQzVertexBuffer* CQzMesh::MakeVertexBuffer(IQzGraphics* graphics) {
    MeshGeometry& set = m_geometry[0];
    delete set.vertexBuffer;
    set.vertexBuffer = nullptr;
    const std::size_t n = set.positions.size();
    if (n != 0) {
        set.vertexBuffer = graphics->CreateVertexBuffer(
            static_cast<int>(n), Attribute(set.positions, n), ColorAttribute(set.colors, n),
            Attribute(set.texcoords, n), Attribute(set.normals, n));
    }
    return set.vertexBuffer;
}

void CQzMesh::AppendPrim(const Matrix& matrix, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                         const Color& c0, const Color& c1, const Color& c2) {
    MeshGeometry& set = m_geometry[0];
    set.positions.push_back(p0.Transform(matrix));
    set.positions.push_back(p1.Transform(matrix));
    set.positions.push_back(p2.Transform(matrix));
    set.colors.push_back(c0);
    set.colors.push_back(c1);
    set.colors.push_back(c2);
}

void CQzMesh::AppendQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                         const Color& c0, const Color& c1, const Color& c2, const Color& c3,
                         const Vector2& t0, const Vector2& t1, const Vector2& t2, const Vector2& t3) {
    MeshGeometry& set = m_geometry[1];
    set.positions.insert(set.positions.end(), {p0, p1, p2, p3});
    set.texcoords.insert(set.texcoords.end(), {t0, t1, t2, t3});
    set.colors.insert(set.colors.end(), {c0, c1, c2, c3});
}

void CQzMesh::AppendSpriteQuad(const Matrix& matrix, unsigned int w, unsigned int h, unsigned int u,
                               unsigned int v, const Color& color, float dx, float dy) {
    IQzTexture* texture = m_pMaterial != nullptr ? m_pMaterial->textures[0] : nullptr;
    if (texture == nullptr) return;
    const float tw = static_cast<float>(texture->GetWidth());
    const float th = static_cast<float>(texture->GetHeight());
    const float W = static_cast<float>(w);
    const float H = static_cast<float>(h);
    const float uMin = static_cast<float>(u) / tw;
    const float uMax = static_cast<float>(u + w) / tw;
    const float vMin = static_cast<float>(v) / th;
    const float vMax = static_cast<float>(v + h) / th;
    AppendQuad(Vector3(dx, dy, 0.0f).Transform(matrix), Vector3(W + dx, dy, 0.0f).Transform(matrix),
               Vector3(W + dx, H + dy, 0.0f).Transform(matrix), Vector3(dx, H + dy, 0.0f).Transform(matrix),
               color, color, color, color, Vector2(uMin, vMin), Vector2(uMax, vMin), Vector2(uMax, vMax),
               Vector2(uMin, vMax));
}

void CQzMesh::AppendSpriteAnchored(const Matrix& matrix, unsigned int w, unsigned int h, unsigned int u,
                                   unsigned int v, const Color& color, int anchor) {
    float dx = 0.0f;
    float dy = 0.0f;
    if (anchor >= 0 && anchor <= 8) {
        dx = -static_cast<float>(w) * static_cast<float>(anchor % 3) / 2.0f;
        dy = -static_cast<float>(h) * static_cast<float>(anchor / 3) / 2.0f;
    }
    AppendSpriteQuad(matrix, w, h, u, v, color, dx, dy);
}

void CQzMesh::AppendSprite(float tx, float ty, float tz, float sx, float sy, float sz, float rx, float ry,
                           float rz, unsigned int w, unsigned int h, unsigned int u, unsigned int v,
                           const Color& color, int anchor) {
    Matrix m;
    m.TransrateMatrix(tx, ty, tz);
    m.ScaleMatrix(sx, sy, sz);
    m.RotateMatrixX(rx);
    m.RotateMatrixY(ry);
    m.RotateMatrixZ(rz);
    AppendSpriteAnchored(m, w, h, u, v, color, anchor);
}

bool CQzMesh::AddBone(const Matrix& matrix, const std::string& name) {
    if (m_bones.size() >= static_cast<std::size_t>(kMaxBones)) {
        DebugTrace("CQzMesh::AddBone %s refused: a skeleton holds at most %d bones\n", name.c_str(),
                   kMaxBones);
        return false;
    }
    m_bones.push_back(MeshBone{name, matrix});
    return true;
}

void CQzMesh::AddSkinAnim(int vertexCount, const std::uint16_t* boneIndices, const float* weights,
                          const std::string& name) {
    DebugTrace("anim = %s\n", name.c_str());
    MeshSkinSet skin;
    skin.name = name;
    if (vertexCount > 0 && boneIndices != nullptr && weights != nullptr) {
        const std::size_t n = static_cast<std::size_t>(vertexCount) * 4;
        skin.boneIndices.assign(boneIndices, boneIndices + n);
        skin.weights.assign(weights, weights + n);
    }
    m_skinSets.push_back(std::move(skin));
}

void CQzMesh::Render(IQzGraphics* graphics) {
    CQzMatrixNode::Render(graphics);
    DrawTriangles(graphics);
    DrawQuads(graphics);
}

void CQzMesh::DrawTriangles(IQzGraphics* graphics) {
    DrawSet(graphics, m_geometry[0], kPrimTriangles, !m_skinSets.empty());
}

void CQzMesh::DrawQuads(IQzGraphics* graphics) { DrawSet(graphics, m_geometry[1], kPrimQuads, false); }

void CQzMesh::DrawSet(IQzGraphics* g, MeshGeometry& set, int type, bool skinned) {
    const std::size_t n = set.positions.size();
    if (n == 0) return;
    if (m_pMaterial != nullptr) m_pMaterial->Apply(g);
    const std::size_t limit =
        !skinned && set.vertexBuffer != nullptr ? static_cast<std::size_t>(set.vertexBuffer->GetCount()) : n;
    if (!IndicesWithin(set.indices, limit)) {
        DebugTrace("CQzMesh::Draw %s: an index lies beyond the %zu vertices, not drawn\n", m_name.c_str(),
                   limit);
        return;
    }
    const int count = static_cast<int>(n);
    const int indexCount = static_cast<int>(set.indices.size());
    const std::uint16_t* indices = IndexArray(set.indices);
    const float* positions = Attribute(set.positions, n);
    const Color* colors = ColorAttribute(set.colors, n);
    const float* texcoords = Attribute(set.texcoords, n);
    const float* normals = Attribute(set.normals, n);
    const MeshSkinSet* skin = skinned ? &m_skinSets.front() : nullptr;
    if (skin != nullptr && skin->boneIndices.size() >= n * 4 && skin->weights.size() >= n * 4) {
        Matrix bones[kMaxBones];
        const int boneCount = std::min(static_cast<int>(m_bones.size()), kMaxBones);
        for (int i = 0; i < boneCount; ++i) bones[i] = m_bones[static_cast<std::size_t>(i)].matrix;
        g->SetBoneMatrices(bones, boneCount);
        if (indices != nullptr) {
            g->DrawSkinnedIndexed(type, count, indexCount, positions, colors, texcoords, normals, indices,
                                  skin->boneIndices.data(), skin->weights.data());
        } else {
            g->DrawSkinnedArrays(type, count, positions, colors, texcoords, normals, skin->boneIndices.data(),
                                 skin->weights.data());
        }
    } else if (skin != nullptr) {
        DebugTrace("CQzMesh::Draw %s: skin set %s covers fewer than %d vertices, not drawn\n", m_name.c_str(),
                   skin->name.c_str(), count);
    } else if (set.vertexBuffer != nullptr) {
        IQzVertexBuffer* vb = set.vertexBuffer;
        if (indices != nullptr) {
            g->DrawVertexBufferIndexed(type, vb->GetCount(), indexCount, vb, indices);
        } else {
            g->DrawVertexBuffer(type, vb->GetCount(), vb);
        }
    } else if (indices != nullptr) {
        g->DrawIndexed(type, count, indexCount, positions, colors, texcoords, normals, indices);
    } else {
        g->DrawArrays(type, count, positions, colors, texcoords, normals);
    }
}

void CQzMesh::CalcBoundBox() {
    Vector3 lo(9999999.0f, 9999999.0f, 9999999.0f);
    Vector3 hi(-9999999.0f, -9999999.0f, -9999999.0f);
    const MeshGeometry& set = m_geometry[0];
    for (std::uint16_t index : set.indices) {
        if (index >= set.positions.size()) continue;
        const Vector3 p = set.positions[index].Transform(m_matrix);
        lo.Set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.Set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    m_boundCenter = Vector3((hi.x + lo.x) / 2.0f, (hi.y + lo.y) / 2.0f, (hi.z + lo.z) / 2.0f);
    m_boundSize = Vector3(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
}

bool CQzMesh::InBox(int axis, float c) const {
    const float centre = Along(m_boundCenter, axis);
    const float half = Along(m_boundSize, axis) / 2.0f;
    return !(c < centre - half) && !(c > centre + half);
}

bool CQzMesh::FindSurface(int second, int up, float p, float q, float& value) const {
    const MeshGeometry& set = m_geometry[0];
    const std::size_t n = set.positions.size();
    for (std::size_t i = 0; i + 2 < set.indices.size(); i += 3) {
        Vector3 v[3];
        bool known = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint16_t index = set.indices[i + k];
            known = known && index < n;
            if (known) v[k] = set.positions[index].Transform(m_matrix);
        }
        if (known && ContainsPoint(v, p, q, second) && PlaneValue(v, p, q, second, up, value)) return true;
    }
    return false;
}

bool CQzMesh::ContainsXZ(float x, float y, float z) const {
    float height = 0.0f;
    return InBox(kAxisX, x) && InBox(kAxisZ, z) && FindSurface(kAxisZ, kAxisY, x, z, height);
}

float CQzMesh::GetHeightAt(float x, float y, float z) const {
    float height = 0.0f;
    if (InBox(kAxisX, x) && InBox(kAxisZ, z) && FindSurface(kAxisZ, kAxisY, x, z, height)) return height;
    return kNoGround;
}

QzHitMeshInfo CQzMesh::HitInfo(int second, int up, float x, float y, float z) const {
    QzHitMeshInfo info;
    const float p[3] = {x, y, z};
    if (!InBox(kAxisX, x) || !InBox(second, p[second])) return info;
    info.IsInBound = InBox(kAxisX, x) && InBox(kAxisY, y) && InBox(kAxisZ, z);
    float value = 0.0f;
    if (FindSurface(second, up, x, p[second], value)) {
        info.IsHit = true;
        info.GroundHight = value;
        if (m_pMaterial != nullptr) info.MaterialName = m_pMaterial->GetName();
    }
    return info;
}

QzHitMeshInfo CQzMesh::GetHitInfo(float x, float y, float z) const {
    return HitInfo(kAxisZ, kAxisY, x, y, z);
}

QzHitMeshInfo CQzMesh::GetHitInfoXY(float x, float y, float z) const {
    return HitInfo(kAxisY, kAxisZ, x, y, z);
}

}  // namespace QZW

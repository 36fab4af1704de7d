/*
 * Lets scripts build a mesh by appending to the arrays of geometry set 0, and keeps the node
 * registered with its material so that neither is left pointing at the other after one is
 * destroyed.
 */
#include "SqMesh.h"

#include "SqMaterial.h"

namespace QZW {

CSqMesh::CSqMesh() : m_mesh(kInitialCapacity) { AppendChild(&m_mesh); }

CSqMesh::~CSqMesh() {
    if (m_pMaterial != nullptr) m_pMaterial->RemoveUser(this);
    DetachOwned(&m_mesh);
}

void CSqMesh::Clear() { m_mesh.Clear(); }

void CSqMesh::SetMaterial(CSqMaterial* material) {
    if (m_pMaterial != nullptr) m_pMaterial->RemoveUser(this);
    // Registered after the old entry is removed, so setting the same material again leaves one
    // entry.
    if (material != nullptr) material->AddUser(this);
    m_pMaterial = material;
    m_mesh.SetMaterial(material);
}

void CSqMesh::ForgetMaterial(const CSqMaterial* material) {
    // Reached from the material's destructor; a material replaced earlier is ignored.
    if (material == m_pMaterial) SetMaterial(nullptr);
}

int CSqMesh::AppendVertex(const Vector3& p) {
    m_mesh.GetGeometry(0).positions.push_back(p);
    // The new size is the element's index plus one: the first vertex returns 1.
    return int(m_mesh.GetGeometry(0).positions.size());
}

int CSqMesh::AppendColor(const Color& c) {
    m_mesh.GetGeometry(0).colors.push_back(c);
    return int(m_mesh.GetGeometry(0).colors.size());
}

int CSqMesh::AppendTexCoord(const Vector2& t) {
    m_mesh.GetGeometry(0).texcoords.push_back(t);
    return int(m_mesh.GetGeometry(0).texcoords.size());
}

int CSqMesh::AppendNormal(const Vector3& n) {
    m_mesh.GetGeometry(0).normals.push_back(n);
    return int(m_mesh.GetGeometry(0).normals.size());
}

int CSqMesh::AppendIndex(int index) {
    // Keeps the low 16 bits: 65537 is stored as 1.
    m_mesh.GetGeometry(0).indices.push_back(std::uint16_t(unsigned(index) & 0xFFFFu));
    return int(m_mesh.GetGeometry(0).indices.size());
}

}  // namespace QZW

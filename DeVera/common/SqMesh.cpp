#include "SqMesh.h"

#include "SqMaterial.h"

namespace QZW {

CSqMesh::CSqMesh() : m_mesh(kInitialCapacity) { AppendChild(&m_mesh); }

CSqMesh::~CSqMesh() { DetachOwned(&m_mesh); }

void CSqMesh::Clear() { m_mesh.Clear(); }

void CSqMesh::SetMaterial(CSqMaterial* material) { m_mesh.SetMaterial(material); }

int CSqMesh::AppendVertex(const Vector3& p) {
    m_mesh.GetGeometry(0).positions.push_back(p);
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
    m_mesh.GetGeometry(0).indices.push_back(std::uint16_t(unsigned(index) & 0xFFFFu));
    return int(m_mesh.GetGeometry(0).indices.size());
}

}  // namespace QZW

// The scripts' mesh: a script node owning one mesh (its first child) that the scripts fill vertex
// by vertex; Clear empties the mesh and keeps the children.
#pragma once

#include "QzMesh.h"
#include "SqNode.h"

namespace QZW {

class CSqMaterial;

class CSqMesh : public CSqNode {
public:
    static constexpr int kInitialCapacity = 32;

    CSqMesh();
    ~CSqMesh() override;

    void Clear() override;

    // Null clears the material and the mesh's name.
    void SetMaterial(CSqMaterial* material);
    void ForgetMaterial(const CSqMaterial* material) override;
    CSqMaterial* GetMaterial() const override { return m_pMaterial; }
    // Each appends one element to set 0 and returns that array's new size.
    int AppendVertex(const Vector3& p);
    int AppendColor(const Color& c);
    int AppendTexCoord(const Vector2& t);
    int AppendNormal(const Vector3& n);
    // Stored modulo 65536.
    int AppendIndex(int index);

    CQzMesh& GetMesh() { return m_mesh; }

private:
    CQzMesh m_mesh;
    CSqMaterial* m_pMaterial = nullptr;
};

}  // namespace QZW

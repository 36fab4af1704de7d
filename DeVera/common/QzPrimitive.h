// A scene node that collects coloured source vertices and builds a drawable list from them on
// demand. The base kind builds and draws nothing; CQzPrimLineList draws line segments.
#pragma once

#include <vector>

#include "Color.h"
#include "QzNode.h"
#include "Vector3.h"

namespace QZW {

class CQzMaterial;
class IQzVertexBuffer;

class CQzPrimitive : public CQzNode {
public:
    CQzPrimitive() = default;
    // Deletes the vertex buffer.
    ~CQzPrimitive() override;

    // Appends a source vertex (unbuilt from now on); returns the vertex count.
    int AddVertex(const Vector3& position, const Color& color);
    // Two source vertices of one colour; returns the vertex count.
    int AddLine(const Vector3& p0, const Vector3& p1, const Color& color);

    // Empties the source arrays; the built arrays and the buffer stay until the next build.
    void Clear() override;
    // DrawRange with the range when a range buffer is set, else DrawAll.
    void Render(IQzGraphics* graphics) override;

    // Rebuilds the drawable list from the source; returns the number of items built.
    virtual int Build();
    virtual void DrawRange(IQzGraphics* graphics, IQzVertexBuffer* rangeBuffer, int rangeFirst);
    // Applies the material, builds when unbuilt, unbinds texture unit 0; the base draws nothing.
    virtual void DrawAll(IQzGraphics* graphics);
    // Builds when unbuilt; a buffer of the built vertices (replacing the earlier one), or none.
    virtual IQzVertexBuffer* MakeVertexBuffer(IQzGraphics* graphics);
    // A new primitive of the same kind with every source vertex and the range, built; no
    // material, no vertex buffer.
    virtual CQzPrimitive* Clone();

    // The optional draw range (not owned).
    void SetRange(IQzVertexBuffer* buffer, int first);
    void SetMaterial(CQzMaterial* material) { m_pMaterial = material; }
    CQzMaterial* GetMaterial() const { return m_pMaterial; }
    bool IsBuilt() const { return m_built; }
    const std::vector<Vector3>& GetSourcePositions() const { return m_sourcePositions; }
    const std::vector<Vector3>& GetBuiltPositions() const { return m_builtPositions; }

protected:
    // Material, build when unbuilt, texture unit 0 unbound.
    void PrepareDraw(IQzGraphics* graphics);
    void CopySourceInto(CQzPrimitive& copy) const;

    std::vector<Vector3> m_sourcePositions;
    std::vector<Color> m_sourceColors;
    std::vector<Vector3> m_builtPositions;
    std::vector<Color> m_builtColors;
    IQzVertexBuffer* m_pVertexBuffer = nullptr;
    bool m_built = false;
    IQzVertexBuffer* m_pRangeBuffer = nullptr;
    int m_rangeFirst = 0;
    CQzMaterial* m_pMaterial = nullptr;
};

}  // namespace QZW

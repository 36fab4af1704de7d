#include "QzPrimitive.h"

#include "QzMaterial.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzVertexBuffer.h"
#include "mox/DebugTrace.h"

namespace QZW {

namespace {

// The fatal check of positions and colours out of step: source name and line.
constexpr char kSourceName[] = "common\\QzPrimitive";
constexpr int kUnpairedVertexLine = 90;

}  // namespace

CQzPrimitive::~CQzPrimitive() { delete m_pVertexBuffer; }

int CQzPrimitive::AddVertex(const Vector3& position, const Color& color) {
    if (m_sourcePositions.size() != m_sourceColors.size()) DebugAssertFail(kSourceName, kUnpairedVertexLine);
    m_built = false;
    m_sourcePositions.push_back(position);
    m_sourceColors.push_back(color);
    return static_cast<int>(m_sourcePositions.size());
}

int CQzPrimitive::AddLine(const Vector3& p0, const Vector3& p1, const Color& color) {
    AddVertex(p0, color);
    return AddVertex(p1, color);
}

void CQzPrimitive::Clear() {
    m_sourcePositions.clear();
    m_sourceColors.clear();
    m_built = false;
}

void CQzPrimitive::Render(IQzGraphics* graphics) {
    if (m_pRangeBuffer != nullptr) {
        DrawRange(graphics, m_pRangeBuffer, m_rangeFirst);
    } else {
        DrawAll(graphics);
    }
}

int CQzPrimitive::Build() { return 0; }

void CQzPrimitive::DrawRange(IQzGraphics* graphics, IQzVertexBuffer*, int) { DrawAll(graphics); }

void CQzPrimitive::PrepareDraw(IQzGraphics* graphics) {
    if (m_pMaterial != nullptr) m_pMaterial->Apply(graphics);
    if (!m_built) Build();
    graphics->SetTexture(nullptr, 0);
}

void CQzPrimitive::DrawAll(IQzGraphics* graphics) { PrepareDraw(graphics); }

IQzVertexBuffer* CQzPrimitive::MakeVertexBuffer(IQzGraphics* graphics) {
    if (!m_built) Build();
    delete m_pVertexBuffer;
    m_pVertexBuffer = nullptr;
    if (!m_builtPositions.empty()) {
        m_pVertexBuffer =
            graphics->CreateVertexBuffer(static_cast<int>(m_builtPositions.size()), &m_builtPositions[0].x,
                                         m_builtColors.data(), nullptr, nullptr);
    }
    return m_pVertexBuffer;
}

void CQzPrimitive::CopySourceInto(CQzPrimitive& copy) const {
    for (std::size_t i = 0; i < m_sourcePositions.size(); ++i) {
        copy.AddVertex(m_sourcePositions[i], m_sourceColors[i]);
    }
    copy.SetRange(m_pRangeBuffer, m_rangeFirst);
    copy.Build();
}

CQzPrimitive* CQzPrimitive::Clone() {
    auto* copy = new CQzPrimitive();
    CopySourceInto(*copy);
    return copy;
}

void CQzPrimitive::SetRange(IQzVertexBuffer* buffer, int first) {
    m_pRangeBuffer = buffer;
    m_rangeFirst = first;
}

}  // namespace QZW

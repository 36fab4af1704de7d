#include "QzPrimLineList.h"

#include <algorithm>

#include "graphics/IQzGraphics.h"
#include "graphics/IQzVertexBuffer.h"

namespace QZW {

int CQzPrimLineList::Build() {
    m_builtPositions.clear();
    m_builtColors.clear();
    const std::size_t lines = m_sourcePositions.size() / 2;
    for (std::size_t i = 0; i < 2 * lines; ++i) {
        m_builtPositions.push_back(m_sourcePositions[i]);
        m_builtColors.push_back(m_sourceColors[i]);
    }
    m_built = true;
    return static_cast<int>(lines);
}

void CQzPrimLineList::DrawRange(IQzGraphics* graphics, IQzVertexBuffer* rangeBuffer, int rangeFirst) {
    PrepareDraw(graphics);
    if (m_builtPositions.empty() || rangeBuffer == nullptr || rangeFirst < 0) return;
    const int count =
        std::min(static_cast<int>(m_builtPositions.size()), rangeBuffer->GetCount() - rangeFirst);
    if (count > 0) graphics->DrawVertexBufferRange(kPrimLines, count, rangeFirst, rangeBuffer);
}

void CQzPrimLineList::DrawAll(IQzGraphics* graphics) {
    PrepareDraw(graphics);
    if (m_builtPositions.empty()) return;
    const int count = static_cast<int>(m_builtPositions.size());
    if (m_pVertexBuffer != nullptr) {
        // A buffer made before the last rebuild may hold fewer vertices.
        graphics->DrawVertexBuffer(kPrimLines, std::min(count, m_pVertexBuffer->GetCount()), m_pVertexBuffer);
    } else {
        graphics->DrawArrays(kPrimLines, count, &m_builtPositions[0].x, m_builtColors.data(), nullptr,
                             nullptr);
    }
}

CQzPrimitive* CQzPrimLineList::Clone() {
    auto* copy = new CQzPrimLineList();
    CopySourceInto(*copy);
    return copy;
}

}  // namespace QZW

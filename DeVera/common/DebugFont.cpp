#include "DebugFont.h"

#include <cstring>
#include <limits>

#include "QzMemoryManager.h"
#include "QzSpriteList.h"
#include "graphics/IQzTexture.h"

namespace QZW {

namespace {

constexpr std::uint8_t kSpace = 32;
constexpr std::uint8_t kAtSign = 64;
constexpr std::size_t kCellTableAlignment = 8;

// The pen after an advance, held at the ends of the int range.
int Advance(int x, int advance) {
    const std::int64_t next = std::int64_t(x) + advance;
    if (next > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (next < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(next);
}

}  // namespace

CDebugFont::~CDebugFont() { MemManFree(m_pCells); }

void CDebugFont::Init(std::uint8_t first, std::uint8_t last, int cellsPerRow, IQzTexture* texture) {
    MemManFree(m_pCells);
    m_first = first;
    m_last = last;
    m_pTexture = texture;
    m_cellWidth = kCellSize;
    m_cellHeight = kCellSize;
    if (last < first) return;
    const int count = last - first + 1;
    const std::size_t bytes = sizeof(Cell) * static_cast<std::size_t>(count);
    m_pCells = static_cast<Cell*>(MemManAlloc(bytes, "FontCoordList", kCellTableAlignment));
    std::memset(m_pCells, 0, bytes);
    const int rows = texture != nullptr ? texture->GetHeight() / kCellSize : 0;
    int k = 0;
    for (int r = 0; r < rows && k < count; ++r) {
        for (int c = 0; c < cellsPerRow && k < count; ++c) {
            m_pCells[k++] = Cell{kCellSize * c, kCellSize * r, kCellSize, kCellSize};
        }
    }
}

const CDebugFont::Cell* CDebugFont::GetCell(std::uint8_t c) const {
    if (m_pCells == nullptr || c < m_first || c > m_last) return nullptr;
    return &m_pCells[c - m_first];
}

void CDebugFont::Print(CQzSpriteList* list, int x, int y, float scaleX, float scaleY, std::uint32_t color,
                       const char* text) const {
    if (list == nullptr || text == nullptr) return;
    const int advance = static_cast<int>(scaleX * static_cast<float>(m_cellWidth));
    for (const char* p = text; *p != '\0'; ++p) {
        std::uint8_t c = static_cast<std::uint8_t>(*p);
        if (c == kSpace) c = kAtSign;
        const Cell* cell = GetCell(c);
        if (cell == nullptr) continue;
        if (c != kAtSign) {
            list->AppendQuad(static_cast<float>(x), static_cast<float>(y), 100.0f,
                             static_cast<unsigned int>(m_cellWidth), static_cast<unsigned int>(m_cellHeight),
                             cell->x, cell->y, scaleX, scaleY, color);
        }
        x = Advance(x, advance);
    }
}

}  // namespace QZW

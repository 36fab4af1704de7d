// Plain 8-bit text in a fixed 8 x 8 cell bitmap font, printed into a sprite list. A space is
// drawn as the at sign, which is the font's empty cell.
#pragma once

#include <cstdint>

namespace QZW {

class CQzSpriteList;
class IQzTexture;

class CDebugFont {
public:
    // The side of a cell in texture pixels.
    static constexpr int kCellSize = 8;

    struct Cell {
        std::int32_t x;
        std::int32_t y;
        std::int32_t width;
        std::int32_t height;
    };

    CDebugFont() = default;
    ~CDebugFont();
    CDebugFont(const CDebugFont&) = delete;
    CDebugFont& operator=(const CDebugFont&) = delete;

    // Cells for the characters first..last in reading order of the texture's 8 x 8 grid with
    // cellsPerRow cells a row; cells the texture does not hold stay empty (all zero).
    void Init(std::uint8_t first, std::uint8_t last, int cellsPerRow, IQzTexture* texture);
    // One quad per drawn character at z 100, the pen advancing by int(scaleX x 8) and stopping
    // at the ends of the int range; characters outside first..last are skipped without advancing.
    void Print(CQzSpriteList* list, int x, int y, float scaleX, float scaleY, std::uint32_t color,
               const char* text) const;

    const Cell* GetCell(std::uint8_t c) const;
    IQzTexture* GetTexture() const { return m_pTexture; }

private:
    Cell* m_pCells = nullptr;
    std::uint8_t m_first = 0;
    std::uint8_t m_last = 0;
    IQzTexture* m_pTexture = nullptr;
    std::int32_t m_cellWidth = kCellSize;
    std::int32_t m_cellHeight = kCellSize;
};

}  // namespace QZW

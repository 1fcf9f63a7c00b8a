#pragma once

#include <cstdint>
#include <vector>

namespace RTS {

// One field layer over the world's cells: a counter of the standing bodies on each cell (a cell is
// blocked for path search once it reaches the threshold) and a 64-bit key per cell that tells
// where bodies of the layer may walk (0: nowhere). Cells are row-major: index = row x width +
// column.
class Field {
public:
    Field(int32_t width, int32_t height, float cellSize, int32_t threshold);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    float CellSize() const { return m_cellSize; }
    int32_t Threshold() const { return m_threshold; }

    int32_t Index(int32_t column, int32_t row) const { return row * m_width + column; }
    int32_t Counter(int32_t index) const { return m_counters[index]; }
    bool IsBlocked(int32_t index) const { return m_counters[index] >= m_threshold; }
    uint64_t Key(int32_t index) const { return m_keys[index]; }
    void SetKey(int32_t index, uint64_t key) { m_keys[index] = key; }

    // Adds delta (+1 or -1) to the counters of the inclusive cell rectangle.
    void AddToCounters(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow, int32_t delta);

    // Blocked cells in the inclusive rectangle of the two corners, given in any order and clamped
    // into the layer.
    int32_t CountBlockedCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;

private:
    int32_t m_width;
    int32_t m_height;
    float m_cellSize;
    int32_t m_threshold;
    // 16 bits: a crowd of more than 255 bodies on one cell must not wrap round to "free".
    std::vector<uint16_t> m_counters;
    std::vector<uint64_t> m_keys;
};

}  // namespace RTS

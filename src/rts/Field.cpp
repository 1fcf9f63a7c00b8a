#include "rts/Field.h"

#include <algorithm>
#include <utility>

#include "rts/Assert.h"

namespace RTS {

Field::Field(int32_t width, int32_t height, float cellSize, int32_t threshold)
    : m_width(width),
      m_height(height),
      m_cellSize(cellSize),
      m_threshold(threshold),
      m_counters(static_cast<size_t>(width) * height, 0),
      m_keys(static_cast<size_t>(width) * height, 0)
{
}

void Field::AddToCounters(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow, int32_t delta)
{
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        uint16_t* counter = &m_counters[Index(firstColumn, row)];
        for (int32_t column = firstColumn; column <= lastColumn; ++column, ++counter) {
            const int32_t value = *counter + delta;
            KW_ASSERT(value >= 0 && value <= UINT16_MAX);
            *counter = static_cast<uint16_t>(value);
        }
    }
}

int32_t Field::CountBlockedCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const
{
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_width - 1);
    y1 = std::min(y1, m_height - 1);
    int32_t count = 0;
    for (int32_t row = y0; row <= y1; ++row)
        for (int32_t column = x0; column <= x1; ++column)
            if (IsBlocked(Index(column, row))) ++count;
    return count;
}

}  // namespace RTS

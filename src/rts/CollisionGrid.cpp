#include "rts/CollisionGrid.h"

#include <algorithm>
#include <cmath>

#include "rts/CellMath.h"

namespace RTS {

CollisionGrid::CollisionGrid(float side) : m_baseRadius(side / 128.0f)
{
    for (int32_t level = 0; level < kLevels; ++level) {
        const int32_t n = CellsPerSide(level);
        m_levels[level].resize(static_cast<size_t>(n) * n);
        m_cellSides[level] = side / static_cast<float>(n);
    }
}

int32_t CollisionGrid::LevelOf(float boundingRadius, float baseRadius)
{
    const float ratio = boundingRadius / baseRadius;
    // Anything at or beyond 65 (and NaN) belongs to the top level anyway.
    if (!(ratio < 65.0f)) return kLevels - 1;
    const uint32_t a = ratio > 0.0f ? static_cast<uint32_t>(ratio) : 0u;
    int32_t level = 0;
    while (level < kLevels - 1 && a > (1u << level)) ++level;
    return level;
}

void CollisionGrid::File(CollisionObject& shape)
{
    int32_t level = LevelOf(shape.m_boundingRadius, m_baseRadius);
    const int32_t n = CellsPerSide(level);
    const float column = shape.m_x / m_cellSides[level];
    const float row = shape.m_y / m_cellSides[level];
    const bool inside = column >= 0.0f && column < static_cast<float>(n) && row >= 0.0f && row < static_cast<float>(n);
    int32_t index = 0;
    if (inside)
        index = static_cast<int32_t>(column) * n + static_cast<int32_t>(row);
    else
        level = kLevels - 1;  // outside the area (or not a number): the single top cell holds it

    shape.m_level = level;
    ++m_counts[level];
    m_largestRadius[level] = std::max(m_largestRadius[level], shape.m_boundingRadius);
    CollisionGridCell& cell = m_levels[level][index];
    shape.m_cellIndex = index;
    shape.m_slot = static_cast<uint32_t>(cell.size());
    cell.push_back({shape.GetBounds(), shape.m_category, shape.m_mask, shape.m_kind, &shape});
}

void CollisionGrid::Unfile(CollisionObject& shape)
{
    --m_counts[shape.m_level];
    CollisionGridCell& cell = m_levels[shape.m_level][shape.m_cellIndex];
    // Erasing keeps the others oldest first; the younger ones move down a slot.
    cell.erase(cell.begin() + shape.m_slot);
    for (size_t slot = shape.m_slot; slot < cell.size(); ++slot) cell[slot].shape->m_slot = static_cast<uint32_t>(slot);
}

bool CollisionGrid::Span(int32_t level, float left, float top, float right, float bottom, CellSpan& span) const
{
    if (m_counts[level] == 0) return false;
    if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom)) return false;
    // In double, with a little slack, so that the rounding of the float overlap tests can never
    // accept a shape whose cell was not scanned.
    const double reach = m_largestRadius[level] + 1.0 +
                         1e-5 * (std::fabs(double{left}) + std::fabs(double{right}) + std::fabs(double{top}) +
                                 std::fabs(double{bottom}) + m_largestRadius[level]);
    const int32_t last = CellsPerSide(level) - 1;
    const double d = m_cellSides[level];
    span.firstColumn = ClampedFloor(static_cast<float>((left - reach) / d), 0, last);
    span.lastColumn = ClampedFloor(static_cast<float>((right + reach) / d), 0, last);
    span.firstRow = ClampedFloor(static_cast<float>((top - reach) / d), 0, last);
    span.lastRow = ClampedFloor(static_cast<float>((bottom + reach) / d), 0, last);
    return span.firstColumn <= span.lastColumn && span.firstRow <= span.lastRow;
}

}  // namespace RTS

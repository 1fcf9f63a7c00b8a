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
        int exponent = 0;
        const bool powerOfTwo = std::frexp(double{m_cellSides[level]}, &exponent) == 0.5;
        m_exactInverses[level] = powerOfTwo ? 1.0 / m_cellSides[level] : 0.0;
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
    // The cell is the truncated quotient, so a centre less than a cell before the edge of the area
    // belongs to the first column or row, as the scans' neighbourhoods take it.
    const float size = static_cast<float>(n);
    const bool inside = column > -1.0f && column < size && row > -1.0f && row < size;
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
    shape.m_slot = static_cast<uint32_t>(cell.entries.size());
    const Bounds bounds = shape.GetBounds();
    cell.entries.push_back({bounds, shape.m_category, shape.m_mask, shape.m_kind, &shape});
    if (shape.m_slot % kBlockSize == 0)
        cell.blocks.push_back(BlockOf(bounds));
    else
        Include(cell.blocks.back(), bounds);
}

void CollisionGrid::Unfile(CollisionObject& shape)
{
    --m_counts[shape.m_level];
    CollisionGridCell& cell = CellOf(shape);
    // Erasing keeps the others oldest first; the younger ones move down a slot.
    cell.entries.erase(cell.entries.begin() + shape.m_slot);
    for (size_t slot = shape.m_slot; slot < cell.entries.size(); ++slot)
        cell.entries[slot].shape->m_slot = static_cast<uint32_t>(slot);
    RebuildBlocks(cell, shape.m_slot);
}

void CollisionGrid::Follow(const CollisionObject& shape)
{
    CollisionGridCell& cell = CellOf(shape);
    CollisionGridEntry& entry = cell.entries[shape.m_slot];
    entry.bounds = shape.GetBounds();
    Include(cell.blocks[shape.m_slot / kBlockSize], entry.bounds);
}

void CollisionGrid::RebuildBlocks(CollisionGridCell& cell, size_t slot)
{
    const size_t first = slot / kBlockSize;
    cell.blocks.resize((cell.entries.size() + kBlockSize - 1) / kBlockSize);
    for (size_t block = first; block < cell.blocks.size(); ++block) {
        const size_t begin = block * kBlockSize;
        const size_t end = std::min(cell.entries.size(), begin + kBlockSize);
        cell.blocks[block] = BlockOf(cell.entries[begin].bounds);
        for (size_t i = begin + 1; i < end; ++i) Include(cell.blocks[block], cell.entries[i].bounds);
    }
}

CollisionGridBlock CollisionGrid::BlockOf(const Bounds& bounds)
{
    const double reach = bounds.radius * (1.0 + 1e-5);
    return {bounds.x - reach, bounds.y - reach, bounds.x + reach, bounds.y + reach};
}

void CollisionGrid::Include(CollisionGridBlock& block, const Bounds& bounds)
{
    // A NaN place never hits, and std::min and std::max keep the box as it was for it; a box that
    // is already NaN stays so, and is never clear.
    const CollisionGridBlock b = BlockOf(bounds);
    block.left = std::min(block.left, b.left);
    block.top = std::min(block.top, b.top);
    block.right = std::max(block.right, b.right);
    block.bottom = std::max(block.bottom, b.bottom);
}

bool CollisionGrid::Span(int32_t level, const ScanArea& area, const CellNeighbourhood& near, CellSpan& span) const
{
    if (m_counts[level] == 0 || !area.IsNumber()) return false;
    const double reach = area.Reach(m_largestRadius[level]);
    const int32_t last = CellsPerSide(level) - 1;
    span.firstColumn = ClampedFloor(static_cast<float>(InCells(level, area.left - reach)), 0, last);
    span.lastColumn = ClampedFloor(static_cast<float>(InCells(level, area.right + reach)), 0, last);
    span.firstRow = ClampedFloor(static_cast<float>(InCells(level, area.top - reach)), 0, last);
    span.lastRow = ClampedFloor(static_cast<float>(InCells(level, area.bottom + reach)), 0, last);
    int32_t nearFirst = 0;
    int32_t nearLast = 0;
    NearCells(level, near.left, near.right, near.grow, nearFirst, nearLast);
    span.firstColumn = std::min(span.firstColumn, nearFirst);
    span.lastColumn = std::max(span.lastColumn, nearLast);
    NearCells(level, near.top, near.bottom, near.grow, nearFirst, nearLast);
    span.firstRow = std::min(span.firstRow, nearFirst);
    span.lastRow = std::max(span.lastRow, nearLast);
    return span.firstColumn <= span.lastColumn && span.firstRow <= span.lastRow;
}

void CollisionGrid::NearCells(int32_t level, float low, float high, float grow, int32_t& first, int32_t& last) const
{
    // In double, so that the sums stay exact; an infinite side saturates and a NaN one gives cell 0.
    const double extra = std::trunc(InCells(level, grow)) + 1.0;
    const int32_t lastCell = CellsPerSide(level) - 1;
    first = ClampedTrunc(static_cast<float>(std::trunc(InCells(level, low)) - extra), 0, lastCell);
    last = ClampedTrunc(static_cast<float>(std::trunc(InCells(level, high)) + extra), 0, lastCell);
}

}  // namespace RTS

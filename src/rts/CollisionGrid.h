#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rts/CollisionObject.h"

namespace RTS {

// What a scan reads of a filed shape, kept in the shape's cell so that a scan walks one array
// instead of chasing the shapes: the bounding circle (following the shape as it moves between
// re-filings), the filter bits and the kind. The shape itself is read only for a rectangle's
// exact test and for a hit.
struct CollisionGridEntry {
    Bounds bounds;
    int32_t category;
    int32_t mask;
    ShapeKind kind;
    CollisionObject* shape;
};

// One cell's shapes, oldest first.
using CollisionGridCell = std::vector<CollisionGridEntry>;

// The inclusive cell rectangle a query scans on one level.
struct CellSpan {
    int32_t firstColumn;
    int32_t lastColumn;
    int32_t firstRow;
    int32_t lastRow;
};

// Seven levels over a square area anchored at (0, 0): level k has 2^(6-k) cells per side. A shape
// goes to the finest level whose cells are at least about its diameter, so every shape of level k
// has a bounding radius below that level's cell side.
class CollisionGrid {
public:
    static constexpr int32_t kLevels = 7;

    explicit CollisionGrid(float side);

    void File(CollisionObject& shape);
    void Unfile(CollisionObject& shape);
    // The entry of a filed shape, for the shape to keep it in line with its position and bits.
    CollisionGridEntry& EntryOf(const CollisionObject& shape)
    {
        return m_levels[shape.m_level][shape.m_cellIndex][shape.m_slot];
    }

    static int32_t LevelOf(float boundingRadius, float baseRadius);
    int32_t CellsPerSide(int32_t level) const { return 1 << (kLevels - 1 - level); }
    float CellSide(int32_t level) const { return m_cellSides[level]; }

    // The cells that may hold a shape overlapping the area [left, right] x [top, bottom]: a
    // shape's centre may lie up to its bounding radius outside the area, so the area is widened by
    // the largest radius filed on the level (below one cell side, except on the top level). False
    // when the level holds no shape or the area is not a number.
    bool Span(int32_t level, float left, float top, float right, float bottom, CellSpan& span) const;

    // Visits the entries of the span, columns left to right, rows top to bottom within a column,
    // oldest first within a cell; stops when the visitor returns true. Returns whether it stopped.
    // The visitor must not file or unfile shapes.
    template <class Visitor>
    bool Visit(int32_t level, const CellSpan& span, Visitor&& visitor) const
    {
        const int32_t n = CellsPerSide(level);
        const CollisionGridCell* cells = m_levels[level].data();
        for (int32_t column = span.firstColumn; column <= span.lastColumn; ++column) {
            const CollisionGridCell* cell = cells + column * n + span.firstRow;
            for (int32_t row = span.firstRow; row <= span.lastRow; ++row, ++cell) {
                for (const CollisionGridEntry& entry : *cell)
                    if (visitor(entry)) return true;
            }
        }
        return false;
    }

private:
    std::array<std::vector<CollisionGridCell>, kLevels> m_levels;
    std::array<float, kLevels> m_cellSides;
    std::array<int32_t, kLevels> m_counts{};
    std::array<float, kLevels> m_largestRadius{};  // never shrinks: a bound, not an exact figure
    float m_baseRadius;
};

}  // namespace RTS

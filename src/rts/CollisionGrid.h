#pragma once

#include <algorithm>
#include <array>
#include <cmath>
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

// The box that the bounding circles of a run of entries cover at their current places (each
// widened by a hundred-thousandth of its radius, as the slack of a scan allows for). A scan passes
// over the run when the box is clear of its area; so a cell that holds many shapes (the single
// top cell holds everything outside the area) costs a scan only the runs near it. A NaN edge is
// never clear.
struct CollisionGridBlock {
    double left;
    double top;
    double right;
    double bottom;
};

// One cell's shapes, oldest first, and the boxes of each run of kBlockSize of them.
struct CollisionGridCell {
    std::vector<CollisionGridEntry> entries;
    std::vector<CollisionGridBlock> blocks;
};

// The inclusive cell rectangle a query scans on one level.
struct CellSpan {
    int32_t firstColumn;
    int32_t lastColumn;
    int32_t firstRow;
    int32_t lastRow;
};

// The area [left, right] x [top, bottom] of a query, and how far beyond it a shape's centre may
// lie: its bounding radius and a little slack, so that the rounding of the float overlap tests can
// never accept a shape that a scan passed over. In double.
struct ScanArea {
    ScanArea(float left, float top, float right, float bottom)
        : left(left), top(top), right(right), bottom(bottom),
          size(std::fabs(double{left}) + std::fabs(double{right}) + std::fabs(double{top}) + std::fabs(double{bottom})),
          widened{left - Slack(), top - Slack(), right + Slack(), bottom + Slack()}
    {
    }

    bool IsNumber() const { return !(std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom)); }
    double Reach(float radius) const { return radius + 1.0 + 1e-5 * (size + radius); }
    bool IsClearOf(const CollisionGridBlock& block) const
    {
        return block.right < widened.left || block.left > widened.right || block.bottom < widened.top ||
               block.top > widened.bottom;
    }

    float left;
    float top;
    float right;
    float bottom;
    double size;  // the sum of the edges' magnitudes, which the slack grows with

private:
    // Beyond the shapes' radii.
    double Slack() const { return 1.0 + 1e-5 * size; }

    CollisionGridBlock widened;  // the area widened by the slack
};

// The cells of [left, right] x [top, bottom], found by truncation as shapes are filed, and
// trunc(grow / cell side) + 1 more on every side of them. A shape that moved since it was filed
// stays in its old cell until the next update: a scan that takes in these neighbours still finds
// it there when it has moved up to about a cell's width.
struct CellNeighbourhood {
    float left;
    float top;
    float right;
    float bottom;
    float grow;
};

// Seven levels over a square area anchored at (0, 0): level k has 2^(6-k) cells per side. A shape
// goes to the finest level whose cells are at least about its diameter, so every shape of level k
// has a bounding radius below that level's cell side.
class CollisionGrid {
public:
    static constexpr int32_t kLevels = 7;
    static constexpr uint32_t kBlockSize = 8;

    explicit CollisionGrid(float side);

    void File(CollisionObject& shape);
    void Unfile(CollisionObject& shape);
    // After a filed shape moved: its entry and its run's box follow it.
    void Follow(const CollisionObject& shape);
    // The entry of a filed shape.
    CollisionGridEntry& EntryOf(const CollisionObject& shape) { return CellOf(shape).entries[shape.m_slot]; }

    static int32_t LevelOf(float boundingRadius, float baseRadius);
    int32_t CellsPerSide(int32_t level) const { return 1 << (kLevels - 1 - level); }
    float CellSide(int32_t level) const { return m_cellSides[level]; }

    // The cells that may hold a shape overlapping the area: a shape's centre may lie up to its
    // bounding radius outside the area, so the area is widened by the largest radius filed on the
    // level (below one cell side, except on the top level); and the cells of the neighbourhood,
    // where shapes that moved since the last update are still filed. False when the level holds no
    // shape or the area is not a number.
    bool Span(int32_t level, const ScanArea& area, const CellNeighbourhood& near, CellSpan& span) const;

    // Visits the entries of the span that may overlap the area, columns left to right, rows top
    // to bottom within a column, oldest first within a cell; stops when the visitor returns true.
    // Returns whether it stopped. The visitor must not file or unfile shapes.
    template <class Visitor>
    bool Visit(int32_t level, const CellSpan& span, const ScanArea& area, Visitor&& visitor) const
    {
        const int32_t n = CellsPerSide(level);
        const CollisionGridCell* cells = m_levels[level].data();
        for (int32_t column = span.firstColumn; column <= span.lastColumn; ++column) {
            const CollisionGridCell* cell = cells + column * n + span.firstRow;
            for (int32_t row = span.firstRow; row <= span.lastRow; ++row, ++cell) {
                const CollisionGridEntry* entries = cell->entries.data();
                const size_t count = cell->entries.size();
                for (size_t block = 0, first = 0; first < count; ++block, first += kBlockSize) {
                    if (area.IsClearOf(cell->blocks[block])) continue;
                    const size_t end = std::min(count, first + kBlockSize);
                    for (size_t i = first; i < end; ++i)
                        if (visitor(entries[i])) return true;
                }
            }
        }
        return false;
    }

private:
    CollisionGridCell& CellOf(const CollisionObject& shape) { return m_levels[shape.m_level][shape.m_cellIndex]; }
    // The boxes of the cell's runs from the one holding the slot on, from the entries.
    static void RebuildBlocks(CollisionGridCell& cell, size_t slot);
    static CollisionGridBlock BlockOf(const Bounds& bounds);
    static void Include(CollisionGridBlock& block, const Bounds& bounds);
    // The first and last cell of the neighbourhood along one axis, clamped to the level.
    void NearCells(int32_t level, float low, float high, float grow, int32_t& first, int32_t& last) const;
    // value / the level's cell side.
    double InCells(int32_t level, double value) const
    {
        return m_exactInverses[level] != 0.0 ? value * m_exactInverses[level] : value / m_cellSides[level];
    }

    std::array<std::vector<CollisionGridCell>, kLevels> m_levels;
    std::array<float, kLevels> m_cellSides;
    // 1 / side when that is exact (a power of two side), so that a span multiplies; else 0.
    std::array<double, kLevels> m_exactInverses;
    std::array<int32_t, kLevels> m_counts{};
    std::array<float, kLevels> m_largestRadius{};  // never shrinks: a bound, not an exact figure
    float m_baseRadius;
};

}  // namespace RTS

/*
 * Keeps the points where units were put down in the current tick and answers whether one lies too
 * close to a new point. Points sit in one vector, and those of a tile form a chain of indices that
 * starts at lastInTile_ and runs from the newest to the oldest. SetGrid comes before use on a real
 * field, Clear ends each tick, and Add and AnyCloser go through the same Row and Column, so both
 * agree on the tile.
 */
#include "model/server/PutPoints.h"

#include <algorithm>

#include "model/server/SCharactor.h"
#include "rts/CellMath.h"

namespace KwM::Game {
namespace {

// A point a hair inside `apart` may lie past the tile its rounded bound names: each search takes
// this much more on every side.
constexpr float kBoundMargin = 1.0f;

}  // namespace

// One empty tile matches the default 1 by 1 grid, so Add and AnyCloser have a valid index even
// before SetGrid.
PutPoints::PutPoints() : lastInTile_(1, -1) {}

PutPoints::~PutPoints() = default;

void PutPoints::SetGrid(int32_t columns, int32_t rows, float tileSize)
{
    points_.clear();
    columns_ = std::max(columns, 1);
    rows_ = std::max(rows, 1);
    tileSize_ = tileSize;
    lastInTile_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), -1);
}

void PutPoints::Clear()
{
    // Resets only the tiles that hold points, so the cost follows the tick's points and not the
    // field's size. It needs the points' tiles, so it runs before they are cleared.
    for (const Point& point : points_) lastInTile_[static_cast<size_t>(point.tile)] = -1;
    points_.clear();
}

void PutPoints::Add(SCharactor& unit, float x, float z)
{
    const int32_t tile = Row(z) * columns_ + Column(x);
    int32_t& last = lastInTile_[static_cast<size_t>(tile)];
    // The new point links to the former newest one. Links are indices, so they stay valid when the
    // vector grows.
    points_.push_back({x, z, ReferencePtr<SCharactor>::Share(&unit), tile, last});
    last = static_cast<int32_t>(points_.size()) - 1;
}

void PutPoints::Drop(const SObject* unit)
{
    for (Point& point : points_) {
        // Only the reference is let go; the point stays in place, as erasing it would shift the
        // indices that the chains rely on.
        if (point.unit && point.unit.get() == unit) point.unit = nullptr;
    }
}

bool PutPoints::AnyCloser(float x, float z, float apart, const SObject* excluded) const
{
    // With tiles of 32, x = 100 and apart = 32, the columns run from 67 / 32 to 133 / 32, that is
    // from 2 to 4.
    const int32_t lastRow = Row(z + apart + kBoundMargin);
    const int32_t lastColumn = Column(x + apart + kBoundMargin);
    for (int32_t row = Row(z - apart - kBoundMargin); row <= lastRow; ++row) {
        for (int32_t column = Column(x - apart - kBoundMargin); column <= lastColumn; ++column) {
            for (int32_t index = lastInTile_[static_cast<size_t>(row * columns_ + column)]; index >= 0;) {
                const Point& point = points_[static_cast<size_t>(index)];
                index = point.next;
                if (!point.unit || point.unit.get() == excluded) continue;
                // Squares are compared to spare the root; a point at exactly `apart` does not
                // count as closer.
                if ((point.x - x) * (point.x - x) + (point.z - z) * (point.z - z) < apart * apart) return true;
            }
        }
    }
    return false;
}

int32_t PutPoints::Column(float x) const
{
    return RTS::ClampedFloor(x / tileSize_, 0, columns_ - 1);
}

int32_t PutPoints::Row(float z) const
{
    return RTS::ClampedFloor(z / tileSize_, 0, rows_ - 1);
}

}  // namespace KwM::Game

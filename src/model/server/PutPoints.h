#pragma once

#include <cstdint>
#include <vector>

#include "model/common/ReferenceObject.h"

namespace KwM::Game {

class SCharactor;
class SObject;

// Where the world has put units down in the tick under way: their bodies are filed only at the next
// update, so the placement door keeps the units of one tick apart by these points. Each point is
// filed under the tile beneath it, so that a burst (a whole wave put down at once) asks only the
// tiles near the point it tests, not every point of the tick.
class PutPoints {
public:
    PutPoints();
    ~PutPoints();
    PutPoints(const PutPoints&) = delete;
    PutPoints& operator=(const PutPoints&) = delete;

    // The field's grid, in tiles of `tileSize`, with no point held; a point beyond the grid is filed
    // under the nearest tile on its edge.
    void SetGrid(int32_t columns, int32_t rows, float tileSize);
    // The tick is over: no unit holds a point any more.
    void Clear();
    // The unit holds (x, z) too.
    void Add(SCharactor& unit, float x, float z);
    // The unit (put down again, or gone from the world) holds no point any more.
    void Drop(const SObject* unit);
    // Whether a unit other than `excluded` holds a point closer than `apart` to (x, z).
    bool AnyCloser(float x, float z, float apart, const SObject* excluded) const;

private:
    struct Point {
        float x, z;
        ReferencePtr<SCharactor> unit;  // null once dropped
        int32_t tile;
        int32_t next;  // the point filed before it under the same tile, or -1
    };

    int32_t Column(float x) const;
    int32_t Row(float z) const;

    std::vector<Point> points_;
    std::vector<int32_t> lastInTile_;  // the newest point filed under each tile, or -1
    int32_t columns_ = 1;
    int32_t rows_ = 1;
    float tileSize_ = 32.0f;
};

}  // namespace KwM::Game

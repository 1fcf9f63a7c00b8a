#include "model/rules/GroundRule.h"

#include <cstdint>

namespace KwM::Game::Rules {
namespace {

constexpr float kTileSize = 32.0f;

// One coordinate: beyond either end of its `tiles`, the middle of the end tile.
float OntoTiles(float coordinate, int32_t tiles)
{
    const float end = static_cast<float>(tiles) * kTileSize;
    if (coordinate < 0.0f) return kTileSize * 0.5f;
    if (coordinate >= end) return end - kTileSize * 0.5f;
    return coordinate;
}

}  // namespace

const Common::StageCell* CellAt(const Common::Stage& stage, float x, float z)
{
    // Compared as floats first: a point far off the field (or not a number) has no tile to cast to.
    if (!(x >= 0.0f && z >= 0.0f && x < stage.gridWidth * kTileSize && z < stage.gridHeight * kTileSize)) {
        return nullptr;
    }
    return &stage.GetCell(static_cast<int32_t>(x / kTileSize), static_cast<int32_t>(z / kTileSize));
}

void KeepOnGrid(const Common::Stage& stage, float& x, float& z)
{
    // A field without tiles has no middle to come onto; a point that is not a number stays one.
    if (stage.gridWidth <= 0 || stage.gridHeight <= 0) return;
    x = OntoTiles(x, stage.gridWidth);
    z = OntoTiles(z, stage.gridHeight);
}

bool CanStandAt(const Common::Stage& stage, float x, float z, bool flying)
{
    const Common::StageCell* cell = CellAt(stage, x, z);
    if (cell == nullptr) return false;
    switch (cell->type) {
    case Common::StageCell::kWall:
    case Common::StageCell::kObstacle:
    case Common::StageCell::kBlockingObstacle: return false;
    case Common::StageCell::kPit: return flying;
    default: return true;
    }
}

}  // namespace KwM::Game::Rules

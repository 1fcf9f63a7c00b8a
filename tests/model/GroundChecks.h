#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/common/CollisionGroups.h"
#include "model/server/SWorld.h"

namespace KwM::Game::Testing {

// What of the stage a unit of placement radius `radius` at (x, z) stands in, named by its tile, or
// "" when it stands clear: off the grid, a walker over a pit, on or (with `clear`) against a wall
// or obstacle tile, against the border, or inside any other body of the stage's own that the
// collision world finds there (its bodies without an owner). Without `clear` only the tile under
// it counts, as for a unit pushed against a wall by its own step.
inline std::string StageAt(SWorld& world, float x, float z, float radius, bool flying, bool clear = true)
{
    constexpr float kTile = SWorld::kTileSize;
    const auto tile = [](int32_t tx, int32_t tz) { return "(" + std::to_string(tx) + ", " + std::to_string(tz) + ")"; };
    const auto isWall = [](uint8_t type) {
        return type == Common::StageCell::kWall || type == Common::StageCell::kObstacle ||
               type == Common::StageCell::kBlockingObstacle;
    };
    const Common::StageCell* cell = world.GetCellAt(x, z);
    if (cell == nullptr) return "off the grid";
    const auto tileX = static_cast<int32_t>(x / kTile);
    const auto tileZ = static_cast<int32_t>(z / kTile);
    if (!flying && cell->type == Common::StageCell::kPit) return "over the pit tile " + tile(tileX, tileZ);
    if (isWall(cell->type)) return "on the wall tile " + tile(tileX, tileZ);
    if (!clear) return "";
    const Common::Stage& stage = *world.GetStage();
    if (x - radius < 0.0f || z - radius < 0.0f || x + radius > stage.gridWidth * kTile ||
        z + radius > stage.gridHeight * kTile) {
        return "against the border";
    }
    for (int32_t tz = static_cast<int32_t>((z - radius) / kTile); tz <= static_cast<int32_t>((z + radius) / kTile);
         ++tz) {
        for (int32_t tx = static_cast<int32_t>((x - radius) / kTile); tx <= static_cast<int32_t>((x + radius) / kTile);
             ++tx) {
            if (!isWall(stage.GetCell(tx, tz).type)) continue;
            const float nearX = std::clamp(x, tx * kTile, (tx + 1) * kTile);
            const float nearZ = std::clamp(z, tz * kTile, (tz + 1) * kTile);
            if (std::hypot(x - nearX, z - nearZ) < radius) return "against the wall tile " + tile(tx, tz);
        }
    }
    for (const SObject* body : world.QueryObjects(kGroundBit, kGroundBit, x, z, radius)) {
        if (body == nullptr) return "inside a body of the stage's own";
    }
    return "";
}

}  // namespace KwM::Game::Testing

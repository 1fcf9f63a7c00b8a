/*
 * Turns a heroine's position and facing into the tile centre where a trap would stand. Point
 * chooses the tile from the trap's flags, snapping with TileCentre and moving ahead by TileStep;
 * it keeps no state, so equal input on an unchanged field gives the same point.
 */
#include "model/client/TrapPlacement.h"

#include <cmath>

#include "model/client/Trap.h"
#include "model/client/World.h"
#include "rts/CellMath.h"

namespace KwM::Game {
namespace {

constexpr float kTileUnits = World::kTileSize;

}  // namespace

RTS::Vector2 TrapPlacement::TileStep(float facingX, float facingY)
{
    const bool alongX = std::fabs(facingX) > std::fabs(facingY);
    const float along = alongX ? facingX : facingY;
    const float step = along > 0.0f ? kTileUnits : along < 0.0f ? -kTileUnits : 0.0f;
    return alongX ? RTS::Vector2{step, 0.0f} : RTS::Vector2{0.0f, step};
}

RTS::Vector2 TrapPlacement::TileCentre(float x, float y)
{
    const auto centre = [](float value) {
        // With 32-unit tiles, 70 lies in tile 2, which gives 64 + 16 = 80.
        return static_cast<float>(RTS::SaturatingTrunc(value / kTileUnits)) * kTileUnits + kTileUnits * 0.5f;
    };
    return {centre(x), centre(y)};
}

RTS::Vector2 TrapPlacement::Point(const World& world, const Trap& prototype, float x, float y, float facingX,
                                  float facingY)
{
    const RTS::Vector2 base = TileCentre(x, y);
    if (!prototype.tower && !prototype.barricade && !prototype.summoner) {
        return base;
    }
    const RTS::Vector2 step = TileStep(facingX, facingY);
    if (prototype.tower) {
        constexpr int32_t kTowerReach = 4;
        // Starts at 1, so her own tile is skipped: from 80 with a step of 32 it tries 112, 144,
        // 176 and 208. If all are ground, the return below takes 112.
        for (int32_t n = 1; n <= kTowerReach; ++n) {
            const RTS::Vector2 point{base.x + step.x * n, base.y + step.y * n};
            if (world.GetTileType(point.x, point.y) != Common::StageCell::kGround) {
                return TileCentre(point.x, point.y);
            }
        }
    }
    return TileCentre(base.x + step.x, base.y + step.y);
}

}  // namespace KwM::Game

// The server world's door for everything it puts down other than by its own step: its functions
// alone make the key that the raw position setters ask for (SPlacementKey.h).
#include <cmath>
#include <vector>

#include "base/Assert.h"
#include "model/command/ServerCommands.h"
#include "model/common/Angles.h"
#include "model/common/CollisionGroups.h"
#include "model/server/SCharactor.h"
#include "model/server/SPlacementKey.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"

namespace KwM::Game {
namespace {

constexpr float kRingStepDegrees = 60.0f;

bool IsServerUnit(const SObject& object)
{
    return object.GetObjectType() == kObjectHeroine || object.GetObjectType() == kObjectEnemy;
}

}  // namespace

bool SWorld::IsClear(float x, float y, float radius, const SObject* excluded)
{
    // A unit put down this tick has no filed body yet: it counts as one of the usual size.
    if (putThisTick.AnyCloser(x, y, radius + SCharactor::kBodyRadius, excluded)) return false;
    return QueryObjects(kGroundBit, kGroundBit, x, y, radius, excluded).empty();
}

bool SWorld::FindFreePoint(float x, float y, float radius, float maxRadius, float& foundX, float& foundY, bool flying,
                           const SObject* excluded)
{
    // The border walls keep off just what stands against them, so a point beyond them, or past a
    // corner where two borders meet, tests free; and a pit has no body at all: the ground rule
    // answers for both.
    const auto isFree = [&](float px, float py) {
        return CanStandAt(px, py, flying) && IsClear(px, py, radius, excluded);
    };
    if (isFree(x, y)) {
        foundX = x;
        foundY = y;
        return true;
    }
    // Rings of six candidates each, every ring turned by a random angle.
    for (float d = radius * 0.5f * Random(); d < maxRadius; d += radius) {
        const float start = Random() * kRingStepDegrees;
        for (float a = start; a < 360.0f; a += kRingStepDegrees) {
            const float px = x + std::cos(a / 180.0f * kRoundedPi) * d;
            const float py = y + std::sin(a / 180.0f * kRoundedPi) * d;
            if (isFree(px, py)) {
                foundX = px;
                foundY = py;
                return true;
            }
        }
        // A radius of 0 would never leave the first ring.
        if (!(radius > 0.0f)) break;
    }
    return false;
}

bool SWorld::PutUnit(SCharactor& unit, float x, float z, float reach)
{
    return Put(unit, x, z, reach, true);
}

bool SWorld::PutHeroineCopy(SCharactor& heroine, float x, float z)
{
    KW_ASSERT(heroine.GetObjectType() == kObjectHeroine);
    return Put(heroine, x, z, 0.0f, false);
}

bool SWorld::Put(SCharactor& unit, float x, float z, float reach, bool tell)
{
    float px = 0.0f;
    float pz = 0.0f;
    // Its own body, and where this tick put it before, are no obstacle to where it goes.
    if (!FindFreePoint(x, z, unit.placementRadius, reach, px, pz, unit.flying, &unit)) return false;
    putThisTick.Drop(&unit);
    putThisTick.Add(unit, px, pz);
    unit.SetPosition(SPlacementKey{}, px, 0.0f, pz);
    if (tell && unit.GetWorld() == this) {
        auto& command = Queue<Command_S2C_WarpCharacter>();
        command.objectId = unit.objectId;
        command.x = px;
        command.y = pz;
    }
    return true;
}

bool SWorld::CarryHeroine(SCharactor& heroine, const std::vector<Common::StagePoint>& points)
{
    for (const Common::StagePoint& point : points) {
        if (!CanStandAt(point.x, point.y, heroine.flying) ||
            !IsClear(point.x, point.y, heroine.placementRadius, &heroine)) {
            continue;
        }
        putThisTick.Add(heroine, point.x, point.y);
        auto& command = Queue<Command_S2C_WarpCharacter>();
        command.objectId = heroine.objectId;
        command.x = point.x;
        command.y = point.y;
        return true;
    }
    return false;
}

void SWorld::PutStill(SObject& thing, float x, float y, float z)
{
    KeepOnGrid(x, z);
    PutAt(thing, x, y, z);
}

void SWorld::PutAt(SObject& thing, float x, float y, float z)
{
    KW_ASSERT(!IsServerUnit(thing));
    thing.SetPosition(SPlacementKey{}, x, y, z);
}

bool SWorld::PutWall(STrap& wall, float x, float z, const SObject* builder)
{
    KeepOnGrid(x, z);
    const Common::StageCell* cell = GetCellAt(x, z);
    if (cell == nullptr || cell->type == Common::StageCell::kWall || cell->type == Common::StageCell::kObstacle ||
        cell->type == Common::StageCell::kBlockingObstacle) {
        return false;
    }
    // Bodies on the tile are no reason to refuse it: a body inside a wall steps out by its nearest
    // side. But cast from the edge's tile outward it would come down on the builder herself, whose
    // nearest side there may be the border: she would be shut in.
    if (builder != nullptr && GetCellAt(builder->x, builder->z) == cell) return false;
    wall.SetPosition(SPlacementKey{}, (std::floor(x / kTileSize) + 0.5f) * kTileSize, 0.0f,
                     (std::floor(z / kTileSize) + 0.5f) * kTileSize);
    return true;
}

void SWorld::FollowClient(SCharactor& heroine, float x, float z)
{
    KW_ASSERT(heroine.GetObjectType() == kObjectHeroine);
    heroine.SetPosition(SPlacementKey{}, x, 0.0f, z);
}

void SWorld::Shove(SCharactor& unit, float dx, float dz)
{
    unit.TryMove(SPlacementKey{}, dx, dz);
}

}  // namespace KwM::Game

// The client world's door for everything it puts down other than by its own step: its functions
// alone make the key that the raw position setters ask for (PlacementKey.h).
#include <algorithm>

#include "base/Assert.h"
#include "model/client/Charactor.h"
#include "model/client/Enemy.h"
#include "model/client/PlacementKey.h"
#include "model/client/World.h"

namespace KwM::Game {
namespace {

bool IsClientUnit(const Object& object)
{
    return object.GetObjectType() == kObjectHeroine || object.GetObjectType() == kObjectEnemy;
}

// The ground rule a unit stands by, as the server's copy of it does: the heroines and their
// children walk; an enemy flies when its kind does.
bool Flies(const Charactor& unit)
{
    const auto* enemy = dynamic_cast<const Enemy*>(&unit);
    return enemy != nullptr && enemy->flying;
}

}  // namespace

bool World::PutUnit(Charactor& unit, const std::vector<Common::StagePoint>& points, float height)
{
    if (unit.GetBody() == nullptr) return false;
    // A unit put down this step has no filed body yet: it counts as one of the usual size.
    const float apart = unit.clearanceRadius + Charactor::kBodyRadius;
    const auto putThere = [&](const Common::StagePoint& point) {
        return std::any_of(putThisStep.begin(), putThisStep.end(), [&](const Common::StagePoint& put) {
            return (put.x - point.x) * (put.x - point.x) + (put.y - point.y) * (put.y - point.y) < apart * apart;
        });
    };
    const bool flying = Flies(unit);
    for (const Common::StagePoint& point : points) {
        if (!CanStandAt(point.x, point.y, flying) || putThere(point)) continue;
        const std::vector<Object*>& found =
            QueryObjects(unit.GetCollisionGroup(), unit.GetCollisionMask(), point.x, point.y, unit.clearanceRadius);
        const bool itself = std::find(found.begin(), found.end(), &unit) != found.end();
        if (queryBodyCount > (itself ? 1u : 0u)) continue;
        putThisStep.push_back(point);
        unit.SetPosition(PlacementKey{}, point.x, height, point.y);
        return true;
    }
    return false;
}

void World::PutAt(Object& thing, float x, float y, float z)
{
    KW_ASSERT(!IsClientUnit(thing));
    thing.SetPosition(PlacementKey{}, x, y, z);
}

void World::MoveWith(Charactor& follower, const Object& leader)
{
    KW_ASSERT(follower.GetBody() == nullptr || follower.GetCollisionMask() == 0);
    follower.SetPosition(PlacementKey{}, leader.x, leader.y, leader.z);
}

void World::Shove(Charactor& unit, float dx, float dz, bool separating)
{
    unit.MoveBy(PlacementKey{}, dx, dz, separating);
}

void World::Ease(Charactor& mirror)
{
    mirror.EaseTowardsTarget(PlacementKey{});
}

void World::FollowServer(Object& thing, float x, float y, float z)
{
    // The server's records name this world's objects, or those about to join it.
    KW_ASSERT(thing.GetWorld() == nullptr || thing.GetWorld() == this);
    thing.SetPosition(PlacementKey{}, x, y, z);
}

void World::FollowServerSmoothly(Charactor& mirror, float x, float y, float z, float facingX, float facingZ)
{
    KW_ASSERT(mirror.GetWorld() == nullptr || mirror.GetWorld() == this);
    mirror.SetTarget(PlacementKey{}, x, y, z, facingX, facingZ);
}

}  // namespace KwM::Game

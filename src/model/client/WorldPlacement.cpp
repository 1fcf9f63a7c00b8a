// The client world's door for everything it puts down other than by its own step: the one owner of
// the raw position setter on this side (tests/layout/PlacementDoorTest.cpp holds every other file
// to that).
#include <algorithm>

#include "base/Assert.h"
#include "model/client/Charactor.h"
#include "model/client/World.h"

namespace KwM::Game {
namespace {

bool IsClientUnit(const Object& object)
{
    return object.GetObjectType() == kObjectHeroine || object.GetObjectType() == kObjectEnemy;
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
    for (const Common::StagePoint& point : points) {
        // The units a peer puts down itself, its heroines and their children, all walk.
        if (!CanStandAt(point.x, point.y, false) || putThere(point)) continue;
        const std::vector<Object*>& found =
            QueryObjects(unit.GetCollisionGroup(), unit.GetCollisionMask(), point.x, point.y, unit.clearanceRadius);
        const bool itself = std::find(found.begin(), found.end(), &unit) != found.end();
        if (queryBodyCount > (itself ? 1u : 0u)) continue;
        putThisStep.push_back(point);
        unit.SetPosition(point.x, height, point.y);
        return true;
    }
    return false;
}

void World::PutAt(Object& thing, float x, float y, float z)
{
    KW_ASSERT(!IsClientUnit(thing));
    thing.SetPosition(x, y, z);
}

void World::FollowServer(Object& thing, float x, float y, float z)
{
    thing.SetPosition(x, y, z);
}

void World::MoveWith(Charactor& follower, const Object& leader)
{
    KW_ASSERT(follower.GetBody() == nullptr || follower.GetCollisionMask() == 0);
    follower.SetPosition(leader.x, leader.y, leader.z);
}

}  // namespace KwM::Game

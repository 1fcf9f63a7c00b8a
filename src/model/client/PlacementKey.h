#pragma once

#include "model/client/World.h"
#include "rts/BodyKey.h"

namespace KwM::Game {

namespace Testing {
class Placing;
}  // namespace Testing

// The pass that every raw setting of a client object's place asks for: SetPosition and the
// StorePosition under it, a mirror's eased target, a body's movers. Only the world's doors
// (WorldPlacement.cpp) make one, which apply the ground rule, keep apart the units one step puts
// down and follow the server's batch; and the tests' kit, which the game never links. So a new way
// of putting something down does not compile until it goes through a door.
class PlacementKey final : public RTS::BodyKey {
public:
    PlacementKey(const PlacementKey&) = delete;
    PlacementKey& operator=(const PlacementKey&) = delete;

private:
    PlacementKey() {}

    friend bool World::PutUnit(Charactor& unit, const std::vector<Common::StagePoint>& points, float height);
    friend void World::PutAt(Object& thing, float x, float y, float z);
    friend void World::MoveWith(Charactor& follower, const Object& leader);
    friend void World::Shove(Charactor& unit, float dx, float dz, bool separating);
    friend void World::Ease(Charactor& mirror);
    friend void World::FollowServer(Object& thing, float x, float y, float z);
    friend void World::FollowServerSmoothly(Charactor& mirror, float x, float y, float z, float facingX, float facingZ);
    friend class Testing::Placing;
};

}  // namespace KwM::Game

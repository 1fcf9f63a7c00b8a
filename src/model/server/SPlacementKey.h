#pragma once

#include "model/server/SWorld.h"
#include "rts/BodyKey.h"

namespace KwM::Game {

namespace Testing {
class Placing;
}  // namespace Testing

// The pass that every raw setting of a server object's place asks for: SetPosition and the
// StorePosition under it, a body's movers and a unit's shove. Only the world's doors
// (SWorldPlacement.cpp) make one, which apply the ground rule, keep apart the units one tick puts
// down and tell the clients of a unit they moved; and the tests' kit, which the game never links.
// So a new way of putting something down does not compile until it goes through a door.
class SPlacementKey final : public RTS::BodyKey {
public:
    SPlacementKey(const SPlacementKey&) = delete;
    SPlacementKey& operator=(const SPlacementKey&) = delete;

private:
    SPlacementKey() {}

    friend bool SWorld::Put(SCharactor& unit, float x, float z, float reach, bool tell);
    friend void SWorld::PutAt(SObject& thing, float x, float y, float z);
    friend bool SWorld::PutWall(STrap& wall, float x, float z, const SObject* builder);
    friend void SWorld::FollowClient(SCharactor& heroine, float x, float z);
    friend void SWorld::Shove(SCharactor& unit, float dx, float dz);
    friend class Testing::Placing;
};

}  // namespace KwM::Game

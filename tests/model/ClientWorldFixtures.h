#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerWorldFixtures.h"
#include "model/client/Charactor.h"
#include "model/client/ClientBullet.h"
#include "model/client/Enemy.h"
#include "model/client/Item.h"
#include "model/client/Trap.h"
#include "model/client/World.h"
#include "model/common/CollisionGroups.h"
#include "model/testing/Placing.h"

// Small client objects for the client world's tests, and a built world that is shut down at the end
// of the test as the session does.
namespace KwM::Game::Testing {

class ClientTestHeroine : public Charactor {
public:
    ObjectType GetObjectType() const override { return kObjectHeroine; }
    int32_t GetCollisionGroup() const override { return kHeroineSideCategory; }
    int32_t GetCollisionMask() const override { return kWalkerMask; }
    bool IsHostile() const override { return false; }
};

class ClientTestEnemy : public Enemy {
public:
    uint8_t GetEnemyKind() const override { return 0; }
};

class ClientTestTrap : public Trap {
public:
    uint8_t GetTrapKind() const override { return 1; }
    bool CanFire() const override { return targetInReach; }

    bool targetInReach = true;
};

class ClientTestBullet : public ClientBullet {
public:
    uint8_t GetBulletKind() const override { return 1; }
};

// Makes an object of the test class, places it and adds it to field 0; the world holds it.
template <class T>
T* AddTo(World& world, float x, float z, int32_t objectId = 1)
{
    auto object = MakeReference<T>();
    if constexpr (std::is_base_of_v<Charactor, T> || std::is_base_of_v<Trap, T>) object->objectId = objectId;
    Placing::At(*object, x, 0.0f, z);
    world.AddObject(object.get(), 0);
    return object.get();
}

struct ClientWorldHolder {
    ReferencePtr<World> world = MakeReference<World>();

    ClientWorldHolder(Common::Stage& stage, Common::StageUserParameter& parameter, int32_t localPlayer = 0)
    {
        world->Initialize(&stage, &parameter, 128, 128, localPlayer);
    }
    ~ClientWorldHolder() { world->Shutdown(); }

    World::Field& field() const { return *world->GetField(0); }
};

// A built 6 x 3 ground world of two players, this peer being player 0.
struct ClientWorldTest : ::testing::Test {
    ReferencePtr<Common::Stage> stage = MakeStage({"......", "......", "......"});
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(2);
    ClientWorldHolder holder{*stage, *parameter, 0};
    World& world = *holder.world;
};

}  // namespace KwM::Game::Testing

#pragma once

#include <vector>

#include "ClientWorldFixtures.h"
#include "model/client/Player.h"
#include "model/common/ServerCommands.h"
#include "model/testing/ClientLink.h"

namespace KwM::Game::Testing {

// A heroine kind that records the shots it was asked to fire.
class ClientTestPlayer : public Player {
public:
    uint8_t GetPlayerKind() const override { return 3; }
    ClientBullet* CreateBullet(int32_t type, int32_t level) override
    {
        shots.push_back(type);
        return nullptr;
    }

    std::vector<int32_t> shots;
};

inline ReferencePtr<Command_S2C_CharactorStateCreated> Created(ObjectType type, int32_t objectId, uint8_t kind,
                                                               float x, float y, int8_t playerNumber = 0)
{
    auto record = MakeReference<Command_S2C_CharactorStateCreated>();
    record->objectType = type;
    record->objectId = objectId;
    record->kind = kind;
    record->x = x;
    record->y = y;
    record->hpOrSize = 100;
    record->playerNumber = playerNumber;
    record->variant = -1;
    record->side = type == kObjectEnemy ? 1 : 0;
    record->parameterIndex = 255;
    record->facingX = 1.0f;
    return record;
}

inline ReferencePtr<Command_S2C_CharactorState> State(int32_t objectId, float x, float y, uint16_t hp = 100)
{
    auto record = MakeReference<Command_S2C_CharactorState>();
    record->objectId = objectId;
    record->x = x;
    record->y = y;
    record->hp = hp;
    record->facingX = 1.0f;
    return record;
}


// A built two-player world with the test heroine and enemy kinds registered, linked as a session
// would link it; this peer is player 0.
struct ClientSyncTest : ClientWorldTest {
    ClientLink link{world};

    ClientSyncTest()
    {
        world.GetGenerator()->clientHeroines.SetCreator(3, &Construct<ClientTestPlayer, Player>);
        world.GetGenerator()->clientEnemies.SetCreator(0, &Construct<ClientTestEnemy, Enemy>);
    }

    bool Deliver(std::initializer_list<ReferencePtr<Command>> commands) { return link.Deliver(CommandList(commands)); }

    template <class T>
    T* Find(int32_t objectId) const
    {
        return dynamic_cast<T*>(world.FindCharactorById(objectId));
    }
};

}  // namespace KwM::Game::Testing

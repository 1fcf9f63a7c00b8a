/*
 * Provides the records and the fixture for tests of a client world that follows a server. Created
 * and State fill in plain records, which a test may change before it passes them to Deliver.
 * Deliver hands them to the world as one batch through the link, and Find then looks up the
 * mirrored object.
 */
#pragma once

#include <vector>

#include "ClientWorldFixtures.h"
#include "model/client/Player.h"
#include "model/command/ServerCommands.h"
#include "model/testing/ClientLink.h"
#include "model/testing/StandInKinds.h"

namespace KwM::Game::Testing {

using ClientTestPlayer = StandInPlayer;
// The heroine kind these tests give the recording test heroine.
constexpr uint8_t kStandInHeroineKind = 10;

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
    // Enemies start on side 1, while State leaves the side alone, so a first state visibly changes
    // it.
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
        RegisterStandInKinds(*world.GetGenerator());
        // Creators must be registered before the first batch, because a kind without one produces
        // no object.
        world.GetGenerator()->clientHeroines.SetCreator(kStandInHeroineKind, &Construct<StandInPlayer, Player>);
    }

    bool Deliver(std::initializer_list<ReferencePtr<Command>> commands) { return link.Deliver(CommandList(commands)); }

    template <class T>
    T* Find(int32_t objectId) const
    {
        // Gives null for an unknown id and also for an object of another type, so a test should
        // check the result before using it.
        return dynamic_cast<T*>(world.FindCharactorById(objectId));
    }
};

}  // namespace KwM::Game::Testing

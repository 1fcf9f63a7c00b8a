#pragma once

#include <vector>

#include "model/stage/StageEvent.h"

namespace KwM::Game {
class SEnemy;
}

namespace KwM::Game::Common {

// Spawns `count` enemies of one kind at an entrance, spread evenly over `duration` ticks, and walks
// them to a goal.
class StageEventEnemy : public StageEvent {
public:
    StageEventEnemy();
    ~StageEventEnemy() override;

    float nextSpawnTime = -1.0f;
    std::vector<ReferencePtr<SEnemy>> spawnedEnemies;
    bool bossSpawned = false;
    int32_t spawnedCount = 0;
    uint8_t enemyKind = 0;
    int32_t parameterIndex = -1;  // into the stage's enemy parameter records
    int32_t count = 0;
    int32_t entrance = 0;
    int32_t goal = 0;
    int32_t duration = 0;  // ticks

    int32_t GetKind() const override { return kEnemy; }
    // A rewind spawns no boss twice: an event that spawned one keeps its state.
    void Reset() override;
    // Pays the reward of every enemy not yet spawned and finishes the event.
    void Skip(SWorld& world);

    // Whether the server world can make the kind by itself: its row in the kind table has a server
    // creator. The objects of the summoner traps (17-20) and the enemies made by heroines' bullets
    // (30, 38, 46) have none: an event naming them would never spawn, never finish, and hold back
    // the rest of its stage.
    static bool IsSpawnableKind(uint8_t kind);

protected:
    void Step(SWorld& world, int32_t lane) override;
    void ReadFields(DataFileReader& in, StageEventReadContext& context) override;
    void WriteFields(RTS::BinaryWriter& out, const Stage& stage) const override;
};

}  // namespace KwM::Game::Common

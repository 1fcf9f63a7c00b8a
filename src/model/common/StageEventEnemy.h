#pragma once

#include "model/common/StageEvent.h"

namespace KwM::Game::Common {

// Spawns `count` enemies of one kind at an entrance, spread evenly over `duration` ticks, and walks
// them to a goal.
class StageEventEnemy : public StageEvent {
public:
    float nextSpawnTime = -1.0f;
    bool bossSpawned = false;
    int32_t spawnedCount = 0;
    uint8_t enemyKind = 0;
    int32_t parameterIndex = -1;  // into the stage's enemy parameter records
    int32_t count = 0;
    int32_t entrance = 0;
    int32_t goal = 0;
    int32_t duration = 0;  // ticks

    int32_t GetKind() const override { return kEnemy; }

    // Enemy kinds are one byte: 0-47.
    static constexpr int32_t kEnemyKindCount = 48;

protected:
    void ReadFields(DataFileReader& in, StageEventReadContext& context) override;
    void WriteFields(RTS::BinaryWriter& out, const Stage& stage) const override;
};

}  // namespace KwM::Game::Common

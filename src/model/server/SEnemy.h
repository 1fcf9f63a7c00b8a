#pragma once

#include <cstdint>

#include "model/common/EnemyParameter.h"
#include "model/server/SCharactor.h"

namespace KwM::Game {

// The authoritative enemy: the base of every server enemy kind.
class SEnemy : public SCharactor {
public:
    ObjectType GetObjectType() const override { return kObjectEnemy; }
    // 37 while hostile, 21 while turned to the players' side.
    int32_t GetCollisionGroup() const override { return hostile ? 37 : 21; }
    // Flying enemies meet only characters, enemies passing traps also heroines; the rest are
    // blocked by barricades (256) too.
    int32_t GetCollisionMask() const override { return flying ? 14 : passesTraps ? 13 : 269; }
    // Records the spawn point, the place a warp back to the start returns it to.
    void CreateBody() override
    {
        spawnX = x;
        spawnZ = z;
        SCharactor::CreateBody();
    }

    virtual uint8_t GetEnemyKind() const = 0;
    virtual void SetLevel(int32_t value) { level = value; }
    // The stage's per-enemy record of the given index.
    virtual void ApplyStageParameters(const Common::EnemyParameter& parameters, int32_t index)
    {
        stageParameterIndex = index;
    }

    int32_t level = 0;
    int32_t stageParameterIndex = -1;
    int32_t stageArgument = -1;  // the parameter index it was spawned with, -1 for none
    bool hostile = true;
    bool passesTraps = false;
    bool cutinBoss = false;     // its arrival opens a boss cut-in
    bool companionBoss = false;  // arrives beside a cut-in boss
    bool pathRequest = false;    // search the path again once the delay has run out
    int32_t pathSearchDelay = 0;
    float spawnX = 0.0f;
    float spawnZ = 0.0f;
};

}  // namespace KwM::Game

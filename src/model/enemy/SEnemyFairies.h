#pragma once

#include <cstdint>

#include "model/enemy/ServerEnemy.h"

// The four fairy kinds in the server world: the lightest enemies of the waves. None has a server
// bullet; their shots are the clients'.
namespace KwM::Enemy {

// Kind 0, the fairy: single shots. In stage mode 1 it looks four times as far and chases at twice
// its walking speed.
class SEnemyFairy : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 0;

    SEnemyFairy() : ServerEnemy("EnemyFairy") {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void CreateBody() override;
    // Only stores the level: a summoner doubles a fairy's speed before the spawn sets the level.
    LevelRule GetLevelRule() const override { return LevelRule::kKeepsTableHp; }
};

// Kind 1, the rapid fairy: it reads no radii, so it never looks for a target and only runs for the
// goal.
class SEnemyRapidFairy : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 1;

    SEnemyRapidFairy() : ServerEnemy("EnemyRapidFairy", {.radii = false, .sets = 0}) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 2, the archer fairy: volleys of arrows. In stage mode 1 it keeps its facing while it winds
// up, so the spread flies the way it already looks.
class SEnemyArcherFairy : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 2;

    SEnemyArcherFairy() : ServerEnemy("EnemyArcherFairy") {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void Update() override;
};

// Kind 3, the flying fairy: it flies over traps (so its way is never blocked), takes the bonus of
// damage meant for fliers, and in stage mode 1 looks and attacks twice as far.
class SEnemyFlyingFairy : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 3;
    static constexpr uint8_t kFlierWeakness = 1;

    SEnemyFlyingFairy();
    uint8_t GetEnemyKind() const override { return kKind; }
    void CreateBody() override;
};

}  // namespace KwM::Enemy

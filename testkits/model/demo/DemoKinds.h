#pragma once

#include <cstdint>

#include "model/server/SEnemy.h"
#include "model/server/SObject.h"
#include "model/server/SPlayer.h"
#include "model/server/ServerBullet.h"
#include "model/server/STrap.h"

// Small stand-ins of an enemy, a trap and a shot for tests and benchmarks that need one of no
// particular kind: tower traps hit the nearest enemy now and then; the enemy is the plain enemy
// base, walking to its goal without shots of its own.
namespace KwM::Game::Demo {

enum class TrapShape : uint8_t { kFloor, kTower, kBarricade, kSummoner };

class DemoEnemy : public SEnemy {
public:
    static constexpr float kBaseHp = 30.0f;
    static constexpr float kBaseSpeed = 1.0f;
    static constexpr int32_t kReward = 10;

    DemoEnemy();
    uint8_t GetEnemyKind() const override { return kind; }

    uint8_t kind = 0;
};

// Stands on the places that its kind's own class will take (a floor, a tower on a wall, a
// barricade or a summoner), so that a client class or stand-in of the kind accepts the same places.
class DemoTrap : public STrap {
public:
    static constexpr int32_t kAttackInterval = 30;
    static constexpr float kAttackRange = 80.0f;
    static constexpr int32_t kAttack = 8;
    static constexpr int32_t kCost = 50;

    // A tower of kind 1 when made directly, for tests that need a trap of no particular kind.
    DemoTrap();
    uint8_t GetTrapKind() const override { return kind; }
    void Update() override;
    // Takes the kind and its placement shape.
    void SetKind(uint8_t value);

    uint8_t kind = 1;
};

// A small shot of the players' side, flying straight on until its lifetime ends.
class DemoBullet : public ServerBullet {
public:
    DemoBullet()
    {
        radius = 4.0f;
        attack = 1.0f;
        lifetime = 120;
    }
    uint8_t GetBulletKind() const override { return 1; }
};

// The placement shape of a trap kind's own class (a kind without one is a floor).
TrapShape TrapShapeOf(uint8_t kind);
// Sets the three shape flags of a trap of either side.
template <class T>
void ApplyTrapShape(T& trap, TrapShape shape)
{
    trap.tower = shape == TrapShape::kTower;
    trap.barricade = shape == TrapShape::kBarricade;
    trap.summoner = shape == TrapShape::kSummoner;
}

}  // namespace KwM::Game::Demo

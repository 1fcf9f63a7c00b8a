#pragma once

#include <cstdint>

#include "model/server/SEnemy.h"
#include "model/server/SObject.h"
#include "model/server/SPlayer.h"
#include "model/server/ServerBullet.h"
#include "model/server/STrap.h"

namespace KwM::Game {
class Generator;
}

// Small stand-ins for the heroine, enemy and trap kinds, for headless runs, tests and benchmarks
// until the real kinds exist: heroines and tower traps hit the nearest enemy now and then; enemies
// are the plain enemy base, walking to their goal without shots of their own.
namespace KwM::Game::Demo {

class DemoHeroine : public SPlayer {
public:
    static constexpr int32_t kAttackInterval = 20;
    static constexpr float kAttackRange = 96.0f;
    static constexpr int32_t kAttack = 12;

    DemoHeroine() { hp = maxHp = 100.0f; }
    uint8_t GetPlayerKind() const override { return kind; }
    void Update() override;

    uint8_t kind = 0;
};

class DemoEnemy : public SEnemy {
public:
    static constexpr float kBaseHp = 30.0f;
    static constexpr float kBaseSpeed = 1.0f;
    static constexpr int32_t kReward = 10;

    DemoEnemy();
    uint8_t GetEnemyKind() const override { return kind; }

    uint8_t kind = 0;
};

class DemoTrap : public STrap {
public:
    static constexpr int32_t kAttackInterval = 30;
    static constexpr float kAttackRange = 80.0f;
    static constexpr int32_t kAttack = 8;
    static constexpr int32_t kCost = 50;

    DemoTrap();
    uint8_t GetTrapKind() const override { return kind; }
    void Update() override;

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

// Gives every heroine, enemy and trap kind of the server tables that has no creator yet a demo
// class of that kind.
void RegisterDemoKinds(Generator& generator);

}  // namespace KwM::Game::Demo

#pragma once

#include <cstdint>

#include "model/enemy/ServerEnemy.h"
#include "model/server/ServerBullet.h"

namespace KwM::Enemy {

// The bomber's blast: on its second tick it hurts every character of the other side within its
// radius once, and takes its damage straight from the HP of blocking traps there (no trap answers a
// blast). It only shows the explosion for the rest of its 50 ticks.
class SEnemySuicideBomberBullet : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 105;
    static constexpr int32_t kLifetime = 50;

    SEnemySuicideBomberBullet() { lifetime = kLifetime; }
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

    float blastRadius = 0.0f;
    int32_t blastDamage = 0;

private:
    void Blast();
};

// Kind 4, the suicide bomber. It passes traps, and once a heroine, a turned enemy or a blocking
// trap has come within its search radius it counts down: after DelayTime of its set it stands
// still, after RigorTime more it explodes (its "_AttackingRadius" is the blast's radius, Attack its
// damage) and dies by its own blast with the usual rewards. Its own attack radius stays 0, so it
// chases what it found but never attacks through the slots.
class SEnemySuicideBomber : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 4;
    static constexpr const char* kPrefix = "EnemySuicideBomber";

    SEnemySuicideBomber();
    uint8_t GetEnemyKind() const override { return kKind; }
    void Update() override;
    // Keeps the table's HP as it is, whatever the level.
    LevelRule GetLevelRule() const override { return LevelRule::kKeepsTableHp; }

    int32_t countdown = -1;  // ticks since it noticed something; -1 before
    bool exploded = false;
    float blastRadius = 0.0f;

private:
    bool NoticesSomething();
    void Explode();
};

}  // namespace KwM::Enemy

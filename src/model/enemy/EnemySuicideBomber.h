#pragma once

#include <cstdint>

#include "model/client/ClientBullet.h"
#include "model/enemy/ClientEnemy.h"

namespace KwM::Enemy {

// The mirror of the bomber's blast: the server does the harm, this only shows it for its 50 frames.
class EnemySuicideBomberBullet : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 105;
    static constexpr int32_t kLifetime = 50;

    EnemySuicideBomberBullet() { lifetime = kLifetime; }
    uint8_t GetBulletKind() const override { return kKind; }
};

// Kind 4: it passes traps like its server half and shoots nothing; its blast is the server's.
class EnemySuicideBomber : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 4;

    EnemySuicideBomber() : ClientEnemy("EnemySuicideBomber", false) { passesTraps = true; }
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy

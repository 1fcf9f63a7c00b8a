#pragma once

#include <cstdint>

#include "model/enemy/EnemyBosses.h"

namespace KwM::Enemy {

struct PemmelNames {
    static constexpr uint8_t kKind = 35, kBullet = 17;
    static constexpr const char* kPrefix = "EnemyPemmel";
};

// Kind 35 on the clients: one pushing shot an attack; her dolls are the server's.
using EnemyPemmel = EnemySingleShotBoss<PemmelNames>;
using EnemyPemmelBullet = EnemyPemmel::Bullet;

}  // namespace KwM::Enemy

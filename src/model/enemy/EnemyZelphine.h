#pragma once

#include <cstdint>

#include "model/enemy/EnemyBosses.h"
#include "model/player/PlayerZelphine.h"

namespace KwM::Enemy {

struct ZelphineNames {
    static constexpr uint8_t kKind = 43, kBullet = Player::PlayerZelphineBullet::kKind;
    static constexpr const char* kPrefix = "EnemyZelphine";
};

// Kind 43 on the clients: one pushing shot an attack; her orb is the server's.
using EnemyZelphine = EnemySingleShotBoss<ZelphineNames>;
using EnemyZelphineBullet = EnemyZelphine::Bullet;

}  // namespace KwM::Enemy

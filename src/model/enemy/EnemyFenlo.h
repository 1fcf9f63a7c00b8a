#pragma once

#include <cstdint>

#include "model/enemy/EnemyBosses.h"

namespace KwM::Enemy {

struct FenloNames {
    static constexpr uint8_t kKind = 24, kBullet = 39;
    static constexpr const char* kPrefix = "EnemyFenlo";
};

// Kind 24 on the clients: one pushing shot an attack. A hit found here shows at most a quarter of
// her table HP; what it reports to the server is not capped.
class EnemyFenlo : public EnemySingleShotBoss<FenloNames> {
public:
    EnemyFenlo() { damageCap = static_cast<int32_t>(static_cast<double>(maxHp) * 0.25); }
};
using EnemyFenloBullet = EnemyFenlo::Bullet;

}  // namespace KwM::Enemy

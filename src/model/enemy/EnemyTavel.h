#pragma once

#include <cstdint>

#include "model/enemy/EnemyBosses.h"
#include "model/player/PlayerTavel.h"

namespace KwM::Enemy {

// The shot of the heroine Tavel's kind.
using EnemyTavelBullet = EnemyShot<Player::PlayerTavelBullet::kKind>;

// Kind 40 on the clients: a volley of pushing shots from her own position, spread over Angle
// around her facing by this client's own draws.
class EnemyTavel : public EnemyVolleyBoss<EnemyTavelBullet> {
public:
    static constexpr uint8_t kKind = 40;

    EnemyTavel() : EnemyVolleyBoss("EnemyTavel", {.pushes = true}) {}
    uint8_t GetEnemyKind() const override { return kKind; }

protected:
    float SpreadDegrees(float draw) const override { return (draw - 0.5f) * Set().angle; }
};

}  // namespace KwM::Enemy

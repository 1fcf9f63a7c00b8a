#pragma once

#include <cstdint>

#include "model/client/ClientBullet.h"

namespace KwM::Enemy {

// A client shot of an enemy, told apart by its bullet kind: it flies straight at the velocity it
// was given and hits by the client bullet's rules. ClientEnemy::Shoot gives it its values.
template <uint8_t Kind>
class EnemyShot : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = Kind;

    uint8_t GetBulletKind() const override { return Kind; }
};

}  // namespace KwM::Enemy

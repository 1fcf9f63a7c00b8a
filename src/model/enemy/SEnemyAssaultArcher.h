#pragma once

#include <cstdint>

#include "model/enemy/ServerEnemy.h"

namespace KwM::Enemy {

// Kind 5, the assault archer: it turns to its target at once, and after every shot drops it and
// walks on, looking again only once its attack is over. Its arrows are the clients'.
class SEnemyAssaultArcher : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 5;
    static constexpr float kFullTurn = 6.28f;  // radians a tick

    SEnemyAssaultArcher() : ServerEnemy("EnemyAssaultArcher")
    {
        leavesTargetAfterAttack = true;
        turnSpeed = kFullTurn;
    }
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy

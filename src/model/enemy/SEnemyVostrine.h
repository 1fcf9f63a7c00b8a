#pragma once

#include <cstdint>

#include "model/enemy/SEnemyBosses.h"

namespace KwM::Enemy {

// Kind 39: she hunts the nearest heroine. Her skill has nothing on the server: the attack command
// of slot 1 is all, and every client makes her blow (EnemyVostrine.h).
class SEnemyVostrine : public ServerBoss {
public:
    static constexpr uint8_t kKind = 39;

    SEnemyVostrine() : ServerBoss("EnemyVostrine", kSkillSlots) { huntsHeroines = true; }
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy

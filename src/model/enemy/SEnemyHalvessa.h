#pragma once

#include <cstdint>

#include "model/enemy/SEnemyBosses.h"

namespace KwM::Enemy {

// Halvessa's orb: a circle that passes through up to 300 characters of the other side, hitting
// each once.
using SEnemyHalvessaBulletSub1 = SEnemySkillBullet<50>;

// Kind 42: her skill is the orb, a fifth stronger per level, on her current side.
class SEnemyHalvessa : public ServerBoss {
public:
    static constexpr uint8_t kKind = 42;
    static constexpr int32_t kOrbHits = 300;

    SEnemyHalvessa() : ServerBoss("EnemyHalvessa", kSkillSlots) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
};

}  // namespace KwM::Enemy

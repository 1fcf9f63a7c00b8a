#pragma once

#include <cstdint>

#include "model/enemy/KnockBackBullet.h"
#include "model/enemy/SEnemyBosses.h"

namespace KwM::Enemy {

// Oriwen's blast: a box that damages up to 30 heroines and turned enemies and pushes each along its
// way by its strength.
using SEnemyOriwenBulletSub1 = SEnemySkillBullet<71, KnockBackBullet>;

// Kind 34: her skill is the blast, pushing by Ex1 of the set grown by a fifth per level.
class SEnemyOriwen : public ServerBoss {
public:
    static constexpr uint8_t kKind = 34;
    static constexpr int32_t kBlastHits = 30;

    SEnemyOriwen() : ServerBoss("EnemyOriwen", kSkillSlots) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
};

}  // namespace KwM::Enemy

#pragma once

#include <cstdint>

#include "model/enemy/SEnemyBosses.h"

namespace KwM::Enemy {

// Fenlo's skill: a box that pushes back every heroine or opposing enemy it hits.
using SEnemyFenloBulletSub1 = SEnemySkillBullet<40, KnockBackBullet>;

// Kind 24. On the enemies' side a boss; in stage mode 1 she is slower, takes at most a quarter of
// her maximum HP a hit, calls allies to the players' goal every 1800 ticks, and while an entrance
// is still open heals fully and starts again from her spawn point when her HP runs low, paying the
// players for it. Placed on the players' side (by Brontaric) she is an ally with a quarter of her
// HP that walks out toward her entrance.
class SEnemyFenlo : public ServerBoss {
public:
    static constexpr uint8_t kKind = 24;
    static constexpr float kModeSlowing = 0.75f;
    static constexpr float kRetreatShare = 0.3f;
    static constexpr int32_t kRetreatBonus = 600;
    static constexpr int32_t kSummonPeriod = 1800;
    static constexpr float kSummonScatter = 32.0f;

    SEnemyFenlo() : ServerBoss("EnemyFenlo", kSkillSlots, Arrival::kNone) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void CreateBody() override;
    void Update() override;
    void UseSkill(int32_t type) override;

    bool slowed = false;

private:
    void UpdateMode();
    // Two archer fairies and two light armours on the players' side at the first goal, hunting
    // the enemies; none on a stage without goals.
    void SummonAllies();
};

}  // namespace KwM::Enemy

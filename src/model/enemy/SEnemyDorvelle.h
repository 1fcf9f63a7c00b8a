#pragma once

#include <cstdint>

#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/TrapHoldingZone.h"
#include "model/server/STrapAffecter.h"

namespace KwM::Enemy {

// On a trap Dorvelle's zone covers: it starts no new cycle, and a cycle it is in cools twice as long.
class SEnemyDorvelleAffecter : public Game::STrapAffecter {
public:
    static constexpr const char* kName = "SEnemyDorvelleAffecter";

    void Apply(Game::STrap& owner) override;
};

using SEnemyDorvelleBulletSub1 = TrapHoldingZone<16, SEnemyDorvelleAffecter>;

// Kind 36: her skill is the zone that slows the traps' cycles.
class SEnemyDorvelle : public ServerBoss {
public:
    static constexpr uint8_t kKind = 36;

    SEnemyDorvelle() : ServerBoss("EnemyDorvelle", kSkillSlots) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
};

}  // namespace KwM::Enemy

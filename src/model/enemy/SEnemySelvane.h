#pragma once

#include <cstdint>

#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/TrapHoldingZone.h"
#include "model/server/SCharactorAffecter.h"
#include "model/server/STrapAffecter.h"

namespace KwM::Enemy {

// On a trap Selvane's zone covers: it starts no new cycle, and a cycle it is in does not end.
class SEnemySelvaneAffecter : public Game::STrapAffecter {
public:
    static constexpr const char* kName = "SEnemySelvaneAffecter";
    static constexpr int32_t kHeldCoolTime = 214748364;

    void Apply(Game::STrap& owner) override;
};

// The aura Selvane shows while her zone lives; it does nothing else.
class ServerSelvaneAuraAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "aura";
    static constexpr uint8_t kVisualType = 12;

    explicit ServerSelvaneAuraAffecter(int32_t frames) : SCharactorAffecter(frames, kVisualType, 0) {}
};

using SEnemySelvaneBulletSub1 = TrapHoldingZone<54, SEnemySelvaneAffecter>;

// Kind 37: her skill is the zone that stops the traps, with her aura for the zone's lifetime (an
// aura still running keeps its frames).
class SEnemySelvane : public ServerBoss {
public:
    static constexpr uint8_t kKind = 37;

    SEnemySelvane() : ServerBoss("EnemySelvane", kSkillSlots) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
};

}  // namespace KwM::Enemy

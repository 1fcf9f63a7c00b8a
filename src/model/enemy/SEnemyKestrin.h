#pragma once

#include <cstdint>

#include "model/common/ReferenceObject.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/server/SEnemy.h"

namespace KwM::Enemy {

// Kestrin's blade. At its first update it carries the boss that made it along her facing to the
// farthest free point within the blade's length, in steps of 4 (a point in the way is passed, not
// stopped at; points off the field are never taken); then its box, the Sub1 set's Width wide, is
// as long as the way she went, and it cuts up to 32 heroines and turned enemies once each. A blade
// whose boss has left the world carries nobody and keeps a box of no length.
class SEnemyKestrinBulletSub1 : public SEnemySkillBullet<30> {
public:
    static constexpr int32_t kHits = 32;
    static constexpr float kStep = 4.0f;

    explicit SEnemyKestrinBulletSub1(Game::SEnemy& owner) : owner_(ReferencePtr<Game::SEnemy>::Share(&owner)) {}
    void Update() override;

    bool dashed = false;

private:
    void Dash();

    ReferencePtr<Game::SEnemy> owner_;  // kept alive while the blade lives
};

// Kind 41: she hunts the nearest heroine; her skill is the dash.
class SEnemyKestrin : public ServerBoss {
public:
    static constexpr uint8_t kKind = 41;

    SEnemyKestrin() : ServerBoss("EnemyKestrin", kSkillSlots) { huntsHeroines = true; }
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
};

}  // namespace KwM::Enemy

#pragma once

#include <cstdint>

#include "model/enemy/BossRules.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/player/SPlayerZelphine.h"

namespace KwM::Enemy {

// Zelphine's skill, of the heroine Zelphine's gate kind but no gate: an orb that hits up to 300
// heroines and opposing enemies and sends each heroine or turned enemy it hits back to the stage's
// first goal (nowhere on a stage without goals).
class SEnemyZelphineBulletSub1 : public SEnemySkillBullet<Player::SPlayerZelphineBulletSub1::kKind> {
public:
    void OnHit(Game::SCharactor& character) override;
};

// Kind 43, a boss. Each time her HP falls below another fifth of it she starts again from her
// spawn point and pays the players a fifth of her money; in stage mode 1 she has twice her HP and
// the steps start at 90 percent. Her death breaks the nature stones of the right part of the field
// on the stage of chapter 22.
class SEnemyZelphine : public ServerBoss {
public:
    static constexpr uint8_t kKind = 43;
    static constexpr int32_t kOrbHits = 300;

    SEnemyZelphine();
    uint8_t GetEnemyKind() const override { return kKind; }
    void CreateBody() override;
    void Update() override;
    void UseSkill(int32_t type) override;
    void OnDeath() override;

    PayThreshold pay{0.2f};
};

}  // namespace KwM::Enemy

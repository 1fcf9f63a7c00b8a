#pragma once

#include <cstdint>

#include "model/enemy/BossRules.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/SEnemyStunners.h"
#include "model/player/SPlayerTavel.h"

namespace KwM::Enemy {

// The stun of Tavel's skill: the character stands still while it lasts; its own client holds it
// too.
class SEnemyTavelBulletStanAffecter : public SEnemyPlayerStunnerBulletStanAffecter {
public:
    static constexpr const char* kName = "EnemyTavelBulletSub1";
};

// Tavel's skill, the kind of the heroine Tavel's: a box that hits up to 300 heroines and opposing
// enemies, each stunned for as long as the box still has to live (times its stun efficacy).
class SEnemyTavelBulletSub1 : public SEnemySkillBullet<Player::SPlayerTavelBulletSub1::kKind> {
public:
    void OnHit(Game::SCharactor& character) override;
};

// Kind 40. On the enemies' side a boss; in stage mode 1 she has twice her HP, and each time her
// HP falls below another tenth of it she starts again from her spawn point and pays the players a
// tenth of her money. Her death breaks the nature stones of the left part of the field on the
// stage of chapter 22. Placed on the players' side she is an ally with a quarter of her HP.
class SEnemyTavel : public ServerBoss {
public:
    static constexpr uint8_t kKind = 40;
    static constexpr int32_t kBoxHits = 300;

    SEnemyTavel() : ServerBoss("EnemyTavel", kSkillSlots, Arrival::kNone) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void CreateBody() override;
    void Update() override;
    void UseSkill(int32_t type) override;
    void OnDeath() override;

    PayThreshold pay{0.1f};
};

}  // namespace KwM::Enemy

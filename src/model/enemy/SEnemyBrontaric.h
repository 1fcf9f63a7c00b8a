#pragma once

#include <cstdint>

#include "model/enemy/ArmedBullet.h"
#include "model/enemy/BossRules.h"
#include "model/enemy/SEnemyBosses.h"

namespace KwM::Enemy {

// Brontaric's blast: it touches nothing until its activation delay has passed, then hits up to 30
// targets with its armed radius and lives out its lifetime.
class SEnemyBrontaricBullet : public SEnemySkillBullet<86, ArmedBullet> {
public:
    SEnemyBrontaricBullet(const Game::BulletParameter& set, uint8_t side, float attackFactor);
};

// Kind 44, a giant boss whose attacks are all the server's: its normal attack drops a delayed blast
// on its target, its skill throws a fan of five over 150 ticks. Each 5 percent of its maximum HP
// it loses pays the players 5 percent of its money and knocks it back; the trap units' explosions
// deal it 1. While it lives it keeps the allied Fenlo, Quenby and Pemmel at the first goal, making
// anew, once a second, any that is missing.
class SEnemyBrontaric : public ServerBoss {
public:
    static constexpr uint8_t kKind = 44;
    static constexpr int32_t kFanShots = 5;
    static constexpr int32_t kFanSpacing = 30;
    static constexpr float kFanTurnDegrees = 20.0f;
    static constexpr int32_t kAllyPeriod = 60;
    static constexpr float kKnockBack = -20.0f;

    SEnemyBrontaric();
    uint8_t GetEnemyKind() const override { return kKind; }
    void CreateBody() override;
    void Update() override;
    void Damage(bool report, int32_t attackerPlayer, int32_t attackerField, const Game::DamageInfo& info) override;
    void UseSkill(int32_t type) override;

    PayThreshold pay{0.05f};
    int32_t fanCounter = 6000;  // no fan before the first skill

private:
    void ThrowFanShot(int32_t shot);
    void DropBlast();
    // The allies at the first goal that are missing; none on a stage without goals.
    void KeepAllies();
};

}  // namespace KwM::Enemy

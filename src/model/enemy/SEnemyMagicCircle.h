#pragma once

#include <cstdint>

#include "model/server/SEnemy.h"

namespace KwM::Enemy {

// Kind 45: a magic circle that sits on the entrance nearest to where the stage puts it. It never
// moves or attacks, only has HP; while it stands its entrance stays open, and its death (also the
// one the preparation phase brings) closes the entrance for the rest of the stage. The trap units'
// explosions and the cannon tower's shells deal it 1.
class SEnemyMagicCircle : public Game::SEnemy {
public:
    static constexpr uint8_t kKind = 45;

    SEnemyMagicCircle();
    uint8_t GetEnemyKind() const override { return kKind; }
    // Claims the nearest entrance (the lower index of two as near) and moves onto its centre; with
    // no entrance on the stage, to the origin.
    void CreateBody() override;
    void Damage(bool report, int32_t attackerPlayer, int32_t attackerField, const Game::DamageInfo& info) override;
    void OnDeath() override;

    int32_t claimedEntrance = 0;
};

}  // namespace KwM::Enemy

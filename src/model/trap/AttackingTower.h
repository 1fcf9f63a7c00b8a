#pragma once

#include <cstdint>

#include "model/client/AimGuide.h"
#include "model/common/DamageInfo.h"
#include "model/trap/Tower.h"

namespace KwM::Trap {

// Trap kind 3 on the clients: each attack starts four volleys, 30 ticks apart, of three arrows side
// by side away from its facing; a new attack starts them over.
class AttackingTower : public Tower {
public:
    static constexpr uint8_t kKind = 3;

    AttackingTower();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    // Its volleys replace the base's execution, which it never raises: its view starts on the
    // attacking state alone.
    void OnExecute() override { volley = 0; }
    // The strip it shoots along, behind its facing, shown while it is being placed.
    Game::AimGuide GetPlacementShape() const override
    {
        return {.shape = Game::AimGuide::kRectangle, .width = 32.0f, .length = -64.0f, .centreDistance = -48.0f};
    }
    // Arrows half a tile longer-lived per first level (once), 0.5 more bonus per second, 2 more
    // knock-back per third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float attack = 0.0f;
    float speed = 0.0f;
    int32_t lifetime = 0;
    Game::DamageInfo::Bonus bonus;
    float knockStrength = 0.0f;
    int32_t volley = 0;  // ticks since the last attack

private:
    void FireVolley();

    float shotX = 1.0f;  // the last direction shot, kept for a facing off the axes
    float shotZ = 0.0f;
};

}  // namespace KwM::Trap

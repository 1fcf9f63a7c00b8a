#pragma once

#include <cstdint>

#include "model/trap/Tower.h"

namespace KwM::Trap {

// Trap kind 17 on the clients: each attack fires one ball along the facing the server gave it.
class CannonTower : public Tower {
public:
    static constexpr uint8_t kKind = 17;

    CannonTower();
    uint8_t GetTrapKind() const override { return kKind; }
    // The ball replaces the base's execution, which it never raises: its view starts on the
    // attacking state alone.
    void OnExecute() override;
    // 5 % more ball and splash attack per first level, truncated.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float attack = 0.0f;
    float speed = 0.0f;
    int32_t lifetime = 0;
    float radius = 0.0f;
    float splashAttack = 0.0f;
    float splashRadius = 0.0f;
};

}  // namespace KwM::Trap

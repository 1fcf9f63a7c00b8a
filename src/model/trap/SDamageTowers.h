#pragma once

#include <cstdint>

#include "model/trap/STower.h"

// The towers that hurt on the server directly.
namespace KwM::Trap {

// Trap kind 11: 60 ticks after a character that no trap summoned comes within its 96 x 96 square,
// it hits everything in the square once (kind 97) and slows it for its slow time.
class SHeavyFireTower : public STower {
public:
    static constexpr uint8_t kKind = 11;
    static constexpr int32_t kExecutingDelay = 60;
    static constexpr float kReach = 96.0f;
    static constexpr uint8_t kBulletKind = 97;
    static constexpr const char* kSlowName = "HeavyFireTower";

    SHeavyFireTower();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    bool CanFire() override { return AnyTrigger(InSquare(kReach)); }
    // 5 % more attack per first level, 60 ticks faster per second, 30 ticks of slowing per third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float attack = 0.0f;
    int32_t slowTime = 0;
};

// Trap kind 12: 30 ticks after a character that no trap summoned comes within its 160 x 160
// square, it hits everything in the square (kind 96) every 15 ticks of its active duration and
// slows it; it shows state 8 for the rest of its cool time.
class SDoTTower : public STower {
public:
    static constexpr uint8_t kKind = 12;
    static constexpr int32_t kExecutingDelay = 30;
    static constexpr float kReach = 160.0f;
    static constexpr int32_t kPulse = 15;
    static constexpr uint8_t kBulletKind = 96;
    static constexpr const char* kSlowName = "DotTower";

    SDoTTower();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    bool CanFire() override { return AnyTrigger(InSquare(kReach)); }
    // As the heavy fire tower's, and the duration upgrade lengthens its active duration.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float attack = 0.0f;
    int32_t activeDuration = 0;
    int32_t slowTime = 0;
};

// Trap kind 16: after its executing delay it burns everything in its strip of three tiles (kind
// 98) every 15 ticks of its burn duration; it shows state 8 for the rest of its cool time.
class SFlameTower : public STower {
public:
    static constexpr uint8_t kKind = 16;
    static constexpr float kRange = 3.0f;
    static constexpr int32_t kPulse = 15;
    static constexpr uint8_t kBulletKind = 98;

    SFlameTower();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    bool CanFire() override { return AnyTrigger(InStrip(kRange)); }
    // 5 % more attack per first level, 60 ticks faster per second, burns 10 % longer per third
    // and 2 % longer per duration upgrade.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float attack = 0.0f;
    float burnDuration = 0.0f;
};

}  // namespace KwM::Trap

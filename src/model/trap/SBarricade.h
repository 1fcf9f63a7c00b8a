#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/common/GameState.h"
#include "model/common/TrapKindTable.h"
#include "model/trap/SBlocker.h"

namespace KwM::Trap {

// Trap kind 5: a bought wall in the enemies' way that also makes its tile dearer to their path
// searches. It may regain HP; in a stage of one wave it wears down over two minutes; it falls when
// the preparation after a wave begins.
class SBarricade : public SBlocker {
public:
    static constexpr uint8_t kKind = 5;
    // What its tile adds to a path search across it.
    static constexpr float kPathCost = 32.0f;
    // The regeneration is a share of the maximum HP per minute of ticks.
    static constexpr int32_t kRegenerationTicks = 3600;
    // In a one-wave stage it loses 1/120 of its maximum HP every second.
    static constexpr int32_t kDecayInterval = 60;
    static constexpr float kDecayShares = 120.0f;

    SBarricade() : SBlocker(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
    void CreateBody() override;
    void DestroyBody() override;
    void Update() override;
    void OnStateChanged() override;
    // The whole cost back during the preparation, else half of its share of HP left.
    int32_t GetSellValue() const override;
    // Cheaper by 5 % per first level, 10 % more HP per second and per MobHPUp level, a tenth of its
    // HP a minute regained per third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float regeneration = 0.0f;

protected:
    // A wall of the same body and path cost that reads its values under another prefix.
    explicit SBarricade(std::string_view prefix) : SBlocker(prefix) {}

private:
    void SetTilePathCost(float value);
};

// The refund of a barricade in either world's phase (the game state both worlds share): its cost
// while the players prepare, otherwise int(hp / maxHp x cost x 0.5).
int32_t BarricadeSellValue(int32_t cost, float hp, float maxHp, Game::GameState phase);

}  // namespace KwM::Trap

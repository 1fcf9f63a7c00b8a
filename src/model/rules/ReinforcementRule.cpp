#include "model/rules/ReinforcementRule.h"

namespace KwM::Game::Rules {
namespace {

// What a kind's levels change of the terms both worlds read. A kind without a row keeps its terms
// as its data gives them.
struct TrapGrowth {
    uint8_t kind = 0;
    double costCutPerLevel = 0.0;     // the share of the cost a first level takes off
    bool coolTimeShortens = false;    // whether the reset-speed upgrade shortens the cool time
    int32_t coolTimeCutPerLevel = 0;  // the ticks a second level takes off, before the upgrade
    bool wall = false;                // whether the HP grows
    float lingerPerLevel = 0.0f;      // the ticks a third level adds
};

constexpr TrapGrowth kTrapGrowth[] = {
    // The slowing floor's cool time is 0, which the reset-speed upgrade leaves as it is.
    {.kind = 1, .costCutPerLevel = 0.05, .lingerPerLevel = 30.0f},                              // SlowingFloor
    {.kind = 2, .costCutPerLevel = 0.05, .coolTimeShortens = true, .coolTimeCutPerLevel = 60},  // AttackingFloor
    {.kind = 3, .coolTimeShortens = true},                                                      // AttackingTower
    {.kind = 4, .costCutPerLevel = 0.05, .coolTimeShortens = true},                             // DoTFloor
    {.kind = 5, .costCutPerLevel = 0.05, .wall = true},                                         // Barricade
    {.kind = 6, .costCutPerLevel = 0.05, .coolTimeShortens = true, .coolTimeCutPerLevel = 30},  // BlowOffFloor
    // The decoy summoner costs the same at every level.
    {.kind = 8, .costCutPerLevel = 0.1},                                // Bomb
    {.kind = 9, .costCutPerLevel = 0.1},                                // StunMine
    {.kind = 10, .costCutPerLevel = 0.1},                               // MineBomb
    {.kind = 11, .coolTimeShortens = true, .coolTimeCutPerLevel = 60},  // HeavyFireTower
    {.kind = 12, .coolTimeShortens = true, .coolTimeCutPerLevel = 60},  // DoTTower
    {.kind = 13, .coolTimeShortens = true, .coolTimeCutPerLevel = 60},  // RestartFloor
    {.kind = 14, .costCutPerLevel = 0.05, .coolTimeShortens = true},    // StunFloor
    {.kind = 15, .coolTimeShortens = true},                             // DebuffFloor
    {.kind = 16, .coolTimeShortens = true, .coolTimeCutPerLevel = 60},  // FlameTower
    {.kind = 17, .coolTimeShortens = true, .coolTimeCutPerLevel = 60},  // CannonTower
};

constexpr TrapGrowth kNoGrowth{};

const TrapGrowth& GrowthOf(uint8_t kind)
{
    for (const TrapGrowth& growth : kTrapGrowth) {
        if (growth.kind == kind) return growth;
    }
    return kNoGrowth;
}

float GrownHp(float maxHp, int32_t level)
{
    return level > 0 ? static_cast<float>((1.0 + 0.1 * level) * maxHp) : maxHp;
}

}  // namespace

int32_t TrapCost(uint8_t kind, int32_t cost, const Common::TrapLevels& levels)
{
    const double cut = GrowthOf(kind).costCutPerLevel;
    if (cut == 0.0) return cost;
    return Truncate(cost - levels[0] * cut * cost);
}

int32_t TrapCoolTime(uint8_t kind, int32_t coolTime, const Common::CommonUpgrades& upgrades,
                     const Common::TrapLevels& levels)
{
    const TrapGrowth& growth = GrowthOf(kind);
    if (!growth.coolTimeShortens) return coolTime;
    const int32_t levelled = Truncate(coolTime - static_cast<double>(growth.coolTimeCutPerLevel) * levels[1]);
    return std::max(Truncate((1.0 - upgrades[kResetSpeedUp] * 0.02) * levelled), 1);
}

float TrapMaxHp(uint8_t kind, float maxHp, const Common::CommonUpgrades& upgrades, const Common::TrapLevels& levels)
{
    if (!GrowthOf(kind).wall) return maxHp;
    return GrownHp(GrownHp(maxHp, levels[1]), upgrades[kMobHPUp]);
}

float TrapLingerTime(uint8_t kind, float lingerTime, const Common::TrapLevels& levels)
{
    const float perLevel = GrowthOf(kind).lingerPerLevel;
    if (perLevel == 0.0f) return lingerTime;
    return static_cast<float>(lingerTime + static_cast<double>(perLevel) * levels[2]);
}

}  // namespace KwM::Game::Rules

/*
 * Works out a trap's price, cool time, wall HP and linger time from the placing player's levels
 * and upgrades. Each function looks up the kind's growth through GrowthOf and hands the base value
 * back unchanged when that growth does not apply.
 */
#include "model/rules/ReinforcementRule.h"

#include "model/common/TrapKindTable.h"

namespace KwM::Game::Rules {
namespace {

// The kind's row of the trap kind table holds its growth.
const TrapGrowth& GrowthOf(uint8_t kind)
{
    // Static, as the caller gets a reference that has to outlive this call.
    static constexpr TrapGrowth kNoGrowth{};
    const TrapKindRow* row = FindTrapKind(kind);
    return row != nullptr ? row->growth : kNoGrowth;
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
    // With a cut of 0.25 and first level 2, a price of 100 falls by 50 to 50.
    return Truncate(cost - levels[0] * cut * cost);
}

int32_t TrapCoolTime(uint8_t kind, int32_t coolTime, const Common::CommonUpgrades& upgrades,
                     const Common::TrapLevels& levels)
{
    const TrapGrowth& growth = GrowthOf(kind);
    if (!growth.coolTimeShortens) return coolTime;
    const int32_t levelled = Truncate(coolTime - static_cast<double>(growth.coolTimeCutPerLevel) * levels[1]);
    // The upgrade shortens what the levels have left, already truncated: 100 ticks cut to 80 by
    // the levels become 72 at upgrade 5.
    return std::max(Truncate((1.0 - upgrades[kResetSpeedUp] * 0.02) * levelled), 1);
}

float TrapMaxHp(uint8_t kind, float maxHp, const Common::CommonUpgrades& upgrades, const Common::TrapLevels& levels)
{
    if (!GrowthOf(kind).wall) return maxHp;
    // The two growths multiply: 100 HP at second level 5 and upgrade 5 become 150 and then 225,
    // not 200.
    return GrownHp(GrownHp(maxHp, levels[1]), upgrades[kMobHPUp]);
}

float TrapLingerTime(uint8_t kind, float lingerTime, const Common::TrapLevels& levels)
{
    const float perLevel = GrowthOf(kind).lingerPerLevel;
    if (perLevel == 0.0f) return lingerTime;
    return static_cast<float>(lingerTime + static_cast<double>(perLevel) * levels[2]);
}

}  // namespace KwM::Game::Rules

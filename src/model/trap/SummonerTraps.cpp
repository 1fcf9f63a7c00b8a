#include "model/trap/SummonerTraps.h"

#include "model/server/BulletParameter.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {
namespace {

constexpr double kCostCutPerLevel = 0.1;

}  // namespace

int32_t SummonerCost(int32_t cost, const Game::Common::TrapLevels& levels, bool costFollowsFirstLevel)
{
    if (!costFollowsFirstLevel || levels[0] <= 0) return cost;
    return ReducedCost(cost, levels[0], kCostCutPerLevel);
}

SummonerTrap::SummonerTrap(std::string_view prefix, bool costFollowsFirstLevel)
    : costFollowsFirstLevel_(costFollowsFirstLevel)
{
    summoner = true;
    cost = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_Cost"));
    hp = maxHp = Game::ReadParameter(prefix, u"_HP", 100.0f);
}

void SummonerTrap::ApplyReinforcement(const Game::Common::CommonUpgrades&, const Game::Common::TrapLevels& levels)
{
    cost = SummonerCost(cost, levels, costFollowsFirstLevel_);
}

}  // namespace KwM::Trap

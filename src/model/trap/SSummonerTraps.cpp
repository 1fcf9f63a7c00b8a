/*
 * Turns a bought trap into a unit: ApplyReinforcement stores the levels, and MakeSummonedEnemy
 * later builds the unit from them and sets its side. That order matters, because a unit made first
 * would get the value-initialised levels.
 */
#include "model/trap/SSummonerTraps.h"

#include "model/enemy/SEnemyTrapUnits.h"
#include "model/trap/SummonerTraps.h"

namespace KwM::Trap {

SSummonerTrap::SSummonerTrap(std::string_view prefix)
{
    summoner = true;
    LoadParameter(prefix);
}

void SSummonerTrap::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades,
                                       const Game::Common::TrapLevels& levels)
{
    Game::STrap::ApplyReinforcement(upgrades, levels);
    levels_ = levels;
}

void SDecoySummoner::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    // The base call stores the levels; the upgrades are kept as well because the decoy's
    // constructor takes both.
    SSummonerTrap::ApplyReinforcement(upgrades, levels);
    upgrades_ = upgrades;
}

ReferencePtr<Game::SEnemy> SDecoySummoner::MakeSummonedEnemy()
{
    return OnSide(MakeReference<Enemy::SEnemyDecoy>(levels_, upgrades_), false);
}

ReferencePtr<Game::SEnemy> SBombSummoner::MakeSummonedEnemy()
{
    // The only summoner here that passes true, putting its unit on the hostile side.
    return OnSide(MakeReference<Enemy::SEnemyBomb>(levels_), true);
}

ReferencePtr<Game::SEnemy> SStunMineSummoner::MakeSummonedEnemy()
{
    return OnSide(MakeReference<Enemy::SEnemyStunMine>(levels_), false);
}

ReferencePtr<Game::SEnemy> SMineBombSummoner::MakeSummonedEnemy()
{
    return OnSide(MakeReference<Enemy::SEnemyMineBomb>(levels_), false);
}

}  // namespace KwM::Trap

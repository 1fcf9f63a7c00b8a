#include "model/trap/SummonerTraps.h"

#include "model/server/BulletParameter.h"

namespace KwM::Trap {
SummonerTrap::SummonerTrap(std::string_view prefix)
{
    summoner = true;
    cost = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_Cost"));
    // The data's HP alone, 0 when it has none: a summoner is a prototype that never stands in a world.
    hp = maxHp = Game::ReadParameter(prefix, u"_HP");
}

}  // namespace KwM::Trap

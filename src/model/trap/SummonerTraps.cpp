#include "model/trap/SummonerTraps.h"

#include "model/server/BulletParameter.h"

namespace KwM::Trap {
SummonerTrap::SummonerTrap(std::string_view prefix)
{
    summoner = true;
    cost = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_Cost"));
    hp = maxHp = Game::ReadParameter(prefix, u"_HP", 100.0f);
}

}  // namespace KwM::Trap

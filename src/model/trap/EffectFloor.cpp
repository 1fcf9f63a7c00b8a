/*
 * Reads the floor's price from the parameters under its prefix.
 */
#include "model/trap/EffectFloor.h"

#include "model/server/BulletParameter.h"

namespace KwM::Trap {

EffectFloor::EffectFloor(std::string_view prefix)
{
    cost = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_Cost"));
}

}  // namespace KwM::Trap

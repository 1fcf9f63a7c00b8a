#include "model/trap/DebuffFloor.h"

#include "model/client/Charactor.h"
#include "model/server/BulletParameter.h"

namespace KwM::Trap {

DebuffFloorAffecter::DebuffFloorAffecter() : scale(Game::ReadParameter("DebuffFloor", u"_DamageScale"))
{
    remainingFrames = kUntilRemoved;
}

void DebuffFloorAffecter::Apply(Game::Charactor& character)
{
    character.damageTakenFactor += scale;
}

}  // namespace KwM::Trap

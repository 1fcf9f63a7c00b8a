/*
 * Raises the damage factor of a character under a debuff floor's effect.
 */
#include "model/trap/DebuffFloor.h"

#include "model/client/Charactor.h"
#include "model/common/TrapKindTable.h"
#include "model/server/BulletParameter.h"

namespace KwM::Trap {

DebuffFloorAffecter::DebuffFloorAffecter()
    : scale(Game::ReadParameter(Game::TrapPrefix(DebuffFloor::kKind), u"_DamageScale"))
{
    remainingFrames = kUntilRemoved;
}

void DebuffFloorAffecter::Apply(Game::Charactor& character)
{
    // Scales add instead of multiplying: two of 0.5 raise the factor by 1.
    character.damageTakenFactor += scale;
}

}  // namespace KwM::Trap

/*
 * Freezes enemies through per-tick values, which SEnemy::ResetTickValues restores before effects
 * apply again.
 */
#include "model/server/SCharactorAffecter.h"

#include "model/server/SCharactor.h"

namespace KwM::Game {

void SCharactorIceAffecter::Apply(SCharactor& owner)
{
    if (owner.GetObjectType() != kObjectEnemy) return;
    owner.mayAct = false;
    owner.currentSpeed *= 0.0f;
    // Added to the reset 1.0, this alone gives 1.3.
    owner.damageTakenFactor += 0.3f;
}

}  // namespace KwM::Game

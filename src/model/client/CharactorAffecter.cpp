/*
 * Applies ice and stun for one step by object type: ice affects enemies only, while a stun stops
 * other characters through StopForStep.
 */
#include "model/client/CharactorAffecter.h"

#include "model/client/Charactor.h"

namespace KwM::Game {

void CharactorIceAffecter::Apply(Charactor& character)
{
    if (character.GetObjectType() != kObjectEnemy) return;
    character.mayAct = false;
    character.damageTakenFactor += 0.3f;
}

void CharactorStunAffecter::Apply(Charactor& character)
{
    if (character.GetObjectType() == kObjectEnemy) {
        character.mayAct = false;
    } else {
        character.StopForStep();
    }
}

}  // namespace KwM::Game

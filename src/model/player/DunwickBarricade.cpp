#include "model/player/DunwickBarricade.h"

namespace KwM::Player {

void ServerDunwickBarricade::Update()
{
    if (age > 0 && Game::IsPeriodTick(age, decayPeriod)) {
        Game::DamageInfo decay;
        decay.attack = kDecayDamage;
        Damage(true, -1, 0, decay);
    }
    // Not the bought barricade's own update: this one neither regains HP nor wears by the stage.
    STrap::Update();
}

}  // namespace KwM::Player

/*
 * Slows walkers by keeping an effect on them that scales their speed. Update renews or adds it at
 * every tick without looking at the execution timer, so the effect outlasts a walker's last tick
 * on the tile by its frames.
 */
#include "model/trap/SSlowingFloor.h"

#include "model/server/BulletParameter.h"
#include "model/trap/TrapEffects.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {

void SSlowingFloorAffecter::Apply(Game::SCharactor& owner)
{
    // Multiplies rather than assigns, so it combines with other changes to the current speed.
    owner.currentSpeed *= SlowFactor(coefficient, owner.slowEfficacy);
}

SSlowingFloor::SSlowingFloor() : SEffectFloor(kPrefix)
{
    affectingTime = Game::ReadParameter(kPrefix, u"_AffectingTime");
    coefficient = Game::ReadParameter(kPrefix, u"_Coefficient");
}

void SSlowingFloor::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades,
                                       const Game::Common::TrapLevels& levels)
{
    SEffectFloor::ApplyReinforcement(upgrades, levels);
    // A smaller coefficient is the stronger one: 0.7 at level 2 becomes 0.6.
    coefficient = static_cast<float>(coefficient - 0.05 * levels[1]);
    affectingTime = Game::Rules::TrapLingerTime(kKind, affectingTime, levels);
}

void SSlowingFloor::Update()
{
    const int32_t frames = Game::TruncateToInt32(affectingTime);
    for (Game::SEnemy* walker : Walkers(true)) {
        RenewOrAdd(*walker, SSlowingFloorAffecter::kName, frames,
                   [&] { return MakeReference<SSlowingFloorAffecter>(coefficient); });
    }
    STrap::Update();
}

}  // namespace KwM::Trap

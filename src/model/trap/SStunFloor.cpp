/*
 * Keeps a stun on the walkers of its tile during the active part of each cycle. A walker already
 * stunned is renewed, and only a new stun can draw the extra hit. STrap::Update comes last, so the
 * check for timer 0 sees this tick's value.
 */
#include "model/trap/SStunFloor.h"

#include "model/server/BulletParameter.h"
#include "model/trap/SFloorStunAffecter.h"
#include "model/trap/TrapEffects.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {

SStunFloor::SStunFloor() : SEffectFloor(kPrefix)
{
    activeDuration = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Duration"));
    coolTime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_CoolTime"));
    stunFrames = Game::ReadParameter(kPrefix, u"_Ex1");
    executingDelay = kExecutingDelay;
}

void SStunFloor::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    SEffectFloor::ApplyReinforcement(upgrades, levels);
    extraHitChance = static_cast<float>(0.1 * levels[1]);
    // The fraction is kept here and dropped in Update: 45 frames at level 1 become 49.5, used as
    // 49.
    stunFrames = static_cast<float>(stunFrames * (1.0 + 0.1 * levels[2]));
    activeDuration = UpgradedDuration(activeDuration, upgrades);
}

void SStunFloor::Update()
{
    // Both ends count, so an active duration of 60 covers the 61 timer values from 0 to 60.
    if (IsActive()) {
        if (executionTimer == 0) SetActionState(kActing);
        const int32_t frames = Game::TruncateToInt32(stunFrames);
        for (Game::SEnemy* walker : Walkers(false)) {
            const bool newStun = RenewOrAdd(*walker, SStunFloorAffecter::kName, frames,
                                            [] { return MakeReference<SStunFloorAffecter>(); });
            // The extra hit is a fixed amount that levels don't raise; they raise only its chance.
            if (newStun && Draw(extraHitChance)) Hit(*walker, kExtraHit, 0);
        }
    }
    STrap::Update();
}

}  // namespace KwM::Trap

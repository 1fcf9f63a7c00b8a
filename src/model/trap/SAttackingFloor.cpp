/*
 * Runs a spike floor's cycle on the server. At the tick when executionTimer reads 0, Update
 * strikes each walker on the tile, draws a stun for each and shows the acting state; STrap::Update
 * follows on every tick, and ResetCycle puts the resting state back.
 */
#include "model/trap/SAttackingFloor.h"

#include "model/server/BulletParameter.h"
#include "model/trap/SFloorStunAffecter.h"
#include "model/trap/TrapEffects.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {
namespace {

// The spikes throw what they kill upwards.
constexpr float kThrowUp = 1.0f;

}  // namespace

SAttackingFloor::SAttackingFloor() : SEffectFloor(kPrefix)
{
    attack = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Attack"));
    coolTime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_CoolTime"));
    executingDelay = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_ExecutingDelay"));
}

void SAttackingFloor::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    SEffectFloor::ApplyReinforcement(upgrades, levels);
    // Assigned rather than added, so a repeated call gives the same chance: level 3 makes 0.3,
    // level 0 none.
    stunChance = static_cast<float>(0.1 * levels[2]);
}

void SAttackingFloor::Update()
{
    if (executionTimer == 0) {
        for (Game::SEnemy* walker : Walkers(true)) {
            Hit(*walker, attack, kBulletKind, kThrowUp);
            if (Draw(stunChance)) {
                RenewOrAdd(*walker, SAttackingFloorAffecter::kName, kStunFrames,
                           [] { return MakeReference<SAttackingFloorAffecter>(); });
            }
        }
        SetActionState(kActing);
    }
    STrap::Update();
}

void SAttackingFloor::ResetCycle()
{
    SetActionState(kResting);
    STrap::ResetCycle();
}

}  // namespace KwM::Trap

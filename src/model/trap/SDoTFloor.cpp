/*
 * Burns walkers through an effect that lives on the character, not on the floor. While the floor
 * is active, Update renews or adds that effect on each walker, and the effect's own Apply deals
 * the damage. The attack, player and field numbers are copied in when it is made, so a burn needs
 * nothing from the floor afterwards.
 */
#include "model/trap/SDoTFloor.h"

#include "model/server/BulletParameter.h"
#include "model/trap/TrapEffects.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {
namespace {

constexpr double kExtraHitScale = 1.3;

}  // namespace

void SDoTFloorAffecter::Apply(Game::SCharactor& owner)
{
    // Tested before the increment, so the calls that find ticks at 0, 30 and 60 hit.
    if (ticks % kPeriod == 0) {
        Game::DamageInfo info;
        info.attack = damage;
        info.kind = SDoTFloor::kBulletKind;
        owner.Damage(true, attackerPlayer, attackerField, info);
    }
    ++ticks;
}

SDoTFloor::SDoTFloor() : SEffectFloor(kPrefix)
{
    coolTime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_CoolTime"));
    activeDuration = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Duration"));
    attack = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Attack"));
    affectingTime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_AffectingTime"));
}

void SDoTFloor::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    SEffectFloor::ApplyReinforcement(upgrades, levels);
    extraHitChance = static_cast<float>(0.1 * levels[1]);
    // Scales the present value in place and drops the fraction: 55 frames at level 1 give 60.5, so
    // 60. A second call would scale the result again.
    affectingTime = Truncate((1.0 + 0.1 * levels[2]) * affectingTime);
    activeDuration = UpgradedDuration(activeDuration, upgrades);
}

void SDoTFloor::Update()
{
    if (IsActive()) {
        for (Game::SEnemy* walker : Walkers(true)) {
            const bool newBurn = RenewOrAdd(*walker, SDoTFloorAffecter::kName, affectingTime, [&] {
                return MakeReference<SDoTFloorAffecter>(ownerPlayerNumber, fieldNumber, attack);
            });
            // Renewed burns draw nothing; otherwise a walker standing still would draw again at
            // every update. An attack of 15 adds a hit of 19.
            if (newBurn && Draw(extraHitChance)) Hit(*walker, Truncate(attack * kExtraHitScale), kBulletKind);
        }
    }
    STrap::Update();
}

}  // namespace KwM::Trap

#include "model/trap/SDebuffFloor.h"

#include "model/server/BulletParameter.h"
#include "model/trap/TrapEffects.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {

void SDebuffFloorAdditionalAffecter::Apply(Game::SCharactor& owner)
{
    if (owner.GetObjectType() != Game::kObjectEnemy) return;
    auto& enemy = static_cast<Game::SEnemy&>(owner);
    // The side is reset every tick, so it is held here; the floor counted the turn when it made
    // it, and counting it again each tick would give one turned enemy the players' whole tally.
    if (betray && enemy.canBeTurned) enemy.hostile = !enemy.homeSide;
    if (reverse) enemy.retreat = true;
}

SDebuffFloor::SDebuffFloor() : SEffectFloor(kPrefix)
{
    activeDuration = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Duration"));
    coolTime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_CoolTime"));
    debuffFrames = Game::ReadParameter(kPrefix, u"_Ex1");
    damageScale = Game::ReadParameter(kPrefix, u"_DamageScale");
    executingDelay = kExecutingDelay;
}

void SDebuffFloor::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    SEffectFloor::ApplyReinforcement(upgrades, levels);
    betrayChance = static_cast<float>(0.05 * levels[0]);
    reverseChance = static_cast<float>(0.05 * levels[1]);
    killChance = static_cast<float>(0.05 * levels[2]);
    activeDuration = UpgradedDuration(activeDuration, upgrades);
}

void SDebuffFloor::Update()
{
    if (IsActive()) {
        const int32_t frames = Game::TruncateToInt32(debuffFrames);
        for (Game::SEnemy* walker : Walkers(true)) Debuff(*walker, frames);
    }
    STrap::Update();
}

// Only a new debuff draws the chances, so a walker that holds one cannot be turned, sent back or
// killed until it has run out. Each draw is a new one, made whatever the walker.
void SDebuffFloor::Debuff(Game::SEnemy& walker, int32_t frames)
{
    const bool newDebuff = RenewOrAdd(walker, SDebuffFloorAffecter::kName, frames,
                                      [&] { return MakeReference<SDebuffFloorAffecter>(damageScale); });
    if (!newDebuff) return;
    const int32_t additionalFrames = kAdditionalLength * frames;
    const auto addAdditional = [&](const char* name, bool betray, bool reverse) {
        const auto effect = MakeReference<SDebuffFloorAdditionalAffecter>(betray, reverse);
        effect->SetRemainingFrames(additionalFrames);
        walker.AddAffecter(name, effect.get());
        walker.ToggleBetray();
    };
    if (Draw(betrayChance)) addAdditional(SDebuffFloorAdditionalAffecter::kBetrayName, true, false);
    if (Draw(reverseChance) && !walker.isBoss) addAdditional(SDebuffFloorAdditionalAffecter::kReverseName, false, true);
    if (Draw(killChance) && !walker.isBoss) Hit(walker, kKillHit, 0);
}

}  // namespace KwM::Trap

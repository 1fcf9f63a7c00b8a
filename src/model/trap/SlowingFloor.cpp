/*
 * Keeps a timed mark on the walkers of the clients' slowing floor. Update offers it to each walker
 * it is given, then runs the base's cycle.
 */
#include "model/trap/SlowingFloor.h"

#include "model/rules/ReinforcementRule.h"
#include "model/server/BulletParameter.h"
#include "model/trap/TrapEffects.h"

namespace KwM::Trap {
namespace {

// RenewOrAdd finds a held mark by this name, so a second slowing floor renews the same mark
// instead of adding another.
constexpr const char* kMarkName = "SlowingFloor";

}  // namespace

SlowingFloor::SlowingFloor() : EffectFloor(kPrefix)
{
    affectingTime = Game::ReadParameter(kPrefix, u"_AffectingTime");
}

void SlowingFloor::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    EffectFloor::ApplyReinforcement(upgrades, levels);
    affectingTime = Game::Rules::TrapLingerTime(kKind, affectingTime, levels);
}

void SlowingFloor::Update()
{
    const int32_t frames = Game::TruncateToInt32(affectingTime);
    ForEachWalker([&](Game::Enemy& walker) {
        RenewOrAdd(walker, kMarkName, frames, [] { return MakeReference<SlowingFloorAffecter>(); });
    });
    Trap::Update();
}

}  // namespace KwM::Trap

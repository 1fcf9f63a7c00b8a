/*
 * Pushes walkers off a tile by adding to their knock-back at the tick when executionTimer reads 0.
 * CanFire looks at Walkers(false) but Update pushes Walkers(true), so trap units are pushed
 * without being able to set the floor off.
 */
#include "model/trap/SBlowOffFloor.h"

#include <algorithm>

#include "model/server/BulletParameter.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {
namespace {

constexpr uint8_t kPushing = 3;

}  // namespace

SBlowOffFloor::SBlowOffFloor() : SEffectFloor(kPrefix)
{
    coolTime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_CoolTime"));
    strength = Game::ReadParameter(kPrefix, u"_Ex1");
    executingDelay = kExecutingDelay;
}

void SBlowOffFloor::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    SEffectFloor::ApplyReinforcement(upgrades, levels);
    if (levels[2] > 0) strength += static_cast<float>(3 * levels[2]);
}

bool SBlowOffFloor::CanFire()
{
    const auto& walkers = Walkers(false);
    // False on an empty tile as well as on one that holds only bosses.
    return std::any_of(walkers.begin(), walkers.end(), [](const Game::SEnemy* walker) { return !walker->isBoss; });
}

void SBlowOffFloor::Update()
{
    if (executionTimer == 0) {
        for (Game::SEnemy* walker : Walkers(true)) {
            if (walker->isBoss) continue;
            // Added to the knock-back the walker already has, not put in its place: strength 10
            // with facing (0, -1) takes 10 off knockBackZ.
            walker->knockBackX += strength * facingX;
            walker->knockBackZ += strength * facingZ;
        }
        SetActionState(kPushing);
    }
    STrap::Update();
}

void SBlowOffFloor::ResetCycle()
{
    SetActionState(kResting);
    STrap::ResetCycle();
}

}  // namespace KwM::Trap

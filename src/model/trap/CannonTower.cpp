/*
 * Fires one cannon ball per attack. The constructor reads the ball's values from the parameters,
 * ApplyReinforcement raises both attacks, and OnExecute copies the current values into a new ball.
 */
#include "model/trap/CannonTower.h"

#include "model/common/TrapKindTable.h"
#include "model/server/BulletParameter.h"
#include "model/trap/TowerBullets.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {

CannonTower::CannonTower() : Tower(Game::TrapPrefix(kKind))
{
    constexpr const char* kPrefix = Game::TrapPrefix(kKind);
    attack = Game::ReadParameter(kPrefix, u"_Bullet_Attack");
    speed = Game::ReadParameter(kPrefix, u"_Bullet_Speed");
    lifetime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Bullet_ExistingTime"));
    radius = Game::ReadParameter(kPrefix, u"_Bullet_Radius");
    splashAttack = Game::ReadParameter(kPrefix, u"_Splash_Attack");
    splashRadius = Game::ReadParameter(kPrefix, u"_Splash_Radius");
}

void CannonTower::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades,
                                     const Game::Common::TrapLevels& levels)
{
    Tower::ApplyReinforcement(upgrades, levels);
    // Without a first level the attacks keep their fractions, as no truncation happens.
    if (levels[0] <= 0) return;
    // Truncated before and after scaling: 25.9 at level 1 becomes 25, then 26.25, then 26.
    attack = static_cast<float>(Truncate((1.0 + 0.05 * levels[0]) * Truncate(attack)));
    splashAttack = static_cast<float>(Truncate((1.0 + 0.05 * levels[0]) * Truncate(splashAttack)));
}

void CannonTower::OnExecute()
{
    const auto ball = MakeReference<CannonTowerBullet>();
    ball->attack = attack;
    ball->lifetime = lifetime;
    ball->circleRadius = radius;
    ball->splashAttack = splashAttack;
    ball->splashRadius = splashRadius;
    // The ball starts kMuzzle ahead of the tower's centre and flies along the facing itself,
    // unlike the arrows of AttackingTower, which go the opposite way.
    LaunchTowerShot(*this, *ball, x + kMuzzle * facingX, z + kMuzzle * facingZ, facingX, facingZ, speed);
}

}  // namespace KwM::Trap

/*
 * Adjusts three fairy kinds for a nonzero stage mode, scaling values after the base has created
 * the body.
 */
#include "model/enemy/SEnemyFairies.h"

namespace KwM::Enemy {
namespace {

constexpr float kModeChaseFactor = 2.0f;
constexpr float kModeSearchFactor = 4.0f;
constexpr float kModeFlyingReachFactor = 2.0f;

}  // namespace

void SEnemyFairy::CreateBody()
{
    ServerEnemy::CreateBody();
    if (!mode) return;
    // Taken from baseSpeed at this moment; later changes to baseSpeed do not carry over.
    chaseSpeed = kModeChaseFactor * baseSpeed;
    searchRadius *= kModeSearchFactor;
}

void SEnemyArcherFairy::Update()
{
    // Set before the base update, which then already sees it this tick.
    if (mode) holdsFacingWhileAttacking = true;
    ServerEnemy::Update();
}

SEnemyFlyingFairy::SEnemyFlyingFairy() : ServerEnemy("EnemyFlyingFairy")
{
    flying = true;
    weaknessMask = kFlierWeakness;
}

void SEnemyFlyingFairy::CreateBody()
{
    ServerEnemy::CreateBody();
    if (!mode) return;
    searchRadius *= kModeFlyingReachFactor;
    attackRadius *= kModeFlyingReachFactor;
}

}  // namespace KwM::Enemy

#include "model/client/Enemy.h"

namespace KwM::Game {

int32_t Enemy::GetCollisionMask() const
{
    if (flying) return kFlyerMask;
    if (passesTraps) return kWalkerMask;
    return kBarricadeBlockedMask;
}

void Enemy::CreateBody()
{
    Charactor::CreateBody();
    // A side reported before the first update must still reach the body at that update.
    wasHostile_ = hostile;
}

void Enemy::Update()
{
    attackFactor = baseAttackFactor;
    damageTakenFactor = 1.0f;
    mayAct = true;
    large = baseLarge;
    UpdateAffecters();
    if (hostile != wasHostile_) {
        if (RTS::RTSObject* body = Body()) body->SetCollisionCategory(GetCollisionGroup());
        wasHostile_ = hostile;
    }
    for (int32_t& countdown : countdowns) {
        if (countdown > 0) --countdown;
    }
    Charactor::Update();
    ++stepCount;
}

}  // namespace KwM::Game

/*
 * Gives the boss her stage rules around the ServerBoss calls, and a boxed skill whose hits stun:
 * UseSkill fits and launches the box, and OnHit puts the stun on whatever it meets.
 */
#include "model/enemy/SEnemyTavel.h"

#include "model/player/ServerHeroine.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {
void SEnemyTavelBulletSub1::OnHit(Game::SCharactor& character)
{
    // The stun gets the box's remaining life, so later hits hold for less: lifetime 50, age 10 and
    // efficacy 0.5 give 20 frames.
    const int32_t frames = Game::TruncateToInt32(static_cast<float>(lifetime - age) * character.stunEfficacy);
    // A hit of nothing, so that the clients show the stun's hit.
    Game::DamageInfo shown;
    shown.kind = kKind;
    character.Damage(true, attacker, fieldNumber, shown);
    Player::OfferAffecter<SEnemyTavelBulletStanAffecter>(character, SEnemyTavelBulletStanAffecter::kName, frames);
}

void SEnemyTavel::CreateBody()
{
    if (mode) DoubleForTheMode(*this, pay);
    TakeBossOrAllyRole(*this);
    ServerBoss::CreateBody();
}

void SEnemyTavel::Update()
{
    // The threshold is stepped in the stage mode alone.
    if (mode) StepBackAndPay(*this, pay);
    WalkOutWhenIdle(*this);
    ServerBoss::Update();
}

void SEnemyTavel::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto box = MakeReference<SEnemyTavelBulletSub1>();
    FitBox(*box, set, set.attack * attackFactor, ShotSide(), kBoxHits);
    Launch(*box, set);
}

void SEnemyTavel::OnDeath()
{
    BreakNatureStones(*this, true);
    ServerBoss::OnDeath();
}

}  // namespace KwM::Enemy

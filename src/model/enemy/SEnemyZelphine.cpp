/*
 * Steps the boss back and pays at HP thresholds in every stage mode, and launches an orb that
 * warps those it hits. CreateBody readies the threshold that Update then checks before each base
 * update.
 */
#include "model/enemy/SEnemyZelphine.h"

#include "model/server/SWorld.h"

namespace KwM::Enemy {
namespace {

constexpr float kZelphineFirstStep = 0.8f;

}  // namespace

void SEnemyZelphineBulletSub1::OnHit(Game::SCharactor& character)
{
    const bool sent = character.GetObjectType() == Game::kObjectHeroine ||
                      (character.GetObjectType() == Game::kObjectEnemy && !static_cast<Game::SEnemy&>(character).hostile);
    Game::SWorld* world = GetWorld();
    // A hostile enemy stays where it is, and a missing goal must be caught before goal 0 is read.
    if (!sent || world == nullptr || world->GetGoalCount() == 0) return;
    const Game::Common::StagePoint goal = world->GetGoal(0);
    character.Warp(goal.x, goal.y);
}

SEnemyZelphine::SEnemyZelphine() : ServerBoss("EnemyZelphine", kSkillSlots) {}

void SEnemyZelphine::CreateBody()
{
    if (mode) {
        DoubleForTheMode(*this, pay);
    } else {
        // Update checks the threshold without looking at the mode, so this branch has to start it
        // too.
        pay.Start(*this, kZelphineFirstStep);
    }
    ServerBoss::CreateBody();
}

void SEnemyZelphine::Update()
{
    StepBackAndPay(*this, pay);
    ServerBoss::Update();
}

void SEnemyZelphine::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto orb = MakeReference<SEnemyZelphineBulletSub1>();
    orb->lifetime = Game::TruncateToInt32(set.existingTime);
    // An attack of 50 at level 3 with a factor of 1 gives 80.
    orb->attack = set.attack * (1.0f + 0.2f * static_cast<float>(level)) * attackFactor;
    orb->targetSide = ShotSide();
    orb->radius = set.radius;
    orb->forwardOffset = set.distanceForwardOffset;
    orb->maxHits = kOrbHits;
    Launch(*orb, set);
}

void SEnemyZelphine::OnDeath()
{
    BreakNatureStones(*this, false);
    ServerBoss::OnDeath();
}

}  // namespace KwM::Enemy

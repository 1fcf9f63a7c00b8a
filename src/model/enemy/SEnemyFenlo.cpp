#include "model/enemy/SEnemyFenlo.h"

#include <algorithm>

#include "model/enemy/BossRules.h"
#include "model/enemy/SEnemyArmors.h"
#include "model/enemy/SEnemyFairies.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {
namespace {

constexpr int32_t kBoxHits = 30;

// A summoned ally is weaker than the kind (more so above the easiest difficulty), drops nothing
// and runs twice as fast.
void Strengthen(Game::SEnemy& ally, int32_t difficulty)
{
    const double share = difficulty == 0 ? 0.6 : 0.5;
    ally.hp = static_cast<float>(ally.hp * share);
    ally.maxHp = static_cast<float>(ally.maxHp * share);
    ally.dropsItems = false;
    ally.baseSpeed *= 2.0f;
}

template <class Ally>
void SummonAlly(Game::SWorld& world, const Game::Common::StagePoint& goal)
{
    const auto ally = MakeReference<Ally>();
    ally->hostile = ally->homeSide = false;
    world.SpawnEnemyNear(ally.get(), goal.x, goal.y, -1, SEnemyFenlo::kSummonScatter);
    ally->huntsHeroines = true;
    Strengthen(*ally, world.GetStage() != nullptr ? world.GetStage()->currentDifficulty : 0);
}

}  // namespace

void SEnemyFenlo::CreateBody()
{
    TakeBossOrAllyRole(*this);
    ServerBoss::CreateBody();
}

void SEnemyFenlo::Update()
{
    if (mode == 1) UpdateMode();
    WalkOutWhenIdle(*this);
    ServerBoss::Update();
}

void SEnemyFenlo::UpdateMode()
{
    if (!slowed) {
        slowed = true;
        baseSpeed *= kModeSlowing;
    }
    damageCap = static_cast<int32_t>(static_cast<double>(maxHp) * 0.25);
    Game::SWorld& world = *GetWorld();
    const bool entranceOpen = std::find(world.entranceOpen.begin(), world.entranceOpen.end(), true) != world.entranceOpen.end();
    // The retreat heals her and pays the players only when it takes her back: with no room at her
    // spawn she fights on where she stands, and goes the first tick there is room.
    if (hp / maxHp < kRetreatShare && entranceOpen && Warp(spawnX, spawnZ)) {
        hp = maxHp;
        world.AddPoints(money + kRetreatBonus, true);
    }
    if (age % kSummonPeriod == 0) SummonAllies();
}

void SEnemyFenlo::SummonAllies()
{
    Game::SWorld& world = *GetWorld();
    if (world.GetGoalCount() == 0) return;
    const Game::Common::StagePoint goal = world.GetGoal(0);
    SummonAlly<SEnemyArcherFairy>(world, goal);
    SummonAlly<SEnemyArcherFairy>(world, goal);
    SummonAlly<SEnemyLightArmor>(world, goal);
    SummonAlly<SEnemyLightArmor>(world, goal);
}

void SEnemyFenlo::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto box = MakeReference<SEnemyFenloBulletSub1>();
    FitBox(*box, set, set.attack * attackFactor, ShotSide(), kBoxHits);
    box->strength = set.ex1 * (1.0f + 0.2f * static_cast<float>(level));
    Launch(*box, set);
}

}  // namespace KwM::Enemy

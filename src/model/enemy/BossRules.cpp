/*
 * Implements the shared boss rules as free functions that act on the boss passed in. The only
 * state kept between ticks is the pay threshold, which must be started from the boss's final
 * maximum HP before it is stepped. Stepping moves the threshold, and the payment is worked out
 * separately from the boss's money.
 */
#include "model/enemy/BossRules.h"

#include <algorithm>
#include <cmath>

#include "data/StageKey.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"
#include "model/trap/SNatureStone.h"

namespace KwM::Enemy {
namespace {

constexpr float kAllyShare = 0.25f;
constexpr float kAllyWalkBeyond = 512.0f;
constexpr int32_t kGuardedChapter = 22;
constexpr float kFieldMiddle = 736.0f;
constexpr int32_t kBreakingDamage = 100000;
constexpr float kFirstStepInMode = 0.9f;

}  // namespace

void TakeBossOrAllyRole(Game::SEnemy& boss)
{
    if (boss.hostile) {
        boss.cutinBoss = true;
        return;
    }
    // Both values shrink together, so the ratio of HP to maximum stays: 400 of 400 becomes 100 of
    // 100.
    boss.hp *= kAllyShare;
    boss.maxHp *= kAllyShare;
}

void WalkOutWhenIdle(Game::SEnemy& ally)
{
    Game::SWorld* world = ally.GetWorld();
    const RTS::RTSObject* walker = ally.GetBody();
    if (ally.hostile || ally.GetTarget() != nullptr || walker == nullptr || walker->GetMotionState() != 0) return;
    if (world == nullptr || ally.routeIndex < 0 || static_cast<size_t>(ally.routeIndex) >= world->GetEntranceCount()) {
        return;
    }
    const Game::Common::StageRect entrance = world->GetEntrance(ally.routeIndex);
    // An entrance at y 100 with height 64 gives a goal y of 100 + 32 + 512 = 644.
    ally.MoveTo(entrance.x + entrance.width * 0.5f, entrance.y + entrance.height * 0.5f + kAllyWalkBeyond);
}

void PayThreshold::Start(const Game::SEnemy& boss, float first)
{
    next = Game::TruncateToInt32(first * boss.maxHp);
}

bool PayThreshold::Step(const Game::SEnemy& boss)
{
    // HP equal to the threshold does not step. With a share of 0.1, maximum HP 1000 and threshold
    // 900, a drop to 650 steps on three calls, to 800, 700 and 600, and then stops.
    if (!(static_cast<float>(next) > boss.hp)) return false;
    next = Game::TruncateToInt32(static_cast<float>(next) - share_ * boss.maxHp);
    return true;
}

int32_t PayThreshold::Payment(const Game::SEnemy& boss) const
{
    return Game::TruncateToInt32(share_ * static_cast<float>(boss.money));
}

void DoubleForTheMode(Game::SEnemy& boss, PayThreshold& pay)
{
    boss.hp *= 2.0f;
    boss.maxHp *= 2.0f;
    // Must follow the doubling, since the threshold is taken from maxHp: 1000 becomes 2000 and the
    // first step lies at 1800.
    pay.Start(boss, kFirstStepInMode);
}

void StepBackAndPay(Game::SEnemy& boss, PayThreshold& pay)
{
    if (!pay.Step(boss)) return;
    boss.Warp(boss.spawnX, boss.spawnZ);
    boss.GetWorld()->AddPoints(pay.Payment(boss), true);
}

void FitBox(Game::ServerBullet& box, const Game::BulletParameter& set, float attack, uint8_t side, int32_t maxHits)
{
    box.lifetime = Game::TruncateToInt32(set.existingTime);
    // The attack comes from the caller; the set's own attack is not used here.
    box.attack = attack;
    box.targetSide = side;
    box.width = set.width;
    box.length = set.height;
    box.forwardOffset = set.distanceForwardOffset;
    box.maxHits = maxHits;
}

Game::DamageInfo OneForKinds(const Game::DamageInfo& info, std::initializer_list<uint8_t> kinds)
{
    Game::DamageInfo passed = info;
    // The attack is replaced in a copy, so the caller's hit and the copy's other fields stay as
    // they were.
    if (std::find(kinds.begin(), kinds.end(), info.kind) != kinds.end()) passed.attack = 1;
    return passed;
}

void BreakNatureStones(Game::SEnemy& boss, bool left)
{
    Game::SWorld* world = boss.GetWorld();
    if (world == nullptr || world->GetStage() == nullptr) return;
    if (StageKey::Chapter(static_cast<uint32_t>(world->GetStage()->stageId)) != kGuardedChapter) return;
    Game::SWorld::Field* field = world->GetField(boss.fieldNumber);
    if (field == nullptr) return;
    field->ForEach(Game::kObjectTrap, [&](Game::SObject& object) {
        auto& trap = static_cast<Game::STrap&>(object);
        if (trap.GetTrapKind() != Trap::SNatureStone::kKind) return;
        // Both comparisons are strict, so a stone at exactly x 736 breaks for either side.
        if (left ? trap.x > kFieldMiddle : trap.x < kFieldMiddle) return;
        Game::DamageInfo hit;
        hit.attack = kBreakingDamage;
        trap.Damage(true, -1, 0, hit);
    });
}

}  // namespace KwM::Enemy

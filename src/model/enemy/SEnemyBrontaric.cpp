/*
 * Runs a boss whose attacks, payouts and escort are all handled on the server tick. UseSkill
 * either drops one delayed blast at once or resets a counter, and Update then reads that counter
 * to throw the fan shot by shot. Both attacks build the same bullet class from different parameter
 * sets. Update also turns lost HP into points and a push, and at intervals compares the field with
 * a fixed table of allies, remaking those that are gone, before it hands over to the base update.
 */
#include "model/enemy/SEnemyBrontaric.h"

#include <array>
#include <cmath>

#include "model/common/Angles.h"
#include "model/enemy/SEnemyFenlo.h"
#include "model/enemy/SEnemyPemmel.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {
namespace {

constexpr int32_t kBulletMaxHits = 30;
constexpr float kBrontaricBodyRadius = 12.0f;
constexpr float kDropAhead = 32.0f;
constexpr float kAllyScatter = 64.0f;
constexpr float kBrontaricFirstStep = 0.95f;

// Each ally by its kind, the goal index it keeps (the entrance it walks out to) and its place
// beside the first goal.
struct AllyPlace {
    uint8_t kind;
    int32_t goalIndex;
    float offsetX;
};
// KeepAllies matches on kind and goal index together, so the same kind walking to another goal
// does not fill a place here.
constexpr std::array<AllyPlace, 3> kAllies{{{SEnemyFenlo::kKind, 0, 32.0f},
                                            {SEnemyQuenby::kKind, 1, 0.0f},
                                            {SEnemyPemmel::kKind, 2, -32.0f}}};

// The default case makes a Pemmel, so a kind added to kAllies needs its own case: otherwise its
// place would never count as filled and each round would try to add another Pemmel.
ReferencePtr<Game::SEnemy> MakeAlly(uint8_t kind)
{
    switch (kind) {
    case SEnemyFenlo::kKind: return MakeReference<SEnemyFenlo>();
    case SEnemyQuenby::kKind: return MakeReference<SEnemyQuenby>();
    default: return MakeReference<SEnemyPemmel>();
    }
}

}  // namespace

SEnemyBrontaricBullet::SEnemyBrontaricBullet(const Game::BulletParameter& set, uint8_t side, float attackFactor)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * attackFactor;
    targetSide = side;
    armingDelay = Game::TruncateToInt32(set.ex1);
    armedRadius = set.radius;
    maxHits = kBulletMaxHits;
    finishAtMaxHits = false;
}

SEnemyBrontaric::SEnemyBrontaric() : ServerBoss("EnemyBrontaric", kSkillSlots)
{
    placementRadius = kBrontaricBodyRadius;
    // Set after the base constructor has run, so it stands whatever ServerBoss chose.
    canBeKnockedBack = true;
}

void SEnemyBrontaric::CreateBody()
{
    pay.Start(*this, kBrontaricFirstStep);
    ServerBoss::CreateBody();
}

void SEnemyBrontaric::Update()
{
    if (pay.Step(*this)) {
        // The push runs along z alone, whichever way the boss faces.
        knockBackX = 0.0f;
        knockBackZ = kKnockBack;
        GetWorld()->AddPoints(pay.Payment(*this), true);
    }
    // Counter values 0, 30, 60, 90 and 120 throw shots 0 to 4; from 150 on nothing is thrown until
    // a skill resets the counter. A skill used during a fan starts it over at shot 0.
    if (fanCounter < kFanShots * kFanSpacing && fanCounter % kFanSpacing == 0) ThrowFanShot(fanCounter / kFanSpacing);
    ++fanCounter;
    if (age % kAllyPeriod == 0) KeepAllies();
    ServerBoss::Update();
}

void SEnemyBrontaric::Damage(bool report, int32_t attackerPlayer, int32_t attackerField, const Game::DamageInfo& info)
{
    ServerBoss::Damage(report, attackerPlayer, attackerField, OneForKinds(info, {kDecoyBlastKind, kMineBlastKind}));
}

void SEnemyBrontaric::UseSkill(int32_t type)
{
    if (type == 0 || type == kSkillWithoutPath) DropBlast();
    if (type == kSkill) fanCounter = 0;
}

void SEnemyBrontaric::ThrowFanShot(int32_t shot)
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return;
    const Game::BulletParameter& set = bullets[kSkill];
    // Shot 2 flies straight along the facing; shots 0 and 4 turn 40 degrees to either side of it.
    const float angle =
        std::atan2(facingZ, facingX) + static_cast<float>(shot - 2) * kFanTurnDegrees * Game::kDegreesToRadians;
    // Keeping the facing's own length means the turn changes only the direction, not the speed or
    // the starting distance.
    const float length = std::hypot(facingX, facingZ);
    const float directionX = length * std::cos(angle);
    const float directionZ = length * std::sin(angle);
    auto blast = MakeReference<SEnemyBrontaricBullet>(set, ShotSide(), attackFactor);
    blast->directionX = directionX;
    blast->directionZ = directionZ;
    blast->velocityX = set.speed * directionX;
    blast->velocityZ = set.speed * directionZ;
    world->PutAt(*blast, x + set.distanceForward * directionX, y + kShotHeight * height,
                 z + set.distanceForward * directionZ);
    world->AddObject(blast.get(), fieldNumber);
}

void SEnemyBrontaric::DropBlast()
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return;
    const Game::BulletParameter& set = bullets[0];
    auto blast = MakeReference<SEnemyBrontaricBullet>(set, ShotSide(), attackFactor);
    blast->hitsTraps = true;
    blast->velocityX = set.speed * facingX;
    blast->velocityZ = set.speed * facingZ;
    // Dropped where it stands: ahead of an edge, on the edge's tile.
    if (const Game::SObject* target = GetTarget()) {
        world->PutStill(*blast, target->x, target->y + kShotHeight * height, target->z);
    } else {
        world->PutStill(*blast, x + kDropAhead * facingX, y + kShotHeight * height, z + kDropAhead * facingZ);
    }
    world->AddObject(blast.get(), fieldNumber);
}

void SEnemyBrontaric::KeepAllies()
{
    Game::SWorld& world = *GetWorld();
    Game::SWorld::Field* field = world.GetField(fieldNumber);
    if (world.GetGoalCount() == 0 || field == nullptr) return;
    std::array<bool, kAllies.size()> present{};
    for (const ReferencePtr<Game::SObject>& object : field->Group(Game::kObjectEnemy)) {
        if (!object) continue;
        const auto& enemy = static_cast<const Game::SEnemy&>(*object);
        // Only units whose home is the players' side count, so a Quenby sent as an enemy does not
        // stand in for the allied one.
        if (enemy.homeSide) continue;
        for (size_t i = 0; i < kAllies.size(); ++i) {
            present[i] = present[i] || (enemy.GetEnemyKind() == kAllies[i].kind && enemy.routeIndex == kAllies[i].goalIndex);
        }
    }
    const Game::Common::StagePoint goal = world.GetGoal(0);
    for (size_t i = 0; i < kAllies.size(); ++i) {
        if (present[i]) continue;
        const ReferencePtr<Game::SEnemy> ally = MakeAlly(kAllies[i].kind);
        // Side and goal index are set before placing, so the ally enters the field already on the
        // players' side, and the next round recognises it by its index.
        ally->hostile = ally->homeSide = false;
        ally->routeIndex = kAllies[i].goalIndex;
        // Its place beside the goal may lie in a wall: then the nearest free point around it. One
        // that finds none comes at a later round.
        world.PlaceNear(ally.get(), goal.x + kAllies[i].offsetX, goal.y, kAllyScatter);
    }
}

}  // namespace KwM::Enemy

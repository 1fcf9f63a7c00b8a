#include "model/enemy/SEnemySuicideBomber.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/common/DamageInfo.h"
#include "model/common/ReferenceObject.h"
#include "model/server/SEnemy.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {
namespace {

// The objects of a query, held: a hit may change the world before the next is handled.
std::vector<ReferencePtr<Game::SObject>> Held(const std::vector<Game::SObject*>& found)
{
    std::vector<ReferencePtr<Game::SObject>> held;
    for (Game::SObject* object : found) {
        if (object != nullptr) held.push_back(ReferencePtr<Game::SObject>::Share(object));
    }
    return held;
}

}  // namespace

void SEnemySuicideBomberBullet::Update()
{
    if (age == 1 && GetWorld() != nullptr) Blast();
    ServerBullet::Update();
}

void SEnemySuicideBomberBullet::Blast()
{
    Game::SWorld& world = *GetWorld();
    Game::DamageInfo info;
    info.attack = blastDamage;
    info.kind = kKind;
    const bool enemiesBlast = targetSide == kEnemiesSide;
    const int32_t mask = enemiesBlast ? Game::kHeroineSideBit : Game::kHostileEnemyBit;
    for (const auto& object : Held(world.QueryObjects(Game::kQueryBit, mask, x, z, blastRadius))) {
        if (Game::IsCharacterType(object->GetObjectType()))
            static_cast<Game::SCharactor&>(*object).Damage(true, attacker, fieldNumber, info);
    }
    if (!enemiesBlast) return;
    for (const auto& object : Held(world.QueryObjects(Game::kTrapBit, Game::kBarricadeBit, x, z, blastRadius))) {
        if (object->GetObjectType() == Game::kObjectTrap) static_cast<Game::STrap&>(*object).hp -= static_cast<float>(blastDamage);
    }
}

SEnemySuicideBomber::SEnemySuicideBomber() : ServerEnemy(kPrefix, {.attackingSpeed = true})
{
    passesTraps = true;
    // What it notices sets off the countdown; the slots never bring it to attack.
    blastRadius = attackRadius;
    attackRadius = 0.0f;
}

void SEnemySuicideBomber::Update()
{
    if (NoticesSomething() && countdown < 0) countdown = 0;
    if (countdown >= 0 && !exploded) {
        const Game::BulletParameter& set = bullets[0];
        // Negative times from a stage's additions count as none.
        const int64_t stop = std::max(Game::TruncateToInt32(set.delayTime), 0);
        const int64_t blast = stop + std::max(Game::TruncateToInt32(set.rigorTime), 0);
        if (countdown >= stop) baseSpeed = chaseSpeed = 0.0f;
        if (countdown >= blast) Explode();
        ++countdown;
    }
    ServerEnemy::Update();
}

bool SEnemySuicideBomber::NoticesSomething()
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return false;
    if (!world->QueryObjects(Game::kQueryBit, Game::kHeroineSideBit, x, z, searchRadius, this).empty()) return true;
    const auto& blockers = world->QueryObjects(Game::kTrapBit, Game::kBarricadeBit, x, z, searchRadius, this);
    return std::any_of(blockers.begin(), blockers.end(), [](const Game::SObject* object) { return object != nullptr; });
}

void SEnemySuicideBomber::Explode()
{
    // Once: a bomber that outlives its blast (an effect shields it) stands where it stopped.
    exploded = true;
    const auto blast = MakeReference<SEnemySuicideBomberBullet>();
    blast->targetSide = ShotSide();
    blast->blastRadius = blastRadius;
    blast->blastDamage = Game::TruncateToInt32(attackFactor * bullets[0].attack);
    GetWorld()->PutAt(*blast, x, y, z);
    GetWorld()->AddObject(blast.get(), fieldNumber);
    Game::DamageInfo self;
    // The whole HP rounded up, so that a fraction left by the table's HP cannot outlive the blast.
    self.attack = Game::TruncateToInt32(std::ceil(hp));
    self.kind = SEnemySuicideBomberBullet::kKind;
    Damage(true, -1, fieldNumber, self);
}

}  // namespace KwM::Enemy

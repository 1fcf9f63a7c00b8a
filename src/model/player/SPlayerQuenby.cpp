/*
 * Builds two kinds of attack: a standing beam that hits at intervals through its base class, and a
 * flying bomb that deals its damage itself. The bomb never sets `attack` or `maxHits`; it queries
 * the world for enemies at one moment of its flight and damages each directly.
 */
#include "model/player/SPlayerQuenby.h"

#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/player/LevelScale.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Player {

SPlayerQuenbyBeam::SPlayerQuenbyBeam(const Game::BulletParameter& set, int32_t level)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * SkillScale(level);
    width = set.width;
    length = set.height;
    maxHits = kMaxHits;
    interval = BeamInterval(set.ex1);
}

SPlayerQuenbyBulletSub2::SPlayerQuenbyBulletSub2(const Game::BulletParameter& set, int32_t level)
    : damage_(ScaleSkillValue(set.attack, level)), speed_(set.speed), blastRadius_(set.radius)
{
    // The lifetime outlasts the flight to the burst by kFuse ticks: an ExistingTime of 60 gives
    // 90.
    lifetime = Game::TruncateToInt32(set.existingTime + static_cast<float>(kFuse));
}

void SPlayerQuenbyBulletSub2::Update()
{
    velocityX = directionX * speed_;
    velocityZ = directionZ * speed_;
    // With lifetime 90 this holds at age 59 alone. It comes before the base update, so the burst
    // is centred on the position held before that update.
    if (age + 1 == lifetime - kFuse) Explode();
    ServerBullet::Update();
}

void SPlayerQuenbyBulletSub2::Explode()
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return;
    // Held: the query's list is the world's, and a death may change the world.
    std::vector<ReferencePtr<Game::SObject>> found;
    for (Game::SObject* object : world->QueryObjects(Game::kQueryBit, Game::kHostileEnemyBit, x, z, blastRadius_)) {
        // The query admits enemies only; anything else it might bring is left alone.
        if (object != nullptr && object->GetObjectType() == Game::kObjectEnemy) {
            found.push_back(ReferencePtr<Game::SObject>::Share(object));
        }
    }
    Game::DamageInfo hit;
    hit.attack = damage_;
    hit.kind = kKind;
    for (const ReferencePtr<Game::SObject>& object : found) {
        // The cast relies on the type test made while the list was filled.
        static_cast<Game::SEnemy&>(*object).Damage(true, attacker, fieldNumber, hit);
    }
}

}  // namespace KwM::Player

#include "model/player/SPlayerDorvelle.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/player/LevelScale.h"
#include "model/server/SEnemy.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

// The world queries that find trap bodies and hostile enemies.

// The traps within `reach` of the bullet, held: acting on one may change the world.
std::vector<ReferencePtr<Game::STrap>> TrapsAround(const Game::ServerBullet& bullet, float reach)
{
    std::vector<ReferencePtr<Game::STrap>> traps;
    Game::SWorld* world = bullet.GetWorld();
    if (world == nullptr) return traps;
    for (Game::SObject* object : world->QueryObjects(Game::kTrapBit, Game::kTrapBit, bullet.x, bullet.z, reach)) {
        if (object != nullptr && object->GetObjectType() == Game::kObjectTrap) {
            traps.push_back(ReferencePtr<Game::STrap>::Share(static_cast<Game::STrap*>(object)));
        }
    }
    return traps;
}

// A bullet that acts through world queries only: it hits nothing and is not spent by hitting.
void TouchNothing(Game::ServerBullet& bullet)
{
    bullet.maxHits = 0;
    bullet.finishAtMaxHits = false;
}

}  // namespace

SPlayerDorvelleBulletSub1::SPlayerDorvelleBulletSub1(const Game::BulletParameter& set) : reach_(set.radius)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    TouchNothing(*this);
}

void SPlayerDorvelleBulletSub1::Update()
{
    if (age == 0) {
        for (const ReferencePtr<Game::STrap>& trap : TrapsAround(*this, reach_)) trap->ResetCycle();
    }
    ServerBullet::Update();
}

SPlayerDorvelleBulletSub2::SPlayerDorvelleBulletSub2(const Game::BulletParameter& set, int32_t level)
    : reach_(set.radius)
{
    lifetime = ScaleSkillValue(set.existingTime, level);
    TouchNothing(*this);
}

void SPlayerDorvelleBulletSub2::Update()
{
    if (ticks_ == 0) Record();
    if (ticks_ == lifetime) Rewind();
    ++ticks_;
    ServerBullet::Update();
}

void SPlayerDorvelleBulletSub2::Record()
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return;
    for (Game::SObject* object : world->QueryObjects(Game::kQueryBit, Game::kHostileEnemyBit, x, z, reach_)) {
        if (object == nullptr || object->GetObjectType() != Game::kObjectEnemy) continue;
        if (static_cast<Game::SEnemy*>(object)->GetBody() == nullptr) continue;
        places_[object->objectId] = {object->x, object->y, object->z};
    }
}

void SPlayerDorvelleBulletSub2::Rewind()
{
    Game::SWorld* world = GetWorld();
    Game::SWorld::Field* field = world != nullptr ? world->GetField(0) : nullptr;
    if (field == nullptr) return;
    field->ForEach(Game::kObjectEnemy, [&](Game::SObject& enemy) {
        const auto found = places_.find(enemy.objectId);
        if (found == places_.end() || static_cast<Game::SEnemy&>(enemy).hp <= 0.0f) return;
        // Back by the warp's rule: beside whatever stands where it stood now (a barricade built
        // since, another enemy), and the clients told.
        static_cast<Game::SEnemy&>(enemy).Warp(found->second.x, found->second.z);
    });
}

SPlayerDorvelleBulletSpell::SPlayerDorvelleBulletSpell(const Game::BulletParameter& set, int32_t level)
    : reach_(set.radius), boost_(Game::TruncateToInt32(set.ex1))
{
    lifetime = ScaleSkillValue(set.existingTime, level);
    TouchNothing(*this);
}

void SPlayerDorvelleBulletSpell::Update()
{
    if (age == 0) {
        for (const ReferencePtr<Game::STrap>& trap : TrapsAround(*this, reach_)) {
            trap->AddAffecter(kEffectName, MakeReference<SPlayerDorvelleLastSpellAffecter>(boost_).get());
        }
    }
    ServerBullet::Update();
}

void SPlayerDorvelleLastSpellAffecter::Apply(Game::STrap& owner)
{
    if (owner.executionTimer < 0) return;
    // A boost from data as large as a cool time can hold ends the cycle, never wraps it round.
    const int64_t advanced = static_cast<int64_t>(owner.executionTimer) + boost_;
    owner.executionTimer = static_cast<int32_t>(std::clamp<int64_t>(advanced, 0, std::numeric_limits<int32_t>::max()));
}

ReferencePtr<Game::ServerBullet> SPlayerDorvelle::CreateBullet(int32_t type, const Game::BulletParameter& set,
                                                               int32_t level)
{
    switch (type) {
    case kSkillSub1:
        mp = std::min(mp + static_cast<float>(level) * kRefundPerLevel * set.mp, maxMp);
        return MakeReference<SPlayerDorvelleBulletSub1>(set);
    case kSkillSub2: return MakeReference<SPlayerDorvelleBulletSub2>(set, level);
    case kSkillSpell: return MakeReference<SPlayerDorvelleBulletSpell>(set, level);
    default: return nullptr;
    }
}

}  // namespace KwM::Player

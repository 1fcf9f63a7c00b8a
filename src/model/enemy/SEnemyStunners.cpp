/*
 * Covers two unrelated ways of stunning. One enemy polls for traps in its update and, on finding
 * one, puts a stun on the field that adds or renews an affecter on the traps in reach. The other
 * launches a charge from its skill, which damages and stuns characters in a burst. Both bullets
 * find their targets with the same query helper, and each acts on a single tick of its age.
 */
#include "model/enemy/SEnemyStunners.h"

#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"
#include "model/trap/TrapEffects.h"

namespace KwM::Enemy {
namespace {

// The trap stunner looks this much nearer than its stun reaches.
constexpr float kLookShortfall = 32.0f;
constexpr int32_t kBurstHits = 300;

// The world's query list, copied: what is done to the objects found may query again.
std::vector<Game::SObject*> Query(Game::SObject& asker, int32_t category, int32_t mask, float radius)
{
    Game::SWorld* world = asker.GetWorld();
    if (world == nullptr) return {};
    return world->QueryObjects(category, mask, asker.x, asker.z, radius, &asker);
}

}  // namespace

void SEnemyTrapStunnerAffecter::Apply(Game::STrap& owner)
{
    owner.armed = false;
    owner.cycleLength = kHeldCoolTime;
}

void ServerEnemyTrapStunnerBullet::Update()
{
    if (age == 0) {
        for (Game::SObject* object : Query(*this, Game::kTrapBit, Game::kTrapBit, effectRadius)) {
            if (object == nullptr || object->GetObjectType() != Game::kObjectTrap) continue;
            Trap::RenewOrAdd(static_cast<Game::STrap&>(*object), SEnemyTrapStunnerAffecter::kName, lifetime,
                             [] { return MakeReference<SEnemyTrapStunnerAffecter>(); });
        }
    }
    ServerBullet::Update();
}

void SEnemyTrapStunner::Update()
{
    // Looks fall on ages 0, 30, 60 and so on. Testing fired first spares the query once the stun
    // is out.
    if (!fired && age % kLookPeriod == 0 && SeesUnstunnedTrap()) ReleaseStun();
    ServerEnemy::Update();
}

bool SEnemyTrapStunner::SeesUnstunnedTrap()
{
    // A Radius of 96 looks within 64, so a trap that sets off the stun lies well inside it.
    const float reach = bullets[0].radius - kLookShortfall;
    // A stun of 32 or less reaches no farther than the stunner stands: it never looks.
    if (!(reach > 0.0f)) return false;
    for (Game::SObject* object : Query(*this, Game::kTrapBit, Game::kTrapBit, reach)) {
        if (object == nullptr || object->GetObjectType() != Game::kObjectTrap) continue;
        if (static_cast<Game::STrap*>(object)->FindAffecter(SEnemyTrapStunnerAffecter::kName) == nullptr) return true;
    }
    return false;
}

void SEnemyTrapStunner::ReleaseStun()
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return;
    const auto stun = MakeReference<ServerEnemyTrapStunnerBullet>();
    stun->lifetime = Game::TruncateToInt32(bullets[0].existingTime);
    stun->effectRadius = bullets[0].radius;
    stun->targetSide = Game::ServerBullet::kEnemiesSide;
    world->PutAt(*stun, x, y, z);
    // Takes the world's answer: if the stun was not added, fired stays false and a later look
    // tries again.
    fired = world->AddObject(stun.get(), fieldNumber);
}

void SEnemyPlayerStunnerBulletStanAffecter::Apply(Game::SCharactor& owner)
{
    owner.currentSpeed *= 0.0f;
}

void SEnemyPlayerStunnerBulletSub1::Update()
{
    // Set anew each tick, so a change made to the velocity from elsewhere does not last.
    velocityX = directionX * speed;
    velocityZ = directionZ * speed;
    // An ExistingTime of 120 gives a lifetime of 180, so the burst comes at age 119. The equality
    // holds on one tick only, which keeps the burst from repeating.
    if (age + 1 == lifetime - kAfterBurst) Burst();
    ServerBullet::Update();
}

void SEnemyPlayerStunnerBulletSub1::Burst()
{
    Game::DamageInfo hit;
    hit.attack = static_cast<int32_t>(attack);
    hit.kind = kKind;
    for (Game::SObject* object : Query(*this, Game::kQueryBit, Game::kHeroineSideBit, burstRadius)) {
        if (object == nullptr) continue;
        const Game::ObjectType type = object->GetObjectType();
        // The cast below is valid for these two types only, so anything else the query returns
        // must be skipped first.
        if (type != Game::kObjectHeroine && type != Game::kObjectEnemy) continue;
        auto& character = static_cast<Game::SCharactor&>(*object);
        character.Damage(true, attacker, fieldNumber, hit);
        // A character already stunned by a burst keeps its stun as it is.
        const auto stun = MakeReference<SEnemyPlayerStunnerBulletStanAffecter>();
        // The affecter is built with 0 frames, so its duration has to be set before it is handed
        // over.
        stun->SetRemainingFrames(stunFrames);
        character.AddAffecter(SEnemyPlayerStunnerBulletStanAffecter::kName, stun.get());
    }
}

SEnemyPlayerStunner::SEnemyPlayerStunner() : ServerEnemy("EnemyPlayerStunner", {.attackingSpeed = true, .sets = 1 << kSkill})
{
    flying = true;
}

void SEnemyPlayerStunner::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    const auto charge = MakeReference<SEnemyPlayerStunnerBulletSub1>();
    charge->lifetime = Game::TruncateToInt32(set.existingTime + static_cast<float>(SEnemyPlayerStunnerBulletSub1::kAfterBurst));
    // Cut to a whole number after scaling: 12.5 at a factor of 1.5 is 18.75 and deals 18.
    charge->attack = static_cast<float>(Game::TruncateToInt32(set.attack * attackFactor));
    charge->burstRadius = set.radius;
    charge->stunFrames = Game::TruncateToInt32(set.ex1);
    charge->speed = set.speed;
    charge->forwardOffset = set.distanceForwardOffset;
    charge->targetSide = ShotSide();
    charge->maxHits = kBurstHits;
    Launch(*charge, set);
}

}  // namespace KwM::Enemy

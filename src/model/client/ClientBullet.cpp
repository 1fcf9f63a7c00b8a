/*
 * Runs a locally simulated bullet: each Update moves it, queries the world for objects in its
 * circle or box, and hands damage to those it may hit. Struck objects are kept in hits_, which
 * both prevents a second hit and counts towards maximumHits. Reaching that limit or the lifetime
 * only sets finished; the removal comes in the following Update.
 */
#include "model/client/ClientBullet.h"

#include <algorithm>
#include <cmath>

#include "model/client/Charactor.h"
#include "model/client/Trap.h"
#include "model/client/World.h"
#include "model/common/CollisionGroups.h"

namespace KwM::Game {

void ClientBullet::Update()
{
    if (finished) {
        // A bullet that hit and finished in its first step never reaches Move again, so its
        // delayed notice is sent here before the removal.
        if (hitPending && onHit) onHit(*this);
        if (World* world = GetWorld()) world->RemoveObject(this, fieldNumber);
    } else {
        Move();
        FindHits();
        if (age >= lifetime) finished = true;
    }
    if (age == 0) RecordStart();
    ++age;
}

void ClientBullet::Move()
{
    // Sent before the position changes, so listeners still find the bullet where it hit.
    if (hitPending) {
        if (onHit) onHit(*this);
        hitPending = false;
    }
    x = x + velocityX;
    y += velocityY;
    z = z + velocityZ;
}

void ClientBullet::FindHits()
{
    World* world = GetWorld();
    if (world == nullptr || (circleRadius <= 0.0f && rectangleWidth <= 0.0f)) return;
    const int32_t mask = alsoHitsTraps ? kCharacterAndBarricadeMask : kCharacterBit;
    // The world's results are overwritten by the next query, which a hit may cause.
    std::vector<Object*> found;
    if (circleRadius > 0.0f) {
        found = world->QueryObjects(kQueryBit, mask, x, z, circleRadius);
    } else {
        // The box angle is in degrees and measured from the z axis: direction (0, 1) gives 90 - 90
        // = 0, and (1, 0) gives -90.
        const float angle = std::atan2(directionZ, directionX) * 180.0f / 3.1415927f - 90.0f;
        found = world->QueryBox(kQueryBit, mask, x + directionX * forwardOffset, z + directionZ * forwardOffset,
                                rectangleWidth, rectangleLength, angle);
    }
    for (Object* object : found) {
        if (object == nullptr || !IsTarget(*object)) continue;
        if (static_cast<int32_t>(hits_.size()) >= maximumHits) break;
        Hit(static_cast<HPObject&>(*object));
    }
    // With finishAtMaximum off, a full bullet flies on until its lifetime ends but hits nothing
    // more.
    if (static_cast<int32_t>(hits_.size()) >= maximumHits && finishAtMaximum) finished = true;
}

bool ClientBullet::IsTarget(const Object& object) const
{
    const ObjectType type = object.GetObjectType();
    // Traps are accepted whatever targetSide says; the query mask lets them in only when
    // alsoHitsTraps is set.
    if (type == kObjectTrap) return static_cast<const HPObject&>(object).hp > 0.0f && !AlreadyHit(object);
    if (type != kObjectHeroine && type != kObjectEnemy) return false;
    const auto& character = static_cast<const Charactor&>(object);
    if (character.hp <= 0.0f || AlreadyHit(object)) return false;
    return character.IsHostile() == (targetSide == kHitsHostile);
}

void ClientBullet::Hit(HPObject& target)
{
    ClientDamageInfo damage;
    damage.attack = static_cast<int32_t>(attack);
    damage.kind = GetBulletKind();
    damage.knockBackX = knockBackX;
    damage.knockBackZ = knockBackZ;
    // Traps get the extra push but no bonuses or hit direction, and OnHitCharacter is not called
    // for them.
    if (target.GetObjectType() == kObjectTrap) {
        damage.knockBackX += trapPushX;
        damage.knockBackZ += trapPushZ;
        target.OnLocalHit(ownerPlayerNumber, damage);
    } else {
        // Enemies' shots carry no bonuses.
        if (targetSide == kHitsHostile) damage.bonuses = bonuses;
        damage.directionX = directionX;
        damage.directionZ = directionZ;
        auto& character = static_cast<Charactor&>(target);
        character.OnLocalHit(ownerPlayerNumber, damage);
        OnHitCharacter(character);
    }
    // A hit at the first step is shown at the next, once the bullet's view exists.
    if (age == 0) {
        hitPending = true;
    } else if (onHit) {
        onHit(*this);
    }
    hits_.push_back(ReferencePtr<Object>::Share(&target));
}

bool ClientBullet::AlreadyHit(const Object& object) const
{
    return std::any_of(hits_.begin(), hits_.end(), [&](const ReferencePtr<Object>& hit) { return hit.get() == &object; });
}

}  // namespace KwM::Game

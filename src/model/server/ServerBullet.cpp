#include "model/server/ServerBullet.h"

#include <cmath>
#include <vector>

#include "model/command/CommandWire.h"
#include "model/common/Angles.h"
#include "model/common/CollisionGroups.h"
#include "model/common/DamageInfo.h"
#include "model/server/BulletParameter.h"
#include "model/server/SEnemy.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"

namespace KwM::Game {

void ServerBullet::Update()
{
    x = x + velocityX;
    y += velocityY;
    z = z + velocityZ;
    SWorld* world = GetWorld();
    if (world == nullptr) {
        SObject::Update();
        return;
    }
    // Held so that the removal below cannot free the bullet inside its own update.
    const ReferencePtr<SObject> keep = ReferencePtr<SObject>::Share(this);
    const bool lost = IsLost();
    if (!lost && (radius > 0.0f || width > 0.0f)) HitTargets();
    const bool spent = finishAtMaxHits && static_cast<int64_t>(hits.size()) >= maxHits;
    if (lost || spent || age >= lifetime) world->RemoveObject(this, fieldNumber);
    SObject::Update();
}

bool ServerBullet::IsLost() const
{
    if (!Wire::CoordTravels(x) || !Wire::CoordTravels(z)) return true;
    // A bullet flying far outside the field would only fly on unseen. One that stands still keeps
    // its place to the end of its life: a blast cast just past the field's edge still reaches the
    // enemies near it.
    const bool moves = velocityX != 0.0f || velocityZ != 0.0f;
    return moves && !IsInsideField();
}

bool ServerBullet::IsInsideField() const
{
    const Common::Stage* stage = GetWorld()->GetStage();
    if (stage == nullptr) return true;
    const float right = stage->gridWidth * SWorld::kTileSize + kFieldMargin;
    const float bottom = stage->gridHeight * SWorld::kTileSize + kFieldMargin;
    // Written so that a NaN position counts as outside.
    return x >= -kFieldMargin && x <= right && z >= -kFieldMargin && z <= bottom;
}

void ServerBullet::HitTargets()
{
    SWorld& world = *GetWorld();
    const int32_t mask = hitsTraps ? kCharacterAndBarricadeMask : kCharacterBit;
    const std::vector<SObject*>* found = nullptr;
    if (radius > 0.0f) {
        found = &world.QueryObjects(kQueryBit, mask, x, z, radius);
    } else {
        const float angle = std::atan2(directionZ, directionX) * kRadiansToDegrees;
        found = &world.QueryArea(kQueryBit, mask, x + directionX * forwardOffset, z + directionZ * forwardOffset, width,
                                 length, angle);
    }
    // Copied and held: the hit hooks may query the world again or remove what was hit.
    std::vector<ReferencePtr<SObject>> targets;
    for (SObject* object : *found) {
        if (object != nullptr) targets.push_back(ReferencePtr<SObject>::Share(object));
    }
    for (const ReferencePtr<SObject>& object : targets) {
        if (static_cast<int64_t>(hits.size()) >= maxHits) break;
        if (hits.contains(object->objectId)) continue;
        HitOne(*object);
    }
}

void ServerBullet::HitOne(SObject& object)
{
    DamageInfo info;
    info.attack = TruncateToInt32(attack);
    info.kind = GetBulletKind();
    switch (object.GetObjectType()) {
    case kObjectHeroine:
    case kObjectEnemy: {
        auto& character = static_cast<SCharactor&>(object);
        if (character.hp <= 0.0f) return;
        const bool isEnemy = object.GetObjectType() == kObjectEnemy;
        const bool onTargetSide = isEnemy ? static_cast<uint8_t>(static_cast<SEnemy&>(object).hostile) != targetSide
                                          : targetSide == kEnemiesSide;
        if (!onTargetSide) return;
        character.Damage(true, attacker, fieldNumber, info);
        OnHit(character);
        break;
    }
    case kObjectTrap: {
        auto& trap = static_cast<STrap&>(object);
        if (trap.hp <= 0.0f) return;
        trap.Damage(true, attacker, fieldNumber, info);
        break;
    }
    default:
        return;
    }
    hits.insert(object.objectId);
}

}  // namespace KwM::Game

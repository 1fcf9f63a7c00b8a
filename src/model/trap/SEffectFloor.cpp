/*
 * Gives the effect floors their target search, chance draw and damage call. Walkers refills one
 * member list at each call, so a loop over its result must not call it again.
 */
#include "model/trap/SEffectFloor.h"

#include "model/server/BulletParameter.h"
#include "model/server/SWorld.h"

namespace KwM::Trap {

SEffectFloor::SEffectFloor(std::string_view prefix)
{
    cost = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_Cost"));
}

const std::vector<Game::SEnemy*>& SEffectFloor::Walkers(bool withTrapUnits)
{
    walkers_.clear();
    for (Game::SObject* object : QueryAround(0.0f, 0.0f, kArea)) {
        if (object == nullptr || object->GetObjectType() != Game::kObjectEnemy) continue;
        auto* enemy = static_cast<Game::SEnemy*>(object);
        // Flyers are dropped whatever the argument; trap units only when the caller leaves them
        // out.
        if (enemy->flying || (enemy->ignoredByTraps && !withTrapUnits)) continue;
        walkers_.push_back(enemy);
    }
    return walkers_;
}

bool SEffectFloor::Draw(float chance)
{
    // The comparison is strict, so a chance of 0 fails on any draw of 0 or more.
    return chance > GetWorld()->Random();
}

void SEffectFloor::Hit(Game::SCharactor& target, int32_t attack, uint8_t kind, float lift)
{
    Game::DamageInfo info;
    info.attack = attack;
    info.kind = kind;
    info.directionY = lift;
    target.Damage(true, ownerPlayerNumber, fieldNumber, info);
}

}  // namespace KwM::Trap

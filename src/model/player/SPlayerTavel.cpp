/*
 * Makes three fields that hamper enemies: one stuns and hurts on touch, one drags what it has
 * caught towards its centre, and one hurts and stuns only during its opening ticks. The two
 * stunning fields share a helper that ties the stun to the field's remaining time, so an early
 * touch holds longer than a late one. All three last longer with the skill level.
 */
#include "model/player/SPlayerTavel.h"

#include <cmath>

#include "model/player/LevelScale.h"
#include "model/player/SPlayerTavelBulletStanAffecter.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

constexpr int32_t kTavelMaxHits = 30;

// A stun from a field lasts as long as the field has left, times the target's stun efficacy.
void StunUntilTheEnd(Game::SCharactor& target, const char* name, const Game::ServerBullet& field)
{
    // A field of 300 ticks touched at age 100 has 200 left; a stun efficacy of 0.5 makes that 100
    // frames, and 0 makes it none.
    const int32_t frames = Game::TruncateToInt32(static_cast<float>(field.lifetime - field.age) * target.stunEfficacy);
    OfferAffecter<SPlayerTavelBulletStanAffecter>(target, name, frames);
}

}  // namespace

SPlayerTavelBulletSub1::SPlayerTavelBulletSub1(const Game::BulletParameter& set, int32_t level)
{
    lifetime = ScaleSkillValue(set.existingTime, level);
    attack = static_cast<float>(ScaleSkillValue(set.attack, level));
    width = set.width;
    length = set.height;
    maxHits = kTavelMaxHits;
}

void SPlayerTavelBulletSub1::OnHit(Game::SCharactor& character)
{
    StunUntilTheEnd(character, kStunName, *this);
}

SPlayerTavelBulletSub2::SPlayerTavelBulletSub2(const Game::BulletParameter& set, int32_t level)
{
    lifetime = ScaleSkillValue(set.existingTime, level);
    radius = set.radius;
    maxHits = kTavelMaxHits;
}

void SPlayerTavelBulletSub2::OnHit(Game::SCharactor& character)
{
    if (character.GetObjectType() != Game::kObjectEnemy) return;
    if (!static_cast<Game::SEnemy&>(character).canBeKnockedBack) return;
    // The shared reference keeps the object valid after it leaves the world. Entries are not
    // removed here, so an enemy once caught is pulled even from outside the circle.
    held_.push_back(ReferencePtr<Game::SCharactor>::Share(&character));
}

void SPlayerTavelBulletSub2::Update()
{
    for (const ReferencePtr<Game::SCharactor>& character : held_) {
        const RTS::RTSObject* body = character->GetBody();
        // A caught enemy that has since lost its body or left the world is passed over.
        if (body == nullptr || character->GetWorld() == nullptr) continue;
        const float dx = x - body->GetX();
        // The body's Y is the ground axis that bullets call z.
        const float dz = z - body->GetY();
        const float distance = std::hypot(dx, dz);
        // Within one step of the centre the enemy is left where it is, which avoids overshooting
        // and a division by zero. For dx 30 and dz 40 the distance is 50, and the shove is 0.6 and
        // 0.8 of kPullStep.
        if (distance >= kPullStep) {
            character->GetWorld()->Shove(*character, dx / distance * kPullStep, dz / distance * kPullStep);
        }
    }
    ServerBullet::Update();
}

SPlayerTavelBulletSpell::SPlayerTavelBulletSpell(const Game::BulletParameter& set, int32_t level)
    : baseAttack_(Game::TruncateToInt32(set.attack)), level_(level)
{
    lifetime = ScaleSkillValue(set.existingTime, level);
    radius = set.radius;
    maxHits = kTavelMaxHits;
}

void SPlayerTavelBulletSpell::OnHit(Game::SCharactor& character)
{
    // Enemies touched later are neither hurt nor stunned, though the field stands until its
    // lifetime ends.
    if (age >= kBurstTicks) return;
    Game::DamageInfo hit;
    hit.attack = ScaleSkillValue(static_cast<float>(baseAttack_), level_);
    hit.kind = kKind;
    character.Damage(true, attacker, fieldNumber, hit);
    StunUntilTheEnd(character, kStunName, *this);
}

ReferencePtr<Game::ServerBullet> SPlayerTavel::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    switch (type) {
    case kSkillSub1: return MakeReference<SPlayerTavelBulletSub1>(set, level);
    case kSkillSub2: return MakeReference<SPlayerTavelBulletSub2>(set, level);
    case kSkillSpell: return MakeReference<SPlayerTavelBulletSpell>(set, level);
    default: return nullptr;
    }
}

}  // namespace KwM::Player

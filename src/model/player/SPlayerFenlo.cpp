/*
 * Builds Fenlo's gusts and whirlwind and applies what they do to the characters they hit. A gust
 * acts at once, writing its push into the enemy in OnHit. The whirlwind only collects characters
 * in OnHit; its Update then turns each of them a little further on every tick until the bullet
 * leaves the world.
 */
#include "model/player/SPlayerFenlo.h"

#include <cmath>

#include "model/common/Angles.h"
#include "model/player/LevelScale.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Player {

SPlayerFenloGust::SPlayerFenloGust(const Game::BulletParameter& set, int32_t level) : push_(set.ex1 * SkillScale(level))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack;
    width = set.width;
    length = set.height;
    maxHits = kHits;
}

void SPlayerFenloGust::OnHit(Game::SCharactor& character)
{
    if (character.GetObjectType() != Game::kObjectEnemy) return;
    auto& enemy = static_cast<Game::SEnemy&>(character);
    // Assigned, not added: a push of 10 along (0.6, 0.8) gives (6, 8).
    enemy.knockBackX = directionX * push_;
    enemy.knockBackZ = directionZ * push_;
}

SPlayerFenloBulletSub2::SPlayerFenloBulletSub2(const Game::BulletParameter& set, int32_t level)
    : cosine_(std::cos(set.ex1 * Game::kDegreesToRadians)), sine_(std::sin(set.ex1 * Game::kDegreesToRadians))
{
    lifetime = ScaleSkillValue(set.existingTime, level);
    radius = set.radius;
    maxHits = kHits;
}

void SPlayerFenloBulletSub2::OnHit(Game::SCharactor& character)
{
    if (character.GetObjectType() == Game::kObjectEnemy && !static_cast<Game::SEnemy&>(character).canBeKnockedBack)
        return;
    // The shared reference keeps the character alive for Spin even after it has left the world.
    held_.push_back(ReferencePtr<Game::SCharactor>::Share(&character));
}

void SPlayerFenloBulletSub2::Update()
{
    // Those that died stay caught; those without a body in the world are passed over.
    for (const ReferencePtr<Game::SCharactor>& character : held_) {
        if (character->GetBody() != nullptr && character->GetWorld() != nullptr) Spin(*character);
    }
    ServerBullet::Update();
}

void SPlayerFenloBulletSub2::Spin(Game::SCharactor& character) const
{
    // The body lies on a plane, so its Y is the world's z.
    const RTS::RTSObject& body = *character.GetBody();
    const float dx = body.GetX() - x;
    const float dz = body.GetY() - z;
    if (dx * dx + dz * dz < 1.0f) return;
    // A quarter turn takes the offset (10, 0) to (0, 10); Shove is then given the step (-10, 10),
    // not the destination.
    const float turnedX = dx * cosine_ - dz * sine_;
    const float turnedZ = dx * sine_ + dz * cosine_;
    character.GetWorld()->Shove(character, turnedX - dx, turnedZ - dz);
}

ReferencePtr<Game::ServerBullet> SPlayerFenlo::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    return MakeSkillBullet<SPlayerFenloBulletSub1, SPlayerFenloBulletSub2, SPlayerFenloBulletSpell>(type, set, level);
}

}  // namespace KwM::Player

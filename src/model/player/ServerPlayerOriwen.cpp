#include "model/player/ServerPlayerOriwen.h"

#include <algorithm>

#include "model/player/LevelScale.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

constexpr int32_t kOriwenMaxHits = 30;

void TakeSkillValues(Game::ServerBullet& bullet, const Game::BulletParameter& set, int32_t level)
{
    bullet.lifetime = ScaleSkillValue(set.existingTime, level);
    bullet.attack = set.attack;
    bullet.width = set.width;
    bullet.length = set.height;
    bullet.maxHits = kOriwenMaxHits;
}

}  // namespace

ServerOriwenBulletSub1::ServerOriwenBulletSub1(const Game::BulletParameter& set, int32_t level)
{
    TakeSkillValues(*this, set, level);
}

void ServerOriwenBulletSub1::OnHit(Game::SCharactor& character)
{
    const int32_t frames = Game::TruncateToInt32(static_cast<float>(lifetime - age) * character.stunEfficacy);
    Game::DamageInfo hit;
    hit.attack = Game::TruncateToInt32(attack);
    hit.kind = kKind;
    character.Damage(true, attacker, fieldNumber, hit);
    OfferAffecter<ServerOriwenStanAffecter>(character, kStunName, frames);
}

ServerOriwenBulletSub2::ServerOriwenBulletSub2(const Game::BulletParameter& set, int32_t level)
{
    TakeSkillValues(*this, set, level);
    // An interval below one tick from data re-hits on every tick instead of dividing by zero.
    interval = std::max(Game::TruncateToInt32(set.ex1), 1);
}

ServerOriwenBulletSpell::ServerOriwenBulletSpell(const Game::BulletParameter& set, int32_t level) : push_(set.ex1)
{
    TakeSkillValues(*this, set, level);
}

void ServerOriwenBulletSpell::Update()
{
    // The enemy hit last keeps its record until here; every tick starts with a clean one.
    ClearHits();
    ServerBullet::Update();
}

void ServerOriwenBulletSpell::OnHit(Game::SCharactor& character)
{
    if (character.GetObjectType() == Game::kObjectEnemy) {
        GetWorld()->Shove(character, directionX * push_, directionZ * push_);
    }
    // Forgetting each hit at once keeps the storm from ever running out of hits.
    ClearHits();
}

}  // namespace KwM::Player

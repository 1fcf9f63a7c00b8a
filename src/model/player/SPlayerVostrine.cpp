#include "model/player/SPlayerVostrine.h"

#include <algorithm>

#include "model/player/LevelScale.h"
#include "model/player/VostrineGuard.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

// The hold lasts as long as the bullet has left.
void Hold(Game::SCharactor& target, const char* name, const Game::ServerBullet& bullet)
{
    OfferAffecter<SPlayerVostrineBulletStunAffecter>(target, name, bullet.lifetime - bullet.age);
}

Game::DamageInfo Hit(int32_t amount, uint8_t kind)
{
    Game::DamageInfo hit;
    hit.attack = amount;
    hit.kind = kind;
    return hit;
}

}  // namespace

void SPlayerVostrineBulletStunAffecter::Apply(Game::SCharactor& owner)
{
    if (owner.GetObjectType() == Game::kObjectEnemy) owner.currentSpeed = 0.0f;
}

SPlayerVostrineBulletSub1::SPlayerVostrineBulletSub1(const Game::BulletParameter& set, int32_t level,
                                                     Game::SPlayer& heroine)
    // Never a division by zero, whatever the data: a latch shorter than a tick ends before it drains.
    : drainPerTick_(set.attack * SkillScale(level) / std::max(set.existingTime, 1.0f)),
      heroine_(ReferencePtr<Game::SPlayer>::Share(&heroine))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    width = set.width;
    length = set.height;
    finishAtMaxHits = false;
}

void SPlayerVostrineBulletSub1::OnHit(Game::SCharactor& character)
{
    latched_ = ReferencePtr<Game::SCharactor>::Share(&character);
    Hold(character, kHoldName, *this);
}

void SPlayerVostrineBulletSub1::Update()
{
    if (latched_) {
        // A defeat scores by how many kinds of hurt the enemy took: the latch's touch counts as its
        // own bullet kind and the drain as a second one, so a kill by the latch alone weighs two.
        // The drain shares its kind with Tavel's Sub1, so the two together count once.
        latched_->Damage(true, attacker, fieldNumber, Hit(Game::TruncateToInt32(drainPerTick_), kDrainKind));
        // A heroine who has fallen is not brought back by the drain.
        if (heroine_ && heroine_->hp > 0.0f) heroine_->hp += drainPerTick_ * kHealShare;
        if (latched_->hp <= 0.0f) latched_ = nullptr;
    }
    ServerBullet::Update();
}

void SPlayerVostrineBulletSub1::OnDetached(Game::SWorld&)
{
    latched_ = nullptr;
    heroine_ = nullptr;
}

SPlayerVostrineBulletSpell::SPlayerVostrineBulletSpell(const Game::BulletParameter& set, int32_t level)
    : damage_(Game::TruncateToInt32(set.attack * SkillScale(level)))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    radius = set.radius;
    maxHits = kHits;
}

void SPlayerVostrineBulletSpell::OnHit(Game::SCharactor& character)
{
    held_.push_back(ReferencePtr<Game::SCharactor>::Share(&character));
    Hold(character, kHoldName, *this);
}

void SPlayerVostrineBulletSpell::Update()
{
    // Those that died stay held; a hit on them does nothing.
    if (age % kPeriod == 0) {
        for (const ReferencePtr<Game::SCharactor>& character : held_) {
            character->Damage(true, attacker, fieldNumber, Hit(damage_, kKind));
        }
    }
    ServerBullet::Update();
}

void SPlayerVostrine::Update()
{
    ServerHeroine::Update();
    Game::SWorld* world = GetWorld();
    if (world != nullptr && VostrineGuard::EnemyNear(*world, x, z)) damageTakenFactor *= VostrineGuard::kFactor;
}

ReferencePtr<Game::ServerBullet> SPlayerVostrine::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    switch (type) {
    case kSkillSub1: return MakeReference<SPlayerVostrineBulletSub1>(set, level, *this);
    case kSkillSpell: return MakeReference<SPlayerVostrineBulletSpell>(set, level);
    default: return nullptr;
    }
}

}  // namespace KwM::Player

/*
 * Drains MP from kills through a delayed field and raises friendly fairies through two summoning
 * bullets. Both summoners go through Raise, which makes room under the cap, strengthens the fairy
 * and places it. Two levels travel separately: the skill level scales the fairy's HP, while the
 * heroine's keptUpgrade goes to its constructor.
 */
#include "model/player/SPlayerTamsel.h"

#include <algorithm>
#include <cmath>

#include "model/enemy/SEnemyZombieFairy.h"
#include "model/player/LevelScale.h"
#include "model/player/SummonCap.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

constexpr int32_t kMaximumHits = 100;
constexpr int32_t kSpellMaximumHits = 300;
constexpr uint8_t kZombieFairy = 46;
// A full turn as the fairies' ring measures it.
constexpr float kTurn = 6.28f;
// The ring's angle comes from age over this many ticks, so 20 ticks are a sixth of a turn.
constexpr float kRingTicks = 120.0f;

}  // namespace

SPlayerTamselBulletSub1::SPlayerTamselBulletSub1(const Game::BulletParameter& set, int32_t level)
    : fieldRadius_(set.radius), delay_(Game::TruncateToInt32(set.ex2)), mpPerKill_(set.ex1 * SkillScale(level))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack;
    maxHits = kMaximumHits;
}

void SPlayerTamselBulletSub1::Update()
{
    // Until then the real radius waits in fieldRadius_. It is set before the base update so that
    // the tick on which the delay ends already uses it.
    if (age >= delay_) radius = fieldRadius_;
    ServerBullet::Update();
}

void SPlayerTamselBulletSub1::OnHit(Game::SCharactor& character)
{
    // Only a hit that leaves the target without HP pays MP.
    if (character.hp > 0.0f || GetWorld() == nullptr) return;
    if (Game::SPlayer* tamsel = GetWorld()->FindObjectByOwner(attacker, fieldNumber)) {
        tamsel->mp = std::min(tamsel->mp + mpPerKill_, tamsel->maxMp);
    }
}

void SPlayerTamselRaiser::Raise(float pointX, float pointZ)
{
    Game::SWorld& world = *GetWorld();
    // Needs a world, which both callers test for. Room is made before the new fairy is added, so
    // it can't be counted against itself.
    MakeRoomForSummon(world, kZombieFairy, SPlayerTamsel::kKind, kFairiesPerTamsel);
    const ReferencePtr<Game::SEnemy> fairy = MakeReference<Enemy::SEnemyZombieFairy>(summonLevel_);
    fairy->hostile = false;
    fairy->homeSide = false;
    // Both values grow by the same factor, so the ratio of HP to maximum is kept: 200 of 200 at
    // level 5 becomes 400 of 400.
    fairy->hp *= SkillScale(level_);
    fairy->maxHp *= SkillScale(level_);
    world.SpawnEnemyNear(fairy.get(), pointX, pointZ, -1, kScatter);
}

SPlayerTamselBulletSub2::SPlayerTamselBulletSub2(const Game::BulletParameter& set, int32_t level, int32_t summonLevel)
    : SPlayerTamselRaiser(level, summonLevel)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    maxHits = kMaximumHits;
}

void SPlayerTamselBulletSub2::Update()
{
    // Age is still 0 ahead of the first base update, so this happens once.
    if (age == 0 && GetWorld() != nullptr) Raise(x, z);
    ServerBullet::Update();
}

SPlayerTamselBulletSpell::SPlayerTamselBulletSpell(const Game::BulletParameter& set, int32_t level, int32_t summonLevel)
    : SPlayerTamselRaiser(level, summonLevel)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack;
    width = set.width;
    maxHits = kSpellMaximumHits;
}

void SPlayerTamselBulletSpell::Update()
{
    // Holds at ages 0, 20, 40 and 60; a shorter lifetime raises fewer. At age 20 the angle is
    // about 1.05, which puts the fairy near (x + 16, z + 27.7).
    if (age % kRaiseInterval == 0 && age < kRaiseInterval * kFairies && GetWorld() != nullptr) {
        const float angle = static_cast<float>(age) / kRingTicks * kTurn;
        Raise(x + kRingRadius * std::cos(angle), z + kRingRadius * std::sin(angle));
    }
    ServerBullet::Update();
}

ReferencePtr<Game::ServerBullet> SPlayerTamsel::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    switch (type) {
    case kSkillSub1: return MakeReference<SPlayerTamselBulletSub1>(set, level);
    case kSkillSub2: return MakeReference<SPlayerTamselBulletSub2>(set, level, keptUpgrade);
    case kSkillSpell: return MakeReference<SPlayerTamselBulletSpell>(set, level, keptUpgrade);
    default: return nullptr;
    }
}

}  // namespace KwM::Player

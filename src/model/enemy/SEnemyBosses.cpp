/*
 * Gives the bosses their server-side skills. Most UseSkill methods follow one path: ignore types
 * other than kSkill, make a bullet, fill its life, attack, side and shape from bullets[kSkill],
 * then Launch it, so every field is set before it flies. Tamsel spawns fairies instead, and
 * Ashvel, Turnell and Dunwick add a revival, a reversal or a buff to the shot. Ashvel and Quenby
 * also act before the base update, so that it works with what they have just set.
 */
#include "model/enemy/SEnemyBosses.h"

#include <cmath>

#include "model/enemy/BossRules.h"
#include "model/enemy/SEnemyFairies.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {
namespace {

constexpr int32_t kLingeringHits = 300;
constexpr int32_t kBlastHits = 30;

// Skill damage grows by a fifth per level.
float LevelScaled(float attack, int32_t level)
{
    // Level 0 leaves the value as it is; an attack of 100 at level 3 becomes 160.
    return attack * (1.0f + 0.2f * static_cast<float>(level));
}

void SetLifeAndAttack(Game::ServerBullet& bullet, const Game::BulletParameter& set, float attack, uint8_t side)
{
    bullet.lifetime = Game::TruncateToInt32(set.existingTime);
    bullet.attack = attack;
    bullet.targetSide = side;
}

void SetBox(Game::ServerBullet& bullet, const Game::BulletParameter& set, float forwardOffset)
{
    bullet.width = set.width;
    bullet.length = set.height;
    bullet.forwardOffset = forwardOffset;
}

}  // namespace

ServerBoss::ServerBoss(std::string_view prefix, uint8_t sets, Arrival arrival) : ServerEnemy(prefix, {.sets = sets})
{
    // Both flags come from one value, so a boss can't be a cut-in boss and a companion at once.
    cutinBoss = arrival == Arrival::kCutin;
    companionBoss = arrival == Arrival::kCompanion;
    canBeTurned = false;
    canBeKnockedBack = false;
}

void ServerBoss::ShootLingeringBox(Game::ServerBullet& box, uint8_t side)
{
    const Game::BulletParameter& set = bullets[kSkill];
    SetLifeAndAttack(box, set, LevelScaled(set.attack, level) * attackFactor, side);
    SetBox(box, set, set.distanceForwardOffset);
    box.maxHits = kLingeringHits;
    Launch(box, set);
}

void SEnemyGlimbry::SetLevel(int32_t value)
{
    // The level is only stored here; HP, speed and money are read from the parameters without
    // scaling.
    level = value;
    hp = Game::ReadParameter("EnemyGlimbry", u"_HP");
    baseSpeed = Game::ReadParameter("EnemyGlimbry", u"_Speed");
    money = Game::TruncateToInt32(Game::ReadParameter("EnemyGlimbry", u"_Money"));
}

void SEnemyBraskor::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    auto box = MakeReference<SEnemyBraskorBulletSub1>();
    box->SetRehitInterval(bullets[kSkill].ex1);
    ShootLingeringBox(*box, Game::ServerBullet::kEnemiesSide);
}

void SEnemyTamsel::UseSkill(int32_t type)
{
    Game::SWorld* world = GetWorld();
    if (type != kSkill || world == nullptr) return;
    for (int32_t i = 0; i < kSummons; ++i) {
        // Each step is an eighth of a turn. For i = 2 the angle is 1.57, which puts the point
        // kSummonDistance along +x from her.
        const float angle = static_cast<float>(i) * 0.125f * 6.28f;
        const float pointX = x + kSummonDistance * std::sin(angle);
        const float pointZ = z + kSummonDistance * std::cos(angle);
        const auto fairy = MakeReference<SEnemyFairy>();
        // The fairy gets her route before it is spawned.
        fairy->routeIndex = routeIndex;
        world->SpawnEnemyNear(fairy.get(), pointX, pointZ, -1, kSummonScatter);
    }
}

void SEnemyAshvel::Update()
{
    // The base counts the held cool-down down to 9 each tick, so the skill is never chosen above a
    // quarter of her HP or without a charge.
    const bool low = static_cast<double>(maxHp) * 0.25 > static_cast<double>(hp);
    // The comparison is strict: with a maxHp of 1000 the skill is still held at 250 and freed just
    // below it, provided a revival is left.
    coolDowns[kSkill] = low && revivals > 0 ? 0 : kHeldCoolDown;
    ServerBoss::Update();
}

void SEnemyAshvel::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto blast = MakeReference<SEnemyAshvelBulletSub1>();
    SetLifeAndAttack(*blast, set, LevelScaled(set.attack, level) * attackFactor, Game::ServerBullet::kEnemiesSide);
    blast->radius = set.radius;
    blast->maxHits = kBlastHits;
    --revivals;
    // Refilling her HP ends the low state, so the next Update holds the skill again; the spent
    // revival limits how often this can happen.
    hp = maxHp;
    Launch(*blast, set);
}

void SEnemyTurnellBulletSub1::OnHit(Game::SCharactor& character)
{
    // A target that is already reversed has its time restarted rather than getting a second effect
    // under the same name.
    if (Game::SCharactorAffecter* reversal = character.FindAffecter(SEnemyTurnellAffecter::kName)) {
        reversal->SetRemainingFrames(SEnemyTurnellAffecter::kFrames);
        return;
    }
    const auto reversal = MakeReference<SEnemyTurnellAffecter>();
    character.AddAffecter(SEnemyTurnellAffecter::kName, reversal.get());
}

void SEnemyTurnell::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto shot = MakeReference<SEnemyTurnellBulletSub1>();
    // Unlike Ashvel's blast, this attack doesn't grow with the level.
    SetLifeAndAttack(*shot, set, set.attack * attackFactor, Game::ServerBullet::kEnemiesSide);
    shot->radius = set.radius;
    shot->maxHits = kBlastHits;
    Launch(*shot, set);
}

void SEnemyDunwickAffecter::Apply(Game::SCharactor& owner)
{
    // Owners that aren't enemies are left unchanged. An enemy deals double damage, takes half and
    // moves at 0.8 of its speed, so 10 becomes 8.
    if (dynamic_cast<Game::SEnemy*>(&owner) == nullptr) return;
    owner.attackFactor *= 2.0f;
    owner.damageTakenFactor *= 0.5f;
    owner.currentSpeed *= 0.8f;
}

void SEnemyDunwick::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto wave = MakeReference<SEnemyDunwickBulletSub1>();
    SetLifeAndAttack(*wave, set, set.attack * attackFactor, Game::ServerBullet::kEnemiesSide);
    SetBox(*wave, set, 0.0f);
    wave->maxHits = kBlastHits;
    // The level raises the push here, not the damage: an ex1 of 10 at level 5 gives a strength of
    // 20.
    wave->strength = LevelScaled(set.ex1, level);
    Launch(*wave, set);
    // The wave is already launched, so the early return below skips only the making of a second
    // buff.
    if (Game::SCharactorAffecter* buff = FindAffecter(SEnemyDunwickAffecter::kName)) {
        buff->SetRemainingFrames(SEnemyDunwickAffecter::kFrames);
        return;
    }
    const auto buff = MakeReference<SEnemyDunwickAffecter>();
    AddAffecter(SEnemyDunwickAffecter::kName, buff.get());
}

SEnemyVelloran::SEnemyVelloran() : ServerBoss("EnemyVelloran", 1)
{
    huntsHeroines = true;
}

void SEnemyQuenby::CreateBody()
{
    // The role is settled before the base creates the body, so the body is made with it in place.
    TakeBossOrAllyRole(*this);
    ServerBoss::CreateBody();
}

void SEnemyQuenby::Update()
{
    WalkOutWhenIdle(*this);
    ServerBoss::Update();
}

void SEnemyQuenby::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    auto box = MakeReference<SEnemyQuenbyBulletSub1>();
    box->SetRehitInterval(bullets[kSkill].ex1);
    // The side is asked for at each use, where Braskor's box has a fixed one.
    ShootLingeringBox(*box, ShotSide());
}

}  // namespace KwM::Enemy

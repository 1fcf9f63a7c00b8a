/*
 * Client side of the fairy trio's shots and of two boss effects. In a mode, the trio's attack
 * command only rewinds a counter, and Update spends it on turned shots; in mode 0 the command
 * shoots at once. The effects stay until removed and work by changing the character passed to
 * Apply.
 */
#include "model/enemy/EnemyBosses.h"

#include "model/client/Enemy.h"
#include "model/client/Player.h"
#include "model/client/World.h"

namespace KwM::Enemy {
namespace {

constexpr float kTrioShotRadius = 8.0f;

}  // namespace

EnemyFairyTrio::EnemyFairyTrio(std::string_view prefix, float normalSpeedFactor, float burstSpeedFactor)
    : ClientEnemy(prefix, true), normalSpeedFactor_(normalSpeedFactor), burstSpeedFactor_(burstSpeedFactor)
{
}

void EnemyFairyTrio::Update()
{
    // The can-act flag is still the one the effects left last frame: a stun holds the burst.
    if (mode > 0 && mayAct) {
        // The length check is needed because the counter runs on past the burst: the last shot
        // leaves at 280, turned 630 degrees, which points the same way as 270.
        if (burstCounter % kBurstSpacing == 0 && burstCounter < kBurstLength) {
            const float turn = kBurstTurnDegrees * static_cast<float>(burstCounter / kBurstSpacing);
            ShootTrio(kAttackWithoutPath, turn, burstSpeedFactor_);
        }
        ++burstCounter;
    }
    ClientEnemy::Update();
}

void EnemyFairyTrio::FireBullet(int32_t type)
{
    if (mode != 0) {
        // The next Update that may act fires the first shot, unturned; a command during a burst
        // starts it over.
        burstCounter = 0;
        return;
    }
    if (IsShotType(type)) ShootTrio(type, 0.0f, normalSpeedFactor_);
}

void EnemyFairyTrio::ShootTrio(int32_t type, float turnDegrees, float speedFactor)
{
    const ShotRule rule{.radius = kTrioShotRadius, .speedFactor = speedFactor};
    // Shoot may return null, so the kind is set only on a shot that was made.
    if (auto* shot = Shoot<EnemyTrioBullet>(type, rule, turnDegrees)) {
        shot->kind = mode == 0 ? EnemyTrioBullet::kPlainKind : EnemyTrioBullet::kModeKind;
    }
}

float SpreadDraw(const Game::Enemy& enemy)
{
    Game::World* world = enemy.GetWorld();
    if (world == nullptr) return 0.0f;
    return static_cast<float>(world->random.Next()) / 32767.0f;
}

EnemyTurnellAffecter::EnemyTurnellAffecter()
{
    remainingFrames = kUntilRemoved;
    objectAffecterType = kObjectType;
}

void EnemyTurnellAffecter::Apply(Game::Charactor& character)
{
    if (auto* heroine = dynamic_cast<Game::Player*>(&character)) heroine->reversedControls = true;
}

EnemyDunwickAffecter::EnemyDunwickAffecter()
{
    remainingFrames = kUntilRemoved;
    objectAffecterType = kObjectType;
}

void EnemyDunwickAffecter::Apply(Game::Charactor& character)
{
    if (dynamic_cast<Game::Enemy*>(&character) == nullptr) return;
    // Multiplying keeps what other effects have already put in: a factor of 1.5 becomes 3.
    character.attackFactor *= 2.0f;
    character.damageTakenFactor *= 0.5f;
    character.large = true;
}

}  // namespace KwM::Enemy

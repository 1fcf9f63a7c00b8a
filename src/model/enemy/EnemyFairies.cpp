#include "model/enemy/EnemyFairies.h"

#include <span>

namespace KwM::Enemy {
namespace {

constexpr float kFairyShotRadius = 8.0f;
// The turns of a shot's fans, in degrees: straight, and in stage mode 1 the archer's and the flier's.
constexpr float kStraight[] = {0.0f};
constexpr float kArrowFan[] = {-20.0f, 0.0f, 20.0f};
constexpr float kFlyingFan[] = {-40.0f, -20.0f, 0.0f, 20.0f, 40.0f};

std::span<const float> FanOf(int32_t mode, std::span<const float> modeFan)
{
    return mode == 1 ? modeFan : kStraight;
}

}  // namespace

void EnemyFairy::FireBullet(int32_t type)
{
    if (IsShotType(type)) Shoot<EnemyFairyBullet>(type, {.vanishes = false, .startsAhead = true});
}

void EnemyArcherFairy::Update()
{
    if (VolleyShotDue()) {
        const ShotRule arrow{.truncatedAttack = true, .radius = kFairyShotRadius};
        ShootFan<EnemyArcherFairyBullet>(volleyType, arrow, FanOf(mode, kArrowFan));
    }
    ClientEnemy::Update();
}

EnemyFlyingFairy::EnemyFlyingFairy() : ClientEnemy("EnemyFlyingFairy", true)
{
    flying = true;
    weaknessMask = kFlierWeakness;
}

void EnemyFlyingFairy::FireBullet(int32_t type)
{
    // Nothing blocks a flier's way, so it has no attacks on traps.
    if (type != 0) return;
    const ShotRule shot{.truncatedAttack = true, .radius = kFairyShotRadius, .vanishes = false};
    ShootFan<EnemyFlyingFairyBullet>(type, shot, FanOf(mode, kFlyingFan));
}

}  // namespace KwM::Enemy

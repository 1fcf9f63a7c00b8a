/*
 * Ties one target to one entrance of the stage. Creating the body searches the entrances, stores
 * the index of the one it takes and moves there; death uses the same index to clear that
 * entrance's flag in the world. The index starts at 0, so it says nothing until the body has been
 * created.
 */
#include "model/enemy/SEnemyMagicCircle.h"

#include <cmath>

#include "model/enemy/BossRules.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {
namespace {

constexpr float kCircleBodyRadius = 16.0f;
// Start value of the search: any real distance is smaller, so the first entrance is always taken.
constexpr float kFarAway = 1.7014117e38f;

}  // namespace

SEnemyMagicCircle::SEnemyMagicCircle()
{
    hp = maxHp = Game::ReadParameter("EnemyMagicCircle", u"_HP");
    placementRadius = kCircleBodyRadius;
    // Nor does it count among the enemies a wave waits for.
    dropsItems = false;
    countsForWave = false;
    canBeTurned = false;
    canBeKnockedBack = false;
}

void SEnemyMagicCircle::CreateBody()
{
    Game::SEnemy::CreateBody();
    const Game::SWorld& world = *GetWorld();
    float bestDistance = kFarAway;
    float centreX = 0.0f;
    float centreZ = 0.0f;
    for (size_t index = 0; index < world.GetEntranceCount(); ++index) {
        const Game::Common::StageRect entrance = world.GetEntrance(static_cast<int32_t>(index));
        // The rectangle is stored by its corner, and its y runs along the world's z. An entrance
        // at x 96 with width 64 has its centre at 128.
        const float candidateX = entrance.x + entrance.width * 0.5f;
        const float candidateZ = entrance.y + entrance.height * 0.5f;
        const float distance = std::hypot(x - candidateX, z - candidateZ);
        // Only a strictly nearer entrance replaces the choice: distances of 50, 50 and 40 pick
        // index 0, keep it, then pick 2.
        if (distance >= bestDistance) continue;
        bestDistance = distance;
        claimedEntrance = static_cast<int32_t>(index);
        centreX = candidateX;
        centreZ = candidateZ;
    }
    // Beside whatever stands on the entrance already, by the warp's rule.
    Warp(centreX, centreZ);
}

void SEnemyMagicCircle::Damage(bool report, int32_t attackerPlayer, int32_t attackerField, const Game::DamageInfo& info)
{
    Game::SEnemy::Damage(report, attackerPlayer, attackerField,
                         OneForKinds(info, {kDecoyBlastKind, kMineBlastKind, kCannonShellKind}));
}

void SEnemyMagicCircle::OnDeath()
{
    // A stage without entrances has no flag for it to clear.
    if (Game::SWorld* world = GetWorld(); world != nullptr && static_cast<size_t>(claimedEntrance) < world->entranceOpen.size()) {
        world->entranceOpen[static_cast<size_t>(claimedEntrance)] = false;
    }
    Game::SEnemy::OnDeath();
}

}  // namespace KwM::Enemy

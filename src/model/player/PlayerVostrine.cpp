/*
 * Gives a heroine two blows, a normal one and a sweep, and a guard that scales the damage she
 * takes near enemies. CreateBullet picks the blow by attack type and, for type 0, also pushes her
 * along her facing.
 */
#include "model/player/PlayerVostrine.h"

#include "model/client/World.h"
#include "model/player/LevelScale.h"
#include "model/player/VostrineGuard.h"

namespace KwM::Player {

PlayerVostrineBullet::PlayerVostrineBullet(const Game::BulletParameter& set, int32_t level) : NormalBullet(set, level)
{
    finishAtMaximum = false;
}

void PlayerVostrineBullet::Update()
{
    // Set before the base step so that a hit in it finds the push ready: direction (0.6, 0.8)
    // gives (1.8, 2.4).
    knockBackX = directionX * kKnockBack;
    knockBackZ = directionZ * kKnockBack;
    NormalBullet::Update();
}

PlayerVostrineBulletSub2::PlayerVostrineBulletSub2(const Game::BulletParameter& set, int32_t level)
{
    attack = set.attack * SkillScale(level);
    lifetime = Game::TruncateToInt32(set.existingTime);
    speed = set.speed;
    rectangleWidth = set.width;
    rectangleLength = set.height;
    maximumHits = kHits;
}

PlayerVostrine::PlayerVostrine() : ClientHeroine("PlayerVostrine")
{
    MarkRectangle(1);
    const Game::BulletParameter& sweep = Set(kSweep);
    // Width stays unscaled; a distance of 10 and a height of 5 become 80 and 40.
    aimGuides[2] = {.shape = Game::AimGuide::kRectangle,
                    .forwardDistance = kSweepGuideScale * sweep.distanceForward,
                    .width = sweep.width,
                    .length = kSweepGuideScale * sweep.height};
    MarkCircle(3);
}

void PlayerVostrine::Update()
{
    ClientHeroine::Update();
    Game::World* world = GetWorld();
    // Multiplies the factor that the base step leaves, so it has to come after it.
    if (world != nullptr && VostrineGuard::EnemyNear(*world, x, z)) damageTakenFactor *= VostrineGuard::kFactor;
}

Game::ClientBullet* PlayerVostrine::CreateBullet(int32_t type, int32_t level)
{
    switch (type) {
    case 0:
        knockBackX = facingX * Set(0).ex1;
        knockBackZ = facingZ * Set(0).ex1;
        return new PlayerVostrineBullet(Set(0), level);
    case kSweep: return new PlayerVostrineBulletSub2(Set(kSweep), level);
    default: return nullptr;
    }
}

}  // namespace KwM::Player

/*
 * Fires the clients' shots of the attacking tower and the cannon tower. Each constructor reads its
 * values from the parameters and ApplyReinforcement grows them by the trap's levels. Every shot
 * then takes a copy, so a later change of the tower leaves shots in flight as they were. The
 * attacking tower counts its volleys in Update, the cannon tower fires from OnExecute, and both
 * send their shots through Launch.
 */
#include "model/trap/ShootingTowers.h"

#include <cmath>

#include "model/client/World.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {
namespace {

constexpr float kMuzzle = 16.0f;
constexpr int32_t kVolleyInterval = 30;
constexpr int32_t kVolleysEnd = 119;  // four volleys: at 0, 30, 60 and 90
// At or past kVolleysEnd, so Update fires nothing while the counter runs on from here: 1020
// divides by 30 but is not below 119.
constexpr int32_t kIdleVolley = 1000;

// Adds a shot of player 0 from the tower at its place, flying at `speed` along (dx, dz).
void Launch(const Game::Trap& tower, Game::ClientBullet& shot, float px, float pz, float dx, float dz, float speed)
{
    Game::World* world = tower.GetWorld();
    if (world == nullptr) return;
    // Place, velocity, owner and field are all set before AddObject hands the shot to the world.
    shot.SetPosition(px, tower.y + kMuzzle, pz);
    shot.directionX = dx;
    shot.directionZ = dz;
    shot.velocityX = speed * dx;
    shot.velocityZ = speed * dz;
    shot.ownerPlayerNumber = 0;
    shot.fieldNumber = tower.fieldNumber;
    world->AddObject(&shot, tower.fieldNumber);
}

}  // namespace

void CannonTowerBullet::OnHitCharacter(Game::Charactor&)
{
    // The ball carries the splash values itself, so the hit needs nothing from the tower that
    // fired it.
    const auto splash = MakeReference<CannonTowerSplashBullet>(splashAttack, splashRadius);
    splash->SetPosition(x, y, z);
    splash->ownerPlayerNumber = ownerPlayerNumber;
    splash->fieldNumber = fieldNumber;
    if (Game::World* world = GetWorld()) world->AddObject(splash.get(), fieldNumber);
}

AttackingTower::AttackingTower() : Tower("AttackingTower")
{
    constexpr const char* kPrefix = "AttackingTower";
    attack = Game::ReadParameter(kPrefix, u"_Bullet_Attack");
    speed = Game::ReadParameter(kPrefix, u"_Bullet_Speed");
    lifetime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Bullet_ExistingTime"));
    const int32_t bonusMask = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Bullet_Bonus1_Type"));
    // A mask of 0 means no bonus: the rate is then not read, and FireVolley leaves the arrows'
    // bonuses alone.
    if (bonusMask != 0) {
        bonus.mask = static_cast<uint8_t>(bonusMask);
        bonus.bonus = Game::ReadParameter(kPrefix, u"_Bullet_Bonus1_Rate");
    }
    volley = kIdleVolley;
}

// Grows the current values in place, so a second call would add to them again. The first level's
// gain is the same at any level above 0: at speed 6, 16 / 6 truncates to 2 more frames. The others
// grow per level: a bonus of 1.5 at level 2 becomes 2.5.
void AttackingTower::ApplyReinforcement(const Game::Common::CommonUpgrades&, const Game::Common::TrapLevels& levels)
{
    // The longer strip needs the arrows to fly half a tile farther; a speed of 0 from data never
    // divides.
    if (levels[0] > 0 && speed > 0.0f) lifetime += Game::TruncateToInt32(16.0f / speed);
    if (levels[1] > 0 && bonus.mask != 0) bonus.bonus += 0.5f * static_cast<float>(levels[1]);
    if (levels[2] > 0) knockStrength += 2.0f * static_cast<float>(levels[2]);
}

void AttackingTower::Update()
{
    Trap::Update();
    // Tested before the count goes up, so a counter of 0 fires in this same call.
    if (volley % kVolleyInterval == 0 && volley < kVolleysEnd) FireVolley();
    ++volley;
}

void AttackingTower::FireVolley()
{
    const float roundedX = std::round(facingX);
    const float roundedZ = std::round(facingZ);
    // Only a facing that rounds to one axis sets a new direction. (0.7, 0.7) rounds to (1, 1),
    // whose sum is 2, so the volley keeps the last direction.
    if (std::abs(roundedX) + std::abs(roundedZ) == 1.0f) {
        shotX = -roundedX;
        shotZ = -roundedZ;
    }
    for (int32_t side = -1; side <= 1; ++side) {
        const auto arrow = MakeReference<AttackingTowerBullet>();
        arrow->attack = attack;
        arrow->lifetime = lifetime;
        if (bonus.mask != 0) arrow->bonuses = {bonus};
        arrow->knockBackX = knockStrength * shotX;
        arrow->knockBackZ = knockStrength * shotZ;
        // Swapping shotX and shotZ in the side term spreads the arrows across their flight: along
        // (0, 1) they start at x - 8, x and x + 8, all at z + 16.
        Launch(*this, *arrow, x + kMuzzle * shotX + 8.0f * side * shotZ, z + kMuzzle * shotZ + 8.0f * side * shotX,
               shotX, shotZ, speed);
    }
}

CannonTower::CannonTower() : Tower("CannonTower")
{
    constexpr const char* kPrefix = "CannonTower";
    attack = Game::ReadParameter(kPrefix, u"_Bullet_Attack");
    speed = Game::ReadParameter(kPrefix, u"_Bullet_Speed");
    lifetime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Bullet_ExistingTime"));
    radius = Game::ReadParameter(kPrefix, u"_Bullet_Radius");
    splashAttack = Game::ReadParameter(kPrefix, u"_Splash_Attack");
    splashRadius = Game::ReadParameter(kPrefix, u"_Splash_Radius");
}

void CannonTower::ApplyReinforcement(const Game::Common::CommonUpgrades&, const Game::Common::TrapLevels& levels)
{
    if (levels[0] <= 0) return;
    // Truncated before and after the growth, so the result is whole: 55.7 at level 2 gives 55,
    // then 60.5, then 60. At level 0 the data's fraction stays.
    attack = static_cast<float>(Truncate((1.0 + 0.05 * levels[0]) * Truncate(attack)));
    splashAttack = static_cast<float>(Truncate((1.0 + 0.05 * levels[0]) * Truncate(splashAttack)));
}

void CannonTower::OnExecute()
{
    const auto ball = MakeReference<CannonTowerBullet>();
    ball->attack = attack;
    ball->lifetime = lifetime;
    ball->circleRadius = radius;
    ball->splashAttack = splashAttack;
    ball->splashRadius = splashRadius;
    Launch(*this, *ball, x + kMuzzle * facingX, z + kMuzzle * facingZ, facingX, facingZ, speed);
    Trap::OnExecute();
}

}  // namespace KwM::Trap

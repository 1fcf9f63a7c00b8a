/*
 * Fires timed volleys of three arrows from a tower. The constructor reads the arrow values,
 * ApplyReinforcement raises them, and Update counts volley up from the 0 that OnExecute sets,
 * firing whenever the count reaches a volley time.
 */
#include "model/trap/AttackingTower.h"

#include <cmath>

#include "model/common/TrapKindTable.h"
#include "model/server/BulletParameter.h"
#include "model/trap/TowerBullets.h"

namespace KwM::Trap {
namespace {

constexpr int32_t kVolleyInterval = 30;
constexpr int32_t kVolleysEnd = 119;  // four volleys: at 0, 30, 60 and 90
// Any value from 119 up fires nothing, so counting on from here stays silent.
constexpr int32_t kIdleVolley = 1000;

}  // namespace

AttackingTower::AttackingTower() : Tower(Game::TrapPrefix(kKind))
{
    constexpr const char* kPrefix = Game::TrapPrefix(kKind);
    attack = Game::ReadParameter(kPrefix, u"_Bullet_Attack");
    speed = Game::ReadParameter(kPrefix, u"_Bullet_Speed");
    lifetime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Bullet_ExistingTime"));
    const int32_t bonusMask = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_Bullet_Bonus1_Type"));
    if (bonusMask != 0) {
        bonus.mask = static_cast<uint8_t>(bonusMask);
        bonus.bonus = Game::ReadParameter(kPrefix, u"_Bullet_Bonus1_Rate");
    }
    // Replaces the field's initial 0, which would fire a volley at the first update without an
    // attack.
    volley = kIdleVolley;
}

void AttackingTower::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades,
                                        const Game::Common::TrapLevels& levels)
{
    Tower::ApplyReinforcement(upgrades, levels);
    // The longer strip needs the arrows to fly half a tile farther; a speed of 0 from data never
    // divides.
    if (levels[0] > 0 && speed > 0.0f) lifetime += Game::TruncateToInt32(16.0f / speed);
    if (levels[1] > 0 && bonus.mask != 0) bonus.bonus += 0.5f * static_cast<float>(levels[1]);
    if (levels[2] > 0) knockStrength += 2.0f * static_cast<float>(levels[2]);
}

void AttackingTower::Update()
{
    Trap::Update();
    // Tested before the count goes up, so the 0 of a new attack fires too.
    if (volley % kVolleyInterval == 0 && volley < kVolleysEnd) FireVolley();
    ++volley;
}

void AttackingTower::FireVolley()
{
    const float roundedX = std::round(facingX);
    const float roundedZ = std::round(facingZ);
    // True only for a facing that rounds to one axis: (0.9, 0.1) becomes (1, 0) and shoots towards
    // (-1, 0). A diagonal (0.7, 0.7) sums to 2 and keeps the last direction.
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
        // The swapped shot components spread the arrows sideways: for a shot along (1, 0) they
        // start at z offsets -8, 0 and 8.
        LaunchTowerShot(*this, *arrow, x + kMuzzle * shotX + 8.0f * side * shotZ, z + kMuzzle * shotZ + 8.0f * side * shotX,
               shotX, shotZ, speed);
    }
}

}  // namespace KwM::Trap

#include "model/enemy/EnemyArmors.h"

#include <cmath>

#include "model/client/World.h"

namespace KwM::Enemy {
namespace {

constexpr float kSmallShotRadius = 8.0f;
// The barrier shows only once the armour has been on the field this long.
constexpr int32_t kBarrierShownAfter = 30;
constexpr int32_t kBarrierShowFrames = 5;

float Distance3(const Game::Object& a, float x, float y, float z)
{
    return std::sqrt((a.x - x) * (a.x - x) + (a.y - y) * (a.y - y) + (a.z - z) * (a.z - z));
}

}  // namespace

int32_t DamageCapOf(float damageMax, int32_t none)
{
    const int32_t cap = Game::TruncateToInt32(damageMax);
    return cap != 0 ? cap : none;
}

void EnemyLightArmor::FireBullet(int32_t type)
{
    if (IsShotType(type)) Shoot<EnemyLightArmorBullet>(type, {.truncatedAttack = true, .vanishes = false, .startsAhead = true});
}

EnemyHeavyArmor::EnemyHeavyArmor() : ClientEnemy("EnemyHeavyArmor", true)
{
    barrierRadius = Game::ReadParameter("EnemyHeavyArmor", u"_BarriorRadius");
    barrierTime = Game::TruncateToInt32(Game::ReadParameter("EnemyHeavyArmor", u"_BarriorTime"));
    barrierCoolTime = Game::TruncateToInt32(Game::ReadParameter("EnemyHeavyArmor", u"_BarriorCoolTime"));
    barrierLife = Game::TruncateToInt32(Game::ReadParameter("EnemyHeavyArmor", u"_BarriorLife"));
}

bool EnemyHeavyArmor::BarrierUp() const
{
    // Data whose times add up to nothing would divide by zero: such a barrier never rises.
    const int64_t period = static_cast<int64_t>(barrierTime) + barrierCoolTime;
    return period > 0 && age % period < barrierTime && barrierLife > 0;
}

void EnemyHeavyArmor::Update()
{
    // The life is looked at once a frame: every shot that enters in the frame it runs out is stopped.
    if (BarrierUp()) {
        StopCrossingShots();
        ShowBarrier();
    }
    ClientEnemy::Update();
}

void EnemyHeavyArmor::StopCrossingShots()
{
    Game::World* world = GetWorld();
    if (world == nullptr) return;
    const uint8_t side = IsHostile() ? Game::ClientBullet::kHitsFriendly : Game::ClientBullet::kHitsHostile;
    for (const ReferencePtr<Game::Object>& object : world->GetField(fieldNumber)->Group(Game::kObjectBullet)) {
        // Only the shots this client simulates: the server's are only shown here.
        auto* shot = dynamic_cast<Game::ClientBullet*>(object.get());
        if (shot == nullptr || shot->finished || shot->age < 1 || shot->targetSide == side) continue;
        const bool cameFromOutside = Distance3(*this, shot->startX, shot->startY, shot->startZ) > barrierRadius;
        if (!cameFromOutside || Distance3(*this, shot->x, shot->y, shot->z) >= barrierRadius) continue;
        shot->lifetime = 0;
        shot->finished = true;
        barrierLife = Game::TruncateToInt32(static_cast<float>(barrierLife) - shot->attack);
    }
}

void EnemyHeavyArmor::ShowBarrier()
{
    if (age <= kBarrierShownAfter) return;
    if (Game::CharactorAffecter* shown = FindAffecter(kBarrierName)) {
        shown->SetRemainingFrames(kBarrierShowFrames);
        return;
    }
    const auto shown = MakeReference<Game::CharactorAffecter>();
    shown->remainingFrames = kBarrierShowFrames;
    shown->visualAffecterType = kBarrierVisualType;
    AddAffecter(kBarrierName, shown.get());
}

void EnemyHeavyArmor::FireBullet(int32_t type)
{
    if (IsShotType(type)) Shoot<EnemyHeavyArmorBullet>(type, {.truncatedAttack = true, .radius = kSmallShotRadius});
}

EnemyMetalArmor::EnemyMetalArmor() : ClientEnemy("EnemyMetalArmor", true)
{
    damageCap = DamageCapOf(Game::ReadParameter("EnemyMetalArmor", u"_DamageMax"), damageCap);
}

void EnemyMetalArmor::FireBullet(int32_t type)
{
    if (!IsShotType(type)) return;
    auto* shot = Shoot<EnemyMetalArmorBullet>(type, {.truncatedAttack = true, .radius = kSmallShotRadius});
    // Its shots keep to the enemy side even while the armour is turned.
    if (shot != nullptr) shot->targetSide = Game::ClientBullet::kHitsFriendly;
}

}  // namespace KwM::Enemy

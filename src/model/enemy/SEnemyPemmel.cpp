/*
 * Keeps a summoner and her dolls together through one list. The skill adds to it, each update
 * drops the dolls that no longer have a body, and death strikes down whatever is left. Dropping
 * them before the base update keeps the skill's limit from counting dolls long gone.
 */
#include "model/enemy/SEnemyPemmel.h"

#include <cmath>
#include <vector>

#include "model/enemy/BossRules.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {
namespace {

constexpr float kAllySpeedUp = 1.2f;
constexpr double kAllyDollHpShare = 0.2;

}  // namespace

void SEnemyPemmel::CreateBody()
{
    TakeBossOrAllyRole(*this);
    if (!hostile) {
        baseSpeed *= kAllySpeedUp;
        bullets[kSkill].isRangeInfinity = false;
    }
    ServerBoss::CreateBody();
}

void SEnemyPemmel::Update()
{
    WalkOutWhenIdle(*this);
    std::erase_if(dolls, [](const ReferencePtr<SEnemyCorvaleDoll>& doll) { return doll->GetBody() == nullptr; });
    ServerBoss::Update();
}

void SEnemyPemmel::UseSkill(int32_t type)
{
    Game::SWorld* world = GetWorld();
    // The limit is tested once for the whole summons, not for each doll: with 11 left she still
    // calls six and has 17.
    if (type != kSkill || world == nullptr || dolls.size() >= kDollLimit) return;
    for (int32_t i = 0; i < kDollsASummon; ++i) {
        // Each step is 0.785 radians, about 45 degrees, so six dolls fill an arc from 0 to about
        // 225 degrees, not a full ring. The third, at 1.57, stands 32 along +x.
        const float angle = static_cast<float>(i) * 0.125f * 6.28f;
        const float pointX = x + kDollDistance * std::sin(angle);
        const float pointZ = z + kDollDistance * std::cos(angle);
        auto doll = MakeReference<SEnemyCorvaleDoll>();
        doll->routeIndex = routeIndex;
        doll->hostile = doll->homeSide = hostile;
        world->SpawnEnemyNear(doll.get(), pointX, pointZ, -1, kDollScatter);
        // An allied doll is a fifth of one through and through, so that it shows whole while unhurt.
        if (!hostile) {
            doll->hp = static_cast<float>(doll->hp * kAllyDollHpShare);
            doll->maxHp = static_cast<float>(doll->maxHp * kAllyDollHpShare);
        }
        doll->searchRadius = kDollSearchRadius;
        dolls.push_back(std::move(doll));
    }
}

void SEnemyPemmel::OnDeath()
{
    // The loop walks the list itself, so nothing a dying doll sets off may add to it or erase from
    // it.
    for (const ReferencePtr<SEnemyCorvaleDoll>& doll : dolls) {
        Game::DamageInfo kill;
        kill.attack = kDollKill;
        doll->Damage(true, -1, fieldNumber, kill);
    }
    dolls.clear();
    ServerBoss::OnDeath();
}

}  // namespace KwM::Enemy

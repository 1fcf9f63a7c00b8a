#pragma once

#include <string>
#include <utility>
#include <vector>

#include "FairyHarness.h"
#include "model/server/SEnemy.h"
#include "model/server/ServerBullet.h"
#include "model/testing/KindHarness.h"

// The generic wave enemies (bombers, archers, troops, cavalry, cannons, summoners and fliers)
// through the kind harness, on the fairies' setup with the values their tests count on pinned.
namespace KwM::Game::Testing {

inline KindHarness::Setup WaveEnemySetup()
{
    KindHarness::Setup setup = FairySetup();
    const std::vector<std::pair<std::u16string, float>> values = {
        // Notices within 96, stops 20 ticks later, explodes 10 after that: 25 within 48.
        {u"EnemySuicideBomber_HP", 30.0f}, {u"EnemySuicideBomber_Speed", 1.0f},
        {u"EnemySuicideBomber_AttackingSpeed", 1.5f}, {u"EnemySuicideBomber_Money", 9.0f},
        {u"EnemySuicideBomber_SpellPoint", 4.0f}, {u"EnemySuicideBomber_SearchingRadius", 96.0f},
        {u"EnemySuicideBomber_AttackingRadius", 48.0f}, {u"EnemySuicideBomber_Bullet_Attack", 25.0f},
        {u"EnemySuicideBomber_Bullet_DelayTime", 20.0f}, {u"EnemySuicideBomber_Bullet_RigorTime", 10.0f},
        // Shots of 5.5 with a Radius of 24 and 8 ahead, which only some kinds use.
        {u"EnemyAssaultArcher_Bullet_Attack", 5.5f}, {u"EnemyAssaultArcher_Bullet_Radius", 24.0f},
        {u"EnemyAssaultArcher_Bullet_DistanceForward", 8.0f}, {u"EnemyAssaultArcher_Bullet_Speed", 4.0f},
        {u"EnemyAssaultArcher_Bullet_ExistingTime", 30.0f},
        {u"EnemyQuantity_Bullet_Attack", 5.5f}, {u"EnemyQuantity_Bullet_Radius", 24.0f},
        {u"EnemyQuantity_Bullet_DistanceForward", 8.0f},
        {u"EnemyQuantityGroup_Bullet_Attack", 5.5f}, {u"EnemyQuantityGroup_Bullet_Radius", 24.0f},
        {u"EnemyQuantityGroup_Bullet_DistanceForward", 8.0f},
        {u"EnemyCavalry_Bullet_Attack", 5.5f}, {u"EnemyCavalry_Bullet_Radius", 24.0f},
        {u"EnemyCavalry_Bullet_DistanceForward", 8.0f},
        {u"EnemyFlyingAttacker_Bullet_Attack", 5.5f}, {u"EnemyFlyingAttacker_Bullet_Radius", 24.0f},
        {u"EnemyFlyingAttacker_Bullet_DistanceForward", 8.0f},
        // The group is worth 30 and 5 spell points, each of its troops 3 and 1.
        {u"EnemyQuantity_HP", 12.0f}, {u"EnemyQuantity_Money", 3.0f}, {u"EnemyQuantity_SpellPoint", 1.0f},
        {u"EnemyQuantityGroup_HP", 40.0f}, {u"EnemyQuantityGroup_Money", 30.0f},
        {u"EnemyQuantityGroup_SpellPoint", 5.0f},
        // A shell of 7 within 40, live from age 31 to age 39.
        {u"EnemyCannon_Bullet_Attack", 7.0f}, {u"EnemyCannon_Bullet_Radius", 40.0f},
        {u"EnemyCannon_Bullet_Ex1", 30.0f}, {u"EnemyCannon_Bullet_Ex2", 10.0f},
        {u"EnemyCannon_Bullet_ExistingTime", 60.0f},
        // A mark of 45 ticks, a summoning at most every 90.
        {u"EnemySummoner_Bullet_ExistingTime", 45.0f}, {u"EnemySummoner_Bullet_CoolTime", 90.0f},
    };
    setup.parameters.insert(setup.parameters.end(), values.begin(), values.end());
    return setup;
}

// The server bullets of one kind.
inline std::vector<ServerBullet*> BulletsOfKind(const KindHarness& game, uint8_t kind)
{
    std::vector<ServerBullet*> found;
    for (ServerBullet* bullet : game.ServerBullets()) {
        if (bullet->GetBulletKind() == kind) found.push_back(bullet);
    }
    return found;
}

// The live server enemies of one kind.
inline std::vector<SEnemy*> EnemiesOfKind(const KindHarness& game, uint8_t kind)
{
    std::vector<SEnemy*> found;
    for (const auto& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
        auto* enemy = static_cast<SEnemy*>(object.get());
        if (enemy != nullptr && enemy->hp > 0.0f && enemy->GetEnemyKind() == kind) found.push_back(enemy);
    }
    return found;
}

}  // namespace KwM::Game::Testing

#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/common/ReferenceObject.h"
#include "model/player/PlayerTavel.h"
#include "model/server/SWorld.h"
#include "model/stage/EnemyParameter.h"
#include "model/testing/KindHarness.h"

// The armoured troops, stunners, trap units and summoned fighters through the kind harness, on the
// demo data with the values their tests count on pinned, against a Tavel who does not heal.
namespace KwM::Game::Testing {

inline std::vector<std::pair<std::u16string, float>> TroopValues()
{
    return {
        {u"PlayerTavel_HP_Repair", 0.0f},
        // Shots: Attack 12.9 shows which kinds take its whole part.
        {u"EnemyLightArmor_Bullet_Attack", 12.9f}, {u"EnemyLightArmor_Bullet_Radius", 20.0f},
        {u"EnemyLightArmor_Bullet_DistanceForward", 10.0f}, {u"EnemyLightArmor_Bullet_RigorTime", 20.0f},
        {u"EnemyLightArmor_Bullet_DelayTime", 10.0f},
        {u"EnemyHeavyArmor_Bullet_Attack", 12.9f}, {u"EnemyHeavyArmor_Bullet_Radius", 20.0f},
        {u"EnemyMetalArmor_Bullet_Attack", 12.9f}, {u"EnemyMetalArmor_Bullet_Radius", 20.0f},
        {u"EnemyZombieFairy_Bullet_Attack", 12.9f}, {u"EnemyZombieFairy_Bullet_Radius", 20.0f},
        {u"EnemyCorvaleDoll_Bullet_Attack", 12.9f}, {u"EnemyCorvaleDoll_Bullet_Radius", 20.0f},
        {u"EnemyZombieFairy_HP", 40.0f}, {u"EnemyCorvaleDoll_HP", 50.0f},
        // A barrier 64 wide that is up 60 frames in 180 and stops 100 damage.
        {u"EnemyHeavyArmor_HP", 1000.0f}, {u"EnemyHeavyArmor_BarriorRadius", 64.0f}, {u"EnemyHeavyArmor_BarriorTime", 60.0f},
        {u"EnemyHeavyArmor_BarriorCoolTime", 120.0f}, {u"EnemyHeavyArmor_BarriorLife", 100.0f},
        // A stun that reaches 96 (it looks 64 far) and lasts 300 ticks.
        {u"EnemyTrapStunner_Bullet_Radius", 96.0f}, {u"EnemyTrapStunner_Bullet_ExistingTime", 300.0f},
        // A still charge that bursts 16 ahead 30 ticks out, for 10 and 90 ticks of stun.
        {u"EnemyPlayerStunner_Bullet_Sub1_Attack", 10.0f}, {u"EnemyPlayerStunner_Bullet_Sub1_Speed", 0.0f},
        {u"EnemyPlayerStunner_Bullet_Sub1_ExistingTime", 30.0f}, {u"EnemyPlayerStunner_Bullet_Sub1_Radius", 48.0f},
        {u"EnemyPlayerStunner_Bullet_Sub1_DistanceForward", 16.0f}, {u"EnemyPlayerStunner_Bullet_Sub1_Ex1", 90.0f},
        // The trap units.
        {u"EnemyDecoy_HP", 100.0f}, {u"EnemyDecoy_AttackingRadius", 64.0f}, {u"EnemyDecoy_Speed", 0.0f},
        {u"EnemyDecoy_Bullet_Attack", 50.0f}, {u"EnemyDecoy_Bullet_Radius", 48.0f},
        {u"EnemyBomb_HP", 50.0f}, {u"EnemyBomb_AttackingRadius", 40.0f}, {u"EnemyBomb_Bullet_Attack", 30.0f},
        {u"EnemyMineBomb_HP", 20.0f}, {u"EnemyMineBomb_AttackingRadius", 40.0f}, {u"EnemyMineBomb_SearchingRadius", 24.0f},
        {u"EnemyMineBomb_Bullet_Attack", 40.0f}, {u"EnemyMineBomb_Speed", 0.0f},
        {u"EnemyStunMine_HP", 20.0f}, {u"EnemyStunMine_AttackingRadius", 40.0f}, {u"EnemyStunMine_SearchingRadius", 24.0f},
        {u"EnemyStunMine_Bullet_Ex1", 90.0f}, {u"EnemyStunMine_Speed", 0.0f},
    };
}

// The stage's records: 0 plain, 1 the stage mode.
inline std::vector<Common::EnemyParameter> TroopRecords()
{
    Common::EnemyParameter plain;
    Common::EnemyParameter mode = plain;
    mode.mode = true;
    return {plain, mode};
}
constexpr int32_t kPlainTroop = 0;
constexpr int32_t kModeTroop = 1;

// One player, a Tavel, on the harness's field: an entrance on the left, the goal on the right.
inline KindHarness::Setup TroopSetup()
{
    KindHarness::Setup setup;
    setup.heroines = {KwM::Player::PlayerTavel::kKind};
    setup.dataDirectory = KW_DEMO_DATA_DIR;
    setup.parameters = TroopValues();
    setup.enemyParameters = TroopRecords();
    return setup;
}

// The centre of a field tile.
constexpr float TroopTile(int32_t tile) { return 32.0f * static_cast<float>(tile) + 16.0f; }

// Puts an enemy its maker built on the field near (x, z), as the makers do; null when no place is
// free.
template <class T>
T* Field(KindHarness& game, ReferencePtr<T> enemy, float x, float z)
{
    return game.Server().SpawnEnemyNear(enemy.get(), x, z, -1, 30.0f) ? enemy.get() : nullptr;
}

// Makes an enemy stand still where it is and look for nobody.
inline void Hold(SEnemy& enemy)
{
    enemy.baseSpeed = 0.0f;
    enemy.chaseSpeed = 0.0f;
    enemy.searchRadius = 0.0f;
}

}  // namespace KwM::Game::Testing

#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/client/ClientBullet.h"
#include "model/enemy/ClientEnemy.h"
#include "model/player/PlayerTavel.h"
#include "model/stage/EnemyParameter.h"
#include "model/testing/KindHarness.h"

// The fairies through the kind harness, on the demo data with the values their tests count on
// pinned, against Tavels that neither heal nor scatter their shots.
namespace KwM::Game::Testing {

inline std::vector<std::pair<std::u16string, float>> FairyValues()
{
    return {
        {u"PlayerTavel_HP_Repair", 0.0f}, {u"PlayerTavel_Bullet_Angle", 0.0f},
        {u"EnemyFairy_HP", 20.0f}, {u"EnemyFairy_Speed", 1.0f}, {u"EnemyFairy_Money", 5.0f},
        {u"EnemyFairy_SpellPoint", 3.0f}, {u"EnemyFairy_SearchingRadius", 160.0f},
        {u"EnemyFairy_AttackingRadius", 96.0f},
        // A shot of 5.5 every 90 ticks, 8 ahead, 10 ticks after the attack began.
        {u"EnemyFairy_Bullet_Attack", 5.5f}, {u"EnemyFairy_Bullet_Speed", 4.0f},
        {u"EnemyFairy_Bullet_ExistingTime", 40.0f}, {u"EnemyFairy_Bullet_CoolTime", 90.0f},
        {u"EnemyFairy_Bullet_RigorTime", 10.0f}, {u"EnemyFairy_Bullet_DelayTime", 10.0f},
        {u"EnemyFairy_Bullet_Radius", 12.0f}, {u"EnemyFairy_Bullet_DistanceForward", 8.0f},
        // Volleys of three arrows ten frames apart, the first five frames in.
        {u"EnemyArcherFairy_Bullet_Attack", 5.5f}, {u"EnemyArcherFairy_Bullet_Count", 3.0f},
        {u"EnemyArcherFairy_Bullet_AttackSpeed", 10.0f}, {u"EnemyArcherFairy_Bullet_DelayTime", 5.0f},
        {u"EnemyArcherFairy_Bullet_ExistingTime", 60.0f}, {u"EnemyArcherFairy_Bullet_Radius", 24.0f},
        {u"EnemyFlyingFairy_Bullet_Attack", 5.5f}, {u"EnemyFlyingFairy_Bullet_Radius", 24.0f},
        {u"EnemyFlyingFairy_SearchingRadius", 160.0f}, {u"EnemyFlyingFairy_AttackingRadius", 96.0f},
    };
}

// The stage's records: 0 plain, 1 the stage mode with twice the attack, 2 one that restarts at its
// spawn point after escaping, 3 twice the HP.
inline std::vector<Common::EnemyParameter> FairyRecords()
{
    Common::EnemyParameter plain;
    Common::EnemyParameter mode = plain;
    mode.mode = true;
    mode.attack = 2.0f;
    Common::EnemyParameter restarts = plain;
    restarts.canRestart = true;
    Common::EnemyParameter stronger = plain;
    stronger.hp = 2.0f;
    return {plain, mode, restarts, stronger};
}
constexpr int32_t kPlainRecord = 0;
constexpr int32_t kModeRecord = 1;
constexpr int32_t kRestartRecord = 2;
constexpr int32_t kDoubleHpRecord = 3;

// Two players, each a Tavel, on the harness's field: an entrance on the left, the goal on the right
// at (592, 192).
inline KindHarness::Setup FairySetup()
{
    KindHarness::Setup setup;
    setup.heroines = {KwM::Player::PlayerTavel::kKind, KwM::Player::PlayerTavel::kKind};
    setup.dataDirectory = KW_DEMO_DATA_DIR;
    setup.parameters = FairyValues();
    setup.enemyParameters = FairyRecords();
    return setup;
}

constexpr float kLaneZ = 192.0f;  // the way from the entrance to the goal

// An enemy of the kind spawned near (x, z) as a stage spawns it, that stands still facing east and
// never looks for a target by itself; null when it found no room.
inline SEnemy* SpawnStanding(KindHarness& game, uint8_t kind, float x, float z, int32_t record = kPlainRecord)
{
    SEnemy* enemy = game.SpawnEnemyNear(kind, x, z, record);
    if (enemy == nullptr) return nullptr;
    enemy->baseSpeed = enemy->chaseSpeed = 0.0f;
    enemy->searchRadius = 0.0f;
    enemy->facingX = 1.0f;
    enemy->facingZ = 0.0f;
    return enemy;
}

// The client mirror of an enemy kind in a client world (a test failure when there is none).
inline KwM::Enemy::ClientEnemy& EnemyMirror(const KindHarness& game, const SEnemy& enemy, int32_t world = 0)
{
    auto* mirror = dynamic_cast<KwM::Enemy::ClientEnemy*>(game.Mirror(world, enemy));
    EXPECT_NE(mirror, nullptr);
    return *mirror;
}

// The enemies' client shots in a client world; mirrors of server bullets are none.
inline std::vector<ClientBullet*> ClientShots(const KindHarness& game, int32_t world = 0)
{
    std::vector<ClientBullet*> shots;
    for (ClientBaseBullet* bullet : game.ClientBullets(world)) {
        if (auto* shot = dynamic_cast<ClientBullet*>(bullet)) shots.push_back(shot);
    }
    return shots;
}

}  // namespace KwM::Game::Testing

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FairyHarness.h"
#include "model/command/ClientCommands.h"
#include "model/enemy/EnemyFairies.h"
#include "model/enemy/SEnemyFairies.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Enemy::ClientEnemy;

constexpr float kFairyStandX = 320.0f;
constexpr float kFairyStandZ = 288.0f;

// Sets one of the pinned values to another.
KindHarness::Setup WithValue(KindHarness::Setup setup, const std::u16string& key, float value)
{
    for (auto& [name, pinned] : setup.parameters) {
        if (name == key) pinned = value;
    }
    return setup;
}

struct FairyTest : ::testing::Test {
    KindHarness game{FairySetup()};

    // A fairy that stands facing east and never attacks by itself, mirrored everywhere.
    SEnemy& Standing(uint8_t kind, int32_t record = kPlainRecord)
    {
        SEnemy* fairy = SpawnStanding(game, kind, kFairyStandX, kFairyStandZ, record);
        EXPECT_NE(fairy, nullptr);
        EXPECT_TRUE(game.Sync());
        return *fairy;
    }

    ClientEnemy& MirrorOf(const SEnemy& enemy, int32_t world = 0) { return EnemyMirror(game, enemy, world); }
    std::vector<ClientBullet*> Shots(int32_t world = 0) { return ClientShots(game, world); }
};

struct FairyShotCase {
    const char* name;
    uint8_t kind;
    int32_t record;
    int32_t type;
    uint8_t bullet;  // the shots' kind; none when the turns are empty
    std::vector<float> turns;
    float radius;
    bool vanishes;
    float attack;  // the whole part for arrows and fliers, times the record's attack factor
    float ahead;   // of the start point along the facing
};

const FairyShotCase kFairyShotCases[] = {
    {"Fairy", 0, kPlainRecord, 0, 102, {0.0f}, 12.0f, false, 5.5f, 8.0f},
    {"FairyOnTraps", 0, kPlainRecord, 4, 102, {0.0f}, 12.0f, false, 5.5f, 8.0f},
    {"FairyInModeOne", 0, kModeRecord, 0, 102, {0.0f}, 12.0f, false, 11.0f, 8.0f},
    {"FairyHasNoSkill", 0, kPlainRecord, 1, 0, {}, 0.0f, false, 0.0f, 0.0f},
    {"RapidFairyNeverShoots", 1, kPlainRecord, 0, 0, {}, 0.0f, false, 0.0f, 0.0f},
    {"ArcherFairy", 2, kPlainRecord, 0, 107, {0.0f}, 8.0f, true, 5.0f, 0.0f},
    {"ArcherFairyOnTraps", 2, kPlainRecord, 4, 107, {0.0f}, 8.0f, true, 5.0f, 0.0f},
    {"ArcherFairyInModeOne", 2, kModeRecord, 0, 107, {-20.0f, 0.0f, 20.0f}, 8.0f, true, 10.0f, 0.0f},
    {"FlyingFairy", 3, kPlainRecord, 0, 108, {0.0f}, 8.0f, false, 5.0f, 0.0f},
    {"FlyingFairyInModeOne", 3, kModeRecord, 0, 108, {-40.0f, -20.0f, 0.0f, 20.0f, 40.0f}, 8.0f, false, 10.0f, 0.0f},
    {"FlyingFairyHasNoAttackOnTraps", 3, kPlainRecord, 4, 0, {}, 0.0f, false, 0.0f, 0.0f},
};

struct FairyShotTest : FairyTest, ::testing::WithParamInterface<FairyShotCase> {};

// An attack command of each type makes each kind's shots on the clients: their kind, fan, hit
// radius, whether they vanish at their hit, damage, start point and whether they hit traps too.
TEST_P(FairyShotTest, AttackMakesTheKindsShots)
{
    const FairyShotCase& shot = GetParam();
    ClientEnemy& mirror = MirrorOf(Standing(shot.kind, shot.record));
    mirror.FireBullet(shot.type);
    // Arrows leave in the volley's first shot, five frames in.
    game.StepUntil([&] { return !Shots().empty(); }, 10);
    const std::vector<ClientBullet*> shots = Shots();
    ASSERT_EQ(shots.size(), shot.turns.size());
    std::vector<float> turns;
    for (const ClientBullet* bullet : shots) {
        EXPECT_EQ(bullet->GetBulletKind(), shot.bullet);
        EXPECT_EQ(bullet->circleRadius, shot.radius);
        EXPECT_EQ(bullet->finishAtMaximum, shot.vanishes);
        EXPECT_FLOAT_EQ(bullet->attack, shot.attack);
        EXPECT_EQ(bullet->alsoHitsTraps, shot.type == 4);
        EXPECT_EQ(bullet->targetSide, ClientBullet::kHitsFriendly);
        const float startX = bullet->x - bullet->velocityX * static_cast<float>(bullet->age);
        EXPECT_NEAR(startX, mirror.x + shot.ahead, 0.01f);  // ahead along the facing, east
        EXPECT_NEAR(bullet->y, mirror.y + 24.0f, 0.01f);
        turns.push_back(std::round(std::atan2(bullet->directionZ, bullet->directionX) * 180.0f / 3.1415927f));
    }
    std::sort(turns.begin(), turns.end());
    EXPECT_EQ(turns, shot.turns);
}

INSTANTIATE_TEST_SUITE_P(Cases, FairyShotTest, ::testing::ValuesIn(kFairyShotCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FairyVolleyCase {
    const char* name;
    float delay;
    std::vector<int32_t> frames;  // of the arrows after the command
};

const FairyVolleyCase kFairyVolleyCases[] = {
    {"Delayed", 5.0f, {5, 15, 25}},
    {"Undelayed", 0.0f, {0, 10, 20}},
};

struct ArcherVolleyTest : ::testing::TestWithParam<FairyVolleyCase> {};

// The frames after an attack command at which the archer's arrows leave: Count 3, ten frames
// apart, in time with the delay; a new command restarts the volley.
TEST_P(ArcherVolleyTest, ShootsCountArrowsAttackSpeedFramesApart)
{
    KindHarness game{WithValue(FairySetup(), u"EnemyArcherFairy_Bullet_DelayTime", GetParam().delay)};
    SEnemy* archer = game.SpawnEnemyNear(KwM::Enemy::EnemyArcherFairy::kKind, kFairyStandX, kFairyStandZ);
    ASSERT_NE(archer, nullptr);
    archer->searchRadius = 0.0f;
    ASSERT_TRUE(game.Sync());
    Charactor& mirror = *game.Mirror(0, *archer);
    const auto shotFrames = [&](int32_t frames, int32_t restartAt) {
        std::vector<int32_t> shots;
        mirror.FireBullet(0);
        for (int32_t frame = 0; frame < frames; ++frame) {
            if (frame == restartAt) mirror.FireBullet(0);
            const size_t before = game.ClientBullets(0).size();
            game.Step();
            if (game.ClientBullets(0).size() > before) shots.push_back(frame);
        }
        return shots;
    };
    EXPECT_EQ(shotFrames(40, -1), GetParam().frames);
    game.Step(60);  // the arrows fly out of their lives
    // Restarted at frame 12: the first volley's arrows before it, then a whole new volley.
    std::vector<int32_t> restarted;
    for (const int32_t frame : GetParam().frames) {
        if (frame < 12) restarted.push_back(frame);
    }
    for (const int32_t frame : GetParam().frames) restarted.push_back(12 + frame);
    EXPECT_EQ(shotFrames(50, 12), restarted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArcherVolleyTest, ::testing::ValuesIn(kFairyVolleyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReachCase {
    const char* name;
    uint8_t kind;
    int32_t record;
    float search;
    float attack;
    float chase;  // the speed while chasing and attacking
};

// Stage mode 1 makes the fairy look four times as far and chase at twice its walking speed, and the
// flier look and attack twice as far; without it they keep the table's values.
constexpr ReachCase kReachCases[] = {
    {"Fairy", 0, kPlainRecord, 160.0f, 96.0f, 1.0f},
    {"FairyInModeOne", 0, kModeRecord, 640.0f, 96.0f, 2.0f},
    {"FlyingFairy", 3, kPlainRecord, 160.0f, 96.0f, 0.5f},
    {"FlyingFairyInModeOne", 3, kModeRecord, 320.0f, 192.0f, 0.5f},
};

struct FairyReachTest : FairyTest, ::testing::WithParamInterface<ReachCase> {};

TEST_P(FairyReachTest, StageModeWidensTheReach)
{
    const ReachCase& reach = GetParam();
    SEnemy* fairy = game.SpawnEnemyNear(reach.kind, kFairyStandX, kFairyStandZ, reach.record);
    ASSERT_NE(fairy, nullptr);
    EXPECT_EQ(fairy->searchRadius, reach.search);
    EXPECT_EQ(fairy->attackRadius, reach.attack);
    fairy->SetState(SEnemy::kChasing);
    EXPECT_EQ(fairy->GetSpeed(), reach.chase);
}

INSTANTIATE_TEST_SUITE_P(Cases, FairyReachTest, ::testing::ValuesIn(kReachCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FairyTest, ArcherKeepsItsFacingThroughTheWindUpOnlyInModeOne)
{
    SEnemy& plain = Standing(KwM::Enemy::SEnemyArcherFairy::kKind);
    SEnemy& moded = Standing(KwM::Enemy::SEnemyArcherFairy::kKind, kModeRecord);
    game.Step();
    EXPECT_FALSE(plain.holdsFacingWhileAttacking);
    EXPECT_TRUE(moded.holdsFacingWhileAttacking);
}

struct LevelCase {
    const char* name;
    uint8_t kind;
    int32_t record;
    float hp;
    float maxHp;
};

// At level 1 kinds 1-3 start with the whole part of their table HP and keep the table's maximum
// (made whole times the HP factor by a record); the fairy keeps the table HP as it is.
constexpr LevelCase kLevelCases[] = {
    {"Fairy", 0, -1, 20.5f, 20.5f},
    {"FairyOfDoubleHp", 0, kDoubleHpRecord, 41.0f, 41.0f},
    {"RapidFairy", 1, -1, 20.0f, 20.5f},
    {"RapidFairyOfDoubleHp", 1, kDoubleHpRecord, 20.0f, 41.0f},
    {"ArcherFairy", 2, -1, 20.0f, 20.5f},
    {"FlyingFairy", 3, -1, 20.0f, 20.5f},
};

struct FairyLevelTest : ::testing::TestWithParam<LevelCase> {};

TEST_P(FairyLevelTest, SpawnAtLevelOneSetsTheHp)
{
    const LevelCase& level = GetParam();
    KindHarness::Setup setup = FairySetup();
    for (const char16_t* prefix : {u"EnemyFairy", u"EnemyRapidFairy", u"EnemyArcherFairy", u"EnemyFlyingFairy"}) {
        setup.parameters.emplace_back(std::u16string(prefix) + u"_HP", 20.5f);
    }
    KindHarness game{setup};
    SEnemy* fairy = game.SpawnEnemyNear(level.kind, kFairyStandX, kFairyStandZ, level.record);
    ASSERT_NE(fairy, nullptr);
    EXPECT_EQ(fairy->level, 1);
    EXPECT_EQ(fairy->hp, level.hp);
    EXPECT_EQ(fairy->maxHp, level.maxHp);
}

INSTANTIATE_TEST_SUITE_P(Cases, FairyLevelTest, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FairyTest, RapidFairyRunsPastAHeroineWithoutAttacking)
{
    SPlayer& heroine = game.ServerHeroine(0);
    game.PlaceHeroine(0, 320.0f, kLaneZ + 24.0f, -1.0f, 0.0f);
    SEnemy* rapid = game.SpawnEnemyNear(KwM::Enemy::SEnemyRapidFairy::kKind, 200.0f, kLaneZ);
    ASSERT_NE(rapid, nullptr);
    EXPECT_EQ(rapid->searchRadius, 0.0f);
    for (int32_t step = 0; step < 240 && rapid->x < 400.0f; ++step) {
        game.Step();
        ASSERT_EQ(rapid->GetState(), SEnemy::kWalking);
    }
    EXPECT_GE(rapid->x, 400.0f);
    EXPECT_EQ(DamageTaken(heroine), 0.0f);
}

// A field of one corridor from the entrance to the goal, walled off by a barricade halfway.
struct BlockedCorridorTest : ::testing::Test {
    static KindHarness::Setup Corridor()
    {
        KindHarness::Setup setup = FairySetup();
        setup.height = 3;
        return setup;
    }

    void SetUp() override
    {
        barricade = game.PlaceTrap(kBarricadeKind, 336.0f, 48.0f);
        ASSERT_NE(barricade, nullptr);
        // The heroines stand beyond it, where the fairies cannot reach them.
        game.PlaceHeroine(0, 528.0f, 48.0f, -1.0f, 0.0f);
        game.PlaceHeroine(1, 560.0f, 48.0f, -1.0f, 0.0f);
    }

    static constexpr uint8_t kBarricadeKind = 5;
    KindHarness game{Corridor()};
    STrap* barricade = nullptr;
};

// Without a way to the goal a walking fairy attacks the barricade in its way; its shots of attack
// type 4 hit the barricade, reported once, by player 0's client.
TEST_F(BlockedCorridorTest, WalkerShootsTheBarricadeInItsWay)
{
    SEnemy* fairy = game.SpawnEnemyNear(KwM::Enemy::SEnemyFairy::kKind, 200.0f, 48.0f);
    ASSERT_NE(fairy, nullptr);
    fairy->hp = fairy->maxHp = 1000.0f;  // it outlasts the barricade's own shots
    const float hp = barricade->hp;
    ASSERT_TRUE(game.StepUntil([&] { return barricade->hp < hp; }, 600));
    EXPECT_FALSE(fairy->HasPath());
    EXPECT_EQ(barricade->hp, hp - 5.0f);
    const auto reports = game.SentBy<Command_C2S_Damage>(0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->targetId, barricade->objectId);
    EXPECT_TRUE(game.SentBy<Command_C2S_Damage>(1).empty());
}

// A flier is never blocked: it keeps its way over the barricade and meets only characters on both
// sides, and damage meant for fliers finds it.
TEST_F(BlockedCorridorTest, FlierIsNeverBlocked)
{
    SEnemy* flier = game.SpawnEnemyNear(KwM::Enemy::SEnemyFlyingFairy::kKind, 200.0f, 48.0f);
    ASSERT_NE(flier, nullptr);
    flier->hp = flier->maxHp = 1000.0f;  // it passes the barricade's shots
    ASSERT_TRUE(game.Sync());
    EXPECT_TRUE(flier->HasPath());
    EXPECT_EQ(flier->GetCollisionMask(), 14);
    EXPECT_EQ(flier->weaknessMask, 1);
    const auto& mirror = static_cast<const Enemy&>(*game.Mirror(0, *flier));
    EXPECT_EQ(mirror.GetCollisionMask(), 14);
    EXPECT_EQ(mirror.weaknessMask, 1);
    ASSERT_TRUE(game.StepUntil([&] { return flier->x > 400.0f; }, 600));
}

}  // namespace
}  // namespace KwM::Game

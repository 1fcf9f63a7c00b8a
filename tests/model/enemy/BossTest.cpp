#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BossHarness.h"
#include "model/enemy/EnemyBosses.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/SEnemyFairies.h"
#include "model/enemy/SEnemyFenlo.h"
#include "model/enemy/SEnemyPemmel.h"
#include "model/enemy/SEnemyTavel.h"
#include "model/factory/Generator.h"
#include "model/server/SWorld.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using namespace KwM::Enemy;

constexpr float kStandX = 320.0f;
constexpr float kStandZ = 288.0f;
constexpr const char16_t* kPrefixes[] = {u"EnemyGlimbry", u"EnemyHushwen", u"EnemyVesperin", u"EnemyBraskor",
                                         u"EnemyTamsel",  u"EnemyAshvel",  u"EnemyTurnell",  u"EnemyDunwick",
                                         u"EnemyQuillet", u"EnemyVelloran", u"EnemyQuenby"};

// Beside the shared boss values: 4000 HP, shots starting 8 ahead where a kind says so, volleys of
// three shots ten frames apart from the attack's frame without spread, skills that re-hit every 30.
KindHarness::Setup StandingBossSetup()
{
    return BossSetup(kPrefixes, {{u"_HP", 4000.0f},
                                 {u"_Bullet_DistanceForward", 8.0f},
                                 {u"_Bullet_Count", 3.0f},
                                 {u"_Bullet_AttackSpeed", 10.0f},
                                 {u"_Bullet_DelayTime", 0.0f},
                                 {u"_Bullet_Angle", 0.0f},
                                 {u"_Bullet_Sub1_Ex1", 30.0f},
                                 {u"_Bullet_Sub1_Height", 64.0f},
                                 {u"_Bullet_Sub1_DistanceForward", 0.0f}});
}

struct BossTest : ::testing::Test {
    KindHarness game{StandingBossSetup()};

    // A boss that stands facing east and never attacks by itself.
    SEnemy& Standing(uint8_t kind, int32_t record = kPlainRecord, float x = kStandX)
    {
        return StandingBoss(game, kind, x, kStandZ, record);
    }

    ClientEnemy& MirrorOf(const SEnemy& enemy, int32_t world = 0) { return EnemyMirror(game, enemy, world); }
    std::vector<ClientBullet*> Shots(int32_t world = 0) { return ClientShots(game, world); }

    // The heroine of player 0 standing right in front of the boss, facing it.
    SPlayer& HeroineBefore(const SEnemy& boss)
    {
        game.PlaceHeroine(0, boss.x + 16.0f, boss.z, -1.0f, 0.0f);
        return game.ServerHeroine(0);
    }
};

struct ShotCase {
    const char* name;
    uint8_t kind;
    int32_t type;
    uint8_t bullet;  // 0: no shot
    float radius;
    float speed;
    float push;   // along the facing
    float ahead;  // of the start point along the facing
};

const ShotCase kShotCases[] = {
    {"Glimbry", 21, 0, 72, 8.0f, 4.0f, 0.0f, 0.0f},
    {"GlimbryOnTraps", 21, 4, 72, 8.0f, 4.0f, 0.0f, 0.0f},
    {"Hushwen", 22, 0, 72, 8.0f, 3.0f, 0.0f, 0.0f},
    {"Vesperin", 23, 0, 72, 8.0f, 4.0f, 0.0f, 0.0f},
    {"Braskor", 25, 0, 35, 12.0f, 4.0f, 2.0f, 0.0f},
    {"BraskorOnTraps", 25, 4, 35, 12.0f, 4.0f, 2.0f, 0.0f},
    {"BraskorSkillShootsNothingHere", 25, 1, 0, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Tamsel", 26, 0, 64, 12.0f, 4.0f, 2.0f, 0.0f},
    {"Ashvel", 27, 0, 60, 12.0f, 4.0f, 2.0f, 0.0f},
    {"AshvelOnTraps", 27, 4, 60, 12.0f, 4.0f, 2.0f, 0.0f},
    {"Turnell", 28, 0, 43, 12.0f, 4.0f, 2.0f, 0.0f},
    {"Dunwick", 29, 0, 79, 12.0f, 4.0f, 2.0f, 8.0f},
    {"DunwickSkillShootsNothingHere", 29, 1, 0, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Quillet", 31, 0, 85, 12.0f, 4.0f, 2.0f, 0.0f},
    {"QuilletOnTraps", 31, 4, 85, 12.0f, 4.0f, 2.0f, 0.0f},
    {"Velloran", 32, 0, 84, 12.0f, 4.0f, 2.0f, 0.0f},
    {"Quenby", 33, 0, 9, 12.0f, 4.0f, 2.0f, 0.0f},
};

struct BossShotTest : BossTest, ::testing::WithParamInterface<ShotCase> {};

// An attack command of each type makes each boss's shot on the clients: its kind, hit radius,
// speed, push, damage, start point, side and whether it hits traps too.
TEST_P(BossShotTest, AttackMakesTheKindsShot)
{
    const ShotCase& shot = GetParam();
    ClientEnemy& mirror = MirrorOf(Standing(shot.kind));
    mirror.FireBullet(shot.type);
    game.StepUntil([&] { return !Shots().empty(); }, 5);
    const std::vector<ClientBullet*> shots = Shots();
    ASSERT_EQ(shots.size(), shot.bullet != 0 ? 1u : 0u);
    if (shot.bullet == 0) return;
    const ClientBullet& bullet = *shots.front();
    EXPECT_EQ(bullet.GetBulletKind(), shot.bullet);
    EXPECT_EQ(bullet.circleRadius, shot.radius);
    EXPECT_TRUE(bullet.finishAtMaximum);
    EXPECT_FLOAT_EQ(bullet.attack, 6.0f);
    EXPECT_EQ(bullet.lifetime, 40);
    EXPECT_FLOAT_EQ(bullet.velocityX, shot.speed);
    EXPECT_FLOAT_EQ(bullet.velocityZ, 0.0f);
    EXPECT_FLOAT_EQ(bullet.knockBackX, shot.push);
    EXPECT_EQ(bullet.alsoHitsTraps, shot.type == 4);
    EXPECT_EQ(bullet.targetSide, ClientBullet::kHitsFriendly);
    EXPECT_NEAR(bullet.x - bullet.velocityX * static_cast<float>(bullet.age), mirror.x + shot.ahead, 0.01f);
    EXPECT_NEAR(bullet.y, mirror.y + 24.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BossShotTest, ::testing::ValuesIn(kShotCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpreadCase {
    const char* name;
    uint8_t kind;
    float lowest;  // of the turns, in degrees, for an Angle of 40
    float highest;
};

const SpreadCase kSpreadCases[] = {{"AshvelToOneSide", 27, -40.0f, -20.0f}, {"DunwickAroundTheFacing", 29, -20.0f, 20.0f}};

struct BossVolleyTest : BossTest, ::testing::WithParamInterface<SpreadCase> {};

// A volley is Count shots AttackSpeed frames apart, each turned by this client's own draw within
// the kind's spread; a new attack during a volley starts it again from its first shot.
TEST_P(BossVolleyTest, ShootsASpreadVolleyThatANewAttackRestarts)
{
    const SpreadCase& spread = GetParam();
    LoadParameters({{u"EnemyAshvel_Bullet_Angle", 40.0f}, {u"EnemyDunwick_Bullet_Angle", 40.0f}});
    ClientEnemy& mirror = MirrorOf(Standing(spread.kind));
    mirror.FireBullet(0);
    game.Step(12);
    EXPECT_EQ(Shots().size(), 2u);
    mirror.FireBullet(0);
    game.Step(22);  // within the first shot's 40 frames of life
    const std::vector<ClientBullet*> shots = Shots();
    ASSERT_EQ(shots.size(), 5u);
    for (const ClientBullet* shot : shots) {
        const float turn = std::atan2(shot->velocityZ, shot->velocityX) * 180.0f / 3.1415927f;
        EXPECT_GE(turn, spread.lowest - 0.01f);
        EXPECT_LE(turn, spread.highest + 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BossVolleyTest, ::testing::ValuesIn(kSpreadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BurstCase {
    const char* name;
    uint8_t kind;
    float burstSpeedFactor;
};

const BurstCase kBurstCases[] = {{"Glimbry", 21, 0.75f}, {"Hushwen", 22, 1.0f}, {"Vesperin", 23, 0.75f}};

struct TrioBurstTest : BossTest, ::testing::WithParamInterface<BurstCase> {};

// In a stage mode an attack fires nothing itself but starts a burst of fifteen shots, one every 20
// frames, each turned 45 degrees further and at the member's burst speed, all hitting traps too;
// a fresh member fires nothing, and a stun holds the burst where it is.
TEST_P(TrioBurstTest, AttackInAModeBurstsFifteenTurningShots)
{
    const BurstCase& member = GetParam();
    // Slow shots that outlive the burst, so all fifteen can be counted at its end.
    LoadParameters({{u"EnemyGlimbry_Bullet_Speed", 0.1f}, {u"EnemyHushwen_Bullet_Speed", 0.1f},
                    {u"EnemyVesperin_Bullet_Speed", 0.1f}, {u"EnemyGlimbry_Bullet_ExistingTime", 1000.0f},
                    {u"EnemyHushwen_Bullet_ExistingTime", 1000.0f}, {u"EnemyVesperin_Bullet_ExistingTime", 1000.0f}});
    auto& trio = dynamic_cast<EnemyFairyTrio&>(MirrorOf(Standing(member.kind, kModeRecord)));
    game.Step(30);
    EXPECT_TRUE(Shots().empty()) << "a fresh member waits for its first attack";

    trio.FireBullet(0);
    EXPECT_TRUE(Shots().empty()) << "no shot of its own in a mode";
    game.Step(1);
    EXPECT_EQ(Shots().size(), 1u) << "the first shot leaves in the frame of the attack";

    // A stun of 50 frames: only the frame it arrives in still counts.
    const int32_t held = trio.burstCounter;
    trio.AddAffecter("__Stun", MakeReference<CharactorStunAffecter>().get());
    game.Step(50);
    EXPECT_EQ(trio.burstCounter, held + 1);
    trio.RemoveAffecter("__Stun");

    game.StepUntil([&] { return trio.burstCounter > 280; }, 400);
    game.Step(30);
    const std::vector<ClientBullet*> shots = Shots();
    ASSERT_EQ(shots.size(), 15u);
    std::vector<int32_t> turns;
    std::vector<int32_t> expected;
    for (int32_t k = 0; k < 15; ++k) expected.push_back(45 * k % 360);
    for (const ClientBullet* shot : shots) {
        EXPECT_EQ(shot->GetBulletKind(), EnemyTrioBullet::kModeKind);
        EXPECT_TRUE(shot->alsoHitsTraps);
        EXPECT_FLOAT_EQ(shot->attack, 12.0f);  // the record doubles the attack
        EXPECT_NEAR(std::hypot(shot->velocityX, shot->velocityZ), 0.1f * member.burstSpeedFactor, 1e-5f);
        const float degrees = std::atan2(shot->directionZ, shot->directionX) * 180.0f / 3.1415927f;
        turns.push_back((static_cast<int32_t>(std::lround(degrees)) + 360) % 360);
    }
    std::sort(turns.begin(), turns.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(turns, expected);
    // A new attack restarts the burst from its first shot.
    trio.FireBullet(0);
    EXPECT_EQ(trio.burstCounter, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrioBurstTest, ::testing::ValuesIn(kBurstCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct HpCase {
    const char* name;
    uint8_t kind;
    float hp;
};

// Spawned at level 1, Glimbry keeps "_HP" as the table gives it; her companions take its whole part.
TEST_F(BossTest, SpawnAtLevelOneSetsTheTriosHp)
{
    LoadParameters({{u"EnemyGlimbry_HP", 4000.5f}, {u"EnemyHushwen_HP", 4000.5f}, {u"EnemyVesperin_HP", 4000.5f}});
    for (const HpCase& member : {HpCase{"Glimbry", 21, 4000.5f}, HpCase{"Hushwen", 22, 4000.0f}, HpCase{"Vesperin", 23, 4000.0f}}) {
        // Without a stage record, whose HP factor would take the whole part of the HP anyway.
        const SEnemy& boss = Standing(member.kind, -1, kStandX + 64.0f * member.kind - 64.0f * 21);
        EXPECT_EQ(boss.hp, member.hp) << member.name;
    }
}

struct BossLingeringTest : BossTest, ::testing::WithParamInterface<uint8_t> {};

// A heroine standing in a hostile boss's lingering box is hit once per re-hit interval (Ex1, 30),
// by Attack x 1.2 at level 1.
TEST_P(BossLingeringTest, HitsAHeroineAgainOncePerInterval)
{
    SEnemy& boss = Standing(GetParam());
    SPlayer& heroine = HeroineBefore(boss);
    boss.UseSkill(ServerBoss::kSkill);
    std::vector<float> hits;
    for (int32_t step = 0; step < 95; ++step) {
        const float before = heroine.hp;
        game.Step();
        if (heroine.hp < before) hits.push_back(before - heroine.hp);
    }
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_FLOAT_EQ(hits.front(), 12.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BossLingeringTest, ::testing::Values(SEnemyBraskor::kKind, SEnemyQuenby::kKind),
                         [](const auto& info) { return info.param == SEnemyBraskor::kKind ? "Braskor" : "Quenby"; });

// Placed on the players' side, Quenby is no boss, has a quarter of her HP, and her lingering box
// (at level 0: Attack x 1) hits hostile enemies and spares the heroines.
TEST_F(BossTest, AlliedQuenbyHitsEnemiesNotHeroines)
{
    const ReferencePtr<SEnemy> quenby = game.Server().GetGenerator()->serverEnemies.Create(SEnemyQuenby::kKind);
    quenby->homeSide = quenby->hostile = false;
    quenby->facingX = 1.0f;
    quenby->facingZ = 0.0f;
    Placing::At(*quenby, kStandX, 0.0f, kStandZ);
    ASSERT_TRUE(game.Server().AddObject(quenby.get(), 0));
    EXPECT_EQ(quenby->maxHp, 1000.0f);
    EXPECT_FALSE(quenby->cutinBoss);
    DummyEnemy& enemy = game.AddEnemy(kStandX + 16.0f, kStandZ + 16.0f);
    SPlayer& heroine = HeroineBefore(*quenby);
    const float heroineHp = heroine.hp;
    quenby->UseSkill(ServerBoss::kSkill);
    game.Step(5);
    EXPECT_EQ(DamageTaken(enemy), 10.0f);
    EXPECT_EQ(heroine.hp, heroineHp);
}

// Ashvel's skill waits until she falls below a quarter of her HP; each use heals her fully and
// fires a blast, three times in her life.
TEST_F(BossTest, AshvelRevivesThreeTimesOnlyBelowAQuarter)
{
    auto& ashvel = static_cast<SEnemyAshvel&>(Standing(SEnemyAshvel::kKind));
    ashvel.searchRadius = 256.0f;
    ashvel.attackRadius = 96.0f;
    HeroineBefore(ashvel);
    ashvel.hp = 0.3f * ashvel.maxHp;
    game.Step(400);
    EXPECT_EQ(ashvel.hp, 0.3f * ashvel.maxHp) << "no revival at or above a quarter";
    for (int32_t revival = 1; revival <= SEnemyAshvel::kRevivals; ++revival) {
        ashvel.hp = 0.2f * ashvel.maxHp;
        HeroineBefore(ashvel);  // her shots push the heroine away
        ASSERT_TRUE(game.StepUntil([&] { return ashvel.hp == ashvel.maxHp; }, 600)) << "revival " << revival;
        EXPECT_EQ(ashvel.revivals, SEnemyAshvel::kRevivals - revival);
        const auto bullets = game.ServerBullets();
        EXPECT_TRUE(std::any_of(bullets.begin(), bullets.end(), [](const ServerBullet* bullet) {
            return bullet->GetBulletKind() == SEnemyAshvelBulletSub1::kKind;
        }));
    }
    ashvel.hp = 0.2f * ashvel.maxHp;
    game.Step(600);
    EXPECT_EQ(ashvel.hp, 0.2f * ashvel.maxHp) << "no fourth revival";
}

// Turnell's skill shot reverses the heroine's controls on her client for 360 ticks; a second hit
// renews the 360 ticks instead of adding a second effect; at the end her controls are hers again.
TEST_F(BossTest, TurnellReversesAHeroinesControlsUntilTheEffectEnds)
{
    SEnemy& turnell = Standing(SEnemyTurnell::kKind);
    SPlayer& heroine = HeroineBefore(turnell);
    turnell.UseSkill(ServerBoss::kSkill);
    game.Step(2);
    SCharactorAffecter* reversal = heroine.FindAffecter(SEnemyTurnellAffecter::kName);
    ASSERT_NE(reversal, nullptr);
    EXPECT_GE(reversal->GetRemainingFrames(), SEnemyTurnellAffecter::kFrames - 2);
    ASSERT_TRUE(game.StepUntil([&] { return game.ClientHeroine(0).reversedControls; }, 30));

    reversal->SetRemainingFrames(100);
    game.Step(60);  // the first shot has passed; a new one hits her again
    turnell.UseSkill(ServerBoss::kSkill);
    game.Step(2);
    EXPECT_EQ(heroine.FindAffecter(SEnemyTurnellAffecter::kName), reversal) << "renewed, not stacked";
    EXPECT_GE(reversal->GetRemainingFrames(), SEnemyTurnellAffecter::kFrames - 2);

    reversal->SetRemainingFrames(3);
    game.Step(5);
    EXPECT_EQ(heroine.FindAffecter(SEnemyTurnellAffecter::kName), nullptr);
    EXPECT_TRUE(game.StepUntil([&] { return !game.ClientHeroine(0).reversedControls; }, 30));
}

// Dunwick's skill pushes back with Ex1 x 1.2 at level 1 and buffs her: twice the attack, half the
// damage taken and 80 percent of the speed on the server, twice the attack, half the local damage
// and boss size on the clients; using it again renews the buff without stacking it.
TEST_F(BossTest, DunwickBuffsHerselfWithoutStacking)
{
    SEnemy& dunwick = Standing(SEnemyDunwick::kKind);
    dunwick.baseSpeed = 1.0f;
    dunwick.UseSkill(ServerBoss::kSkill);
    const auto bullets = game.ServerBullets();
    const auto wave = std::find_if(bullets.begin(), bullets.end(), [](const ServerBullet* bullet) {
        return bullet->GetBulletKind() == SEnemyDunwickBulletSub1::kKind;
    });
    ASSERT_NE(wave, bullets.end());
    EXPECT_FLOAT_EQ(static_cast<SEnemyDunwickBulletSub1*>(*wave)->strength, 36.0f);

    game.Step(100);
    SCharactorAffecter* buff = dunwick.FindAffecter(SEnemyDunwickAffecter::kName);
    ASSERT_NE(buff, nullptr);
    dunwick.UseSkill(ServerBoss::kSkill);
    EXPECT_EQ(dunwick.FindAffecter(SEnemyDunwickAffecter::kName), buff);
    EXPECT_EQ(buff->GetRemainingFrames(), SEnemyDunwickAffecter::kFrames);
    game.Step(1);
    EXPECT_FLOAT_EQ(dunwick.attackFactor, 2.0f);
    EXPECT_FLOAT_EQ(dunwick.damageTakenFactor, 0.5f);
    EXPECT_FLOAT_EQ(dunwick.currentSpeed, 0.8f);

    ClientEnemy& mirror = MirrorOf(dunwick);
    ASSERT_TRUE(game.StepUntil([&] { return mirror.large; }, 30));
    EXPECT_FLOAT_EQ(mirror.attackFactor, 2.0f);
    EXPECT_FLOAT_EQ(mirror.damageTakenFactor, 0.5f);
    mirror.FireBullet(0);
    const auto volleyShot = [&]() -> const ClientBullet* {
        for (const ClientBullet* shot : Shots()) {
            if (shot->GetBulletKind() == EnemyDunwickBullet::kKind) return shot;
        }
        return nullptr;
    };
    ASSERT_TRUE(game.StepUntil([&] { return volleyShot() != nullptr; }, 5));
    EXPECT_FLOAT_EQ(volleyShot()->attack, 12.0f);
}

// Tamsel's skill calls six fairies onto points 32 away, 45 degrees apart from her back round to
// 225 degrees, which head for her goal without a stage record.
TEST_F(BossTest, TamselSummonsSixFairiesAroundHerself)
{
    SEnemy& tamsel = Standing(SEnemyTamsel::kKind);
    tamsel.UseSkill(ServerBoss::kSkill);
    std::vector<const SEnemy*> fairies;
    for (const auto& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
        const auto* enemy = static_cast<const SEnemy*>(object.get());
        if (enemy != nullptr && enemy->GetEnemyKind() == KwM::Enemy::SEnemyFairy::kKind) fairies.push_back(enemy);
    }
    ASSERT_EQ(fairies.size(), 6u);
    for (const SEnemy* fairy : fairies) {
        EXPECT_EQ(fairy->routeIndex, tamsel.routeIndex);
        EXPECT_EQ(fairy->stageParameterIndex, -1);
        EXPECT_LE(std::hypot(fairy->x - tamsel.x, fairy->z - tamsel.z), 32.0f + 16.0f);
        // The gap: no point between 3.925 and 6.28 radians (measured from +z toward +x).
        const float angle = std::atan2(fairy->x - tamsel.x, fairy->z - tamsel.z);
        const float around = angle < -0.01f ? angle + 6.2831855f : angle;
        EXPECT_LE(around, 3.925f + 0.3f);
    }
}

// The allies that walk out once they hold no target: in the tick a path search (traps bought or
// sold) returns one to walking, its target leaves its reach or dies, and it walks out after all.
TEST(AllyTest, AnAllyWhoseTargetGoesAsItsPathIsSearchedWalksOut)
{
    for (const uint8_t kind : {SEnemyFenlo::kKind, SEnemyQuenby::kKind, SEnemyPemmel::kKind, SEnemyTavel::kKind}) {
        for (const bool dies : {false, true}) {
            SCOPED_TRACE(std::to_string(kind) + (dies ? ", its target dies" : ", its target leaves"));
            KindHarness game({.dataDirectory = KW_DEMO_DATA_DIR});
            ReferencePtr<SEnemy> ally = game.Server().GetGenerator()->serverEnemies.Create(kind);
            ASSERT_TRUE(ally);
            ally->hostile = ally->homeSide = false;
            ally->SetLevel(1);
            Placing::At(*ally, 320.0f, 0.0f, 176.0f);
            ASSERT_TRUE(game.Server().AddObject(ally.get(), 0));
            ally->searchRadius = 128.0f;
            ally->attackRadius = 32.0f;
            DummyEnemy& foe = game.AddEnemy(400.0f, 176.0f, 1.0e6f);
            ASSERT_TRUE(game.StepUntil([&] { return ally->GetTarget() == &foe; }, 130));

            ally->pathRequest = true;
            ally->pathSearchDelay = 0;
            if (dies) {
                foe.hp = 0.0f;
            } else {
                Placing::At(foe, 600.0f, 0.0f, 48.0f);
            }
            game.Step();
            EXPECT_EQ(ally->GetTarget(), nullptr);
            const float x = ally->x;
            const float z = ally->z;
            game.Step(120);
            EXPECT_GT(std::hypot(ally->x - x, ally->z - z), 16.0f) << "it walks out";
        }
    }
}

}  // namespace
}  // namespace KwM::Game

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "WaveEnemyHarness.h"
#include "model/client/ClientBullet.h"
#include "model/common/DamageInfo.h"
#include "model/enemy/EnemySuicideBomber.h"
#include "model/enemy/SEnemyCannon.h"
#include "model/enemy/SEnemyFairies.h"
#include "model/enemy/SEnemyQuantity.h"
#include "model/enemy/SEnemySuicideBomber.h"
#include "model/enemy/SEnemySummoner.h"

namespace KwM::Game {
namespace {

using namespace Testing;

constexpr uint8_t kBlast = KwM::Enemy::SEnemySuicideBomberBullet::kKind;
constexpr uint8_t kShell = KwM::Enemy::SEnemyCannonBullet::kKind;
constexpr uint8_t kBarricadeKind = 5;

void Kill(SCharactor& character)
{
    DamageInfo info;
    info.attack = 9999;
    info.kind = 1;
    character.Damage(true, 0, 0, info);
}

struct WaveEnemyTest : ::testing::Test {
    KindHarness game{WaveEnemySetup()};

    void SetUp() override
    {
        // Out of everybody's way, until a test brings them in.
        game.PlaceHeroine(0, 560.0f, 340.0f, -1.0f, 0.0f);
        game.PlaceHeroine(1, 600.0f, 340.0f, -1.0f, 0.0f);
    }

    // An enemy of the kind standing still at (x, z), facing east, that looks for nothing by itself.
    SEnemy& Standing(uint8_t kind, float x, float z, int32_t record = -1)
    {
        SEnemy* enemy = game.SpawnEnemyNear(kind, x, z, record);
        EXPECT_NE(enemy, nullptr);
        enemy->baseSpeed = enemy->chaseSpeed = 0.0f;
        enemy->facingX = 1.0f;
        enemy->facingZ = 0.0f;
        return *enemy;
    }

    int32_t Money() const { return game.Server().GetField(0)->money; }
};

// The bomber: once something came within its search radius it stops after DelayTime and explodes
// RigorTime later where it stands, even when the heroine has gone again; the blast hurts who is
// within its radius, and the bomber dies by it with its rewards.
TEST_F(WaveEnemyTest, BomberCountsDownFromWhatItNoticedAndExplodesOnce)
{
    auto& bomber = static_cast<KwM::Enemy::SEnemySuicideBomber&>(Standing(4, 200.0f, 96.0f));
    const ReferencePtr<SEnemy> held = ReferencePtr<SEnemy>::Share(&bomber);  // read after the world lets it go
    bomber.baseSpeed = 1.0f;
    EXPECT_EQ(bomber.attackRadius, 0.0f);  // the slots never make it attack
    EXPECT_EQ(bomber.GetCollisionMask(), 13);
    ASSERT_TRUE(game.Sync());
    game.PlaceHeroine(0, 260.0f, 96.0f, -1.0f, 0.0f);
    game.Step();
    EXPECT_EQ(bomber.countdown, 1);
    game.PlaceHeroine(0, 560.0f, 340.0f, -1.0f, 0.0f);  // gone again
    game.Step(19);
    EXPECT_GT(bomber.baseSpeed, 0.0f);
    game.Step();  // the twenty-first tick since it noticed her, its countdown at 20: it stands for good
    EXPECT_EQ(bomber.baseSpeed, 0.0f);
    EXPECT_EQ(bomber.chaseSpeed, 0.0f);
    // Heroine 1 waits within the blast radius of where it stands.
    game.PlaceHeroine(1, bomber.x + 40.0f, bomber.z, -1.0f, 0.0f);
    const int32_t money = Money();
    const float gauge = game.Server().spellGauge;
    game.Step(9);
    EXPECT_TRUE(BulletsOfKind(game, kBlast).empty());
    EXPECT_GT(bomber.hp, 0.0f);
    game.Step();
    ASSERT_EQ(BulletsOfKind(game, kBlast).size(), 1u);
    EXPECT_LE(bomber.hp, 0.0f);
    EXPECT_EQ(Money(), money + 9);
    EXPECT_EQ(game.Server().spellGauge, gauge + 8.0f);  // 4 for each of the two players
    game.Step(2);
    EXPECT_EQ(DamageTaken(game.ServerHeroine(1)), 25.0f);
    EXPECT_EQ(DamageTaken(game.ServerHeroine(0)), 0.0f);
    // The clients show the blast with its own mirror.
    EXPECT_TRUE(game.StepUntil([&] {
        const auto mirrors = game.ClientBullets(0);
        return std::any_of(mirrors.begin(), mirrors.end(), [](ClientBaseBullet* bullet) {
            return dynamic_cast<KwM::Enemy::EnemySuicideBomberBullet*>(bullet) != nullptr;
        });
    }, 20));
}

// A bomber that outlives its blast (shielded by an effect) explodes only once and stands.
TEST_F(WaveEnemyTest, BomberThatSurvivesItsBlastDoesNotExplodeAgain)
{
    SEnemy& bomber = Standing(4, 200.0f, 96.0f);
    bomber.invincible = true;
    game.PlaceHeroine(0, 240.0f, 96.0f, -1.0f, 0.0f);
    ASSERT_TRUE(game.StepUntil([&] { return !BulletsOfKind(game, kBlast).empty(); }, 60));
    game.Step(30);
    EXPECT_EQ(BulletsOfKind(game, kBlast).size(), 1u);
    EXPECT_GT(bomber.hp, 0.0f);
}

// A table HP with a fraction is no shield: the bomber's own blast takes all of it.
TEST_F(WaveEnemyTest, BomberWithAFractionOfHpDiesByItsBlast)
{
    SEnemy& bomber = Standing(4, 200.0f, 96.0f);
    const ReferencePtr<SEnemy> held = ReferencePtr<SEnemy>::Share(&bomber);  // read after the world lets it go
    bomber.hp = 12.5f;
    game.PlaceHeroine(0, 240.0f, 96.0f, -1.0f, 0.0f);
    ASSERT_TRUE(game.StepUntil([&] { return !BulletsOfKind(game, kBlast).empty(); }, 60));
    EXPECT_LE(bomber.hp, 0.0f);
}

// A bomber killed before its time pays like any enemy and leaves no blast.
TEST_F(WaveEnemyTest, BomberKilledEarlyMakesNoBlast)
{
    SEnemy& bomber = Standing(4, 200.0f, 96.0f);
    game.PlaceHeroine(0, 240.0f, 96.0f, -1.0f, 0.0f);
    game.Step(5);
    const int32_t money = Money();
    Kill(bomber);
    game.Step(40);
    EXPECT_EQ(Money(), money + 9);
    EXPECT_TRUE(BulletsOfKind(game, kBlast).empty());
    EXPECT_EQ(DamageTaken(game.ServerHeroine(0)), 0.0f);
}

// A blocking trap sets the bomber off too, and loses exactly the blast's damage from its HP, even
// below nothing.
TEST_F(WaveEnemyTest, BlastTakesItsDamageFromABarricade)
{
    STrap* barricade = game.PlaceTrap(kBarricadeKind, 272.0f, 96.0f);
    ASSERT_NE(barricade, nullptr);
    barricade->hp = 10.0f;
    Standing(4, 240.0f, 96.0f);
    ASSERT_TRUE(game.StepUntil([&] { return barricade->hp < 10.0f; }, 60));
    EXPECT_EQ(barricade->hp, -15.0f);
}

// A turned bomber's blast hurts hostile enemies and spares the heroines.
TEST_F(WaveEnemyTest, TurnedBomberBlastsTheEnemies)
{
    SEnemy& bomber = Standing(4, 200.0f, 96.0f);
    bomber.homeSide = false;
    DummyEnemy& enemy = game.AddEnemy(230.0f, 96.0f);
    game.PlaceHeroine(0, 236.0f, 110.0f, -1.0f, 0.0f);
    ASSERT_TRUE(game.StepUntil([&] { return !BulletsOfKind(game, kBlast).empty(); }, 60));
    game.Step(2);
    EXPECT_EQ(DamageTaken(enemy), 25.0f);
    EXPECT_EQ(DamageTaken(game.ServerHeroine(0)), 0.0f);
}

struct BreakUpCase {
    const char* name;
    bool turned;
    int32_t record;
};

const BreakUpCase kBreakUpCases[] = {
    {"Hostile", false, -1},
    {"WithAStageRecord", false, kDoubleHpRecord},
    {"Turned", true, -1},
};

struct QuantityBreakUpTest : WaveEnemyTest, ::testing::WithParamInterface<BreakUpCase> {};

// A quantity group falls apart into eight hostile troops of the troop's own values on the circle of
// radius 32 round it, the first on its +z side, the third on its +x side, each heading for its
// goal; its own death pays nothing and counts no defeat.
TEST_P(QuantityBreakUpTest, GroupBreaksIntoEightTroops)
{
    SEnemy& group = Standing(10, 320.0f, 192.0f, GetParam().record);
    group.routeIndex = 0;
    if (GetParam().turned) group.homeSide = false;
    game.Step();
    const float x = group.x;
    const float z = group.z;
    const int32_t money = Money();
    const float gauge = game.Server().spellGauge;
    const int32_t combo = game.Server().comboCount;
    const int32_t defeats = game.Server().totalDefeats;
    Kill(group);
    game.Step();
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(game.Server().spellGauge, gauge);
    EXPECT_EQ(game.Server().comboCount, combo);
    EXPECT_EQ(game.Server().totalDefeats, defeats);
    std::vector<SEnemy*> troops = EnemiesOfKind(game, KwM::Enemy::SEnemyQuantity::kKind);
    ASSERT_EQ(troops.size(), 8u);
    for (int32_t i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 0.125f * 6.28f;
        const float spotX = x + 32.0f * std::sin(angle);
        const float spotZ = z + 32.0f * std::cos(angle);
        const auto at = std::find_if(troops.begin(), troops.end(), [&](const SEnemy* troop) {
            return std::hypot(troop->x - spotX, troop->z - spotZ) < 1.5f;  // a tick of walking
        });
        ASSERT_NE(at, troops.end()) << "troop " << i;
        EXPECT_TRUE((*at)->hostile);
        EXPECT_EQ((*at)->hp, 12.0f);
        EXPECT_EQ((*at)->maxHp, 12.0f);
        EXPECT_EQ((*at)->stageParameterIndex, -1);
        EXPECT_EQ((*at)->routeIndex, 0);
    }
    // A troop pays when it falls.
    Kill(*troops[0]);
    game.Step();
    EXPECT_EQ(Money(), money + 3);
    EXPECT_EQ(game.Server().comboCount, combo + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuantityBreakUpTest, ::testing::ValuesIn(kBreakUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveEnemyTest, CrowdedBreakUpBringsFewerTroops)
{
    SEnemy& group = Standing(10, 320.0f, 192.0f);
    // Still enemies stand on every spot of the circle and round it.
    for (float dx = -64.0f; dx <= 64.0f; dx += 14.0f) {
        for (float dz = -64.0f; dz <= 64.0f; dz += 14.0f) {
            if (dx != 0.0f || dz != 0.0f) game.AddEnemy(group.x + dx, group.z + dz);
        }
    }
    game.Step();
    Kill(group);
    game.Step();
    EXPECT_LT(EnemiesOfKind(game, KwM::Enemy::SEnemyQuantity::kKind).size(), 8u);
}

struct ShellCase {
    const char* name;
    int32_t arrives;  // the shell's age when the heroine steps onto it
    int32_t leaves;   // and when she steps off; -1 never
    float damage;
};

// With Ex1 30 and Ex2 10 the shell is live only from age 31 to age 39.
const ShellCase kShellCases[] = {
    {"StaysThroughout", 0, -1, 7.0f},
    {"LeavesBeforeTheBlast", 0, 31, 0.0f},
    {"LeavesAtItsFirstLiveTick", 0, 32, 7.0f},
    {"ArrivesOnItsLastLiveTick", 39, -1, 7.0f},
    {"ArrivesAfterTheBlast", 40, -1, 0.0f},
};

struct CannonShellTest : WaveEnemyTest, ::testing::WithParamInterface<ShellCase> {};

// The shell lands at the target's feet and hurts her only while it is live.
TEST_P(CannonShellTest, ShellHurtsOnlyInItsWindow)
{
    const ShellCase& shell = GetParam();
    SEnemy& cannon = Standing(12, 200.0f, 192.0f);
    cannon.searchRadius = 0.0f;
    SPlayer& heroine = game.ServerHeroine(0);
    game.PlaceHeroine(0, 320.0f, 192.0f, -1.0f, 0.0f);
    cannon.SetTarget(&heroine, 0);
    cannon.UseSkill(0);
    const std::vector<ServerBullet*> shells = BulletsOfKind(game, kShell);
    ASSERT_EQ(shells.size(), 1u);
    ServerBullet& placed = *shells[0];
    EXPECT_EQ(placed.x, 320.0f);
    EXPECT_EQ(placed.z, 192.0f);
    EXPECT_FALSE(placed.hitsTraps);
    const ReferencePtr<ServerBullet> held = ReferencePtr<ServerBullet>::Share(&placed);
    game.PlaceHeroine(0, 560.0f, 340.0f, -1.0f, 0.0f);
    while (held->GetWorld() != nullptr) {
        if (held->age == shell.arrives) game.PlaceHeroine(0, 320.0f, 192.0f, -1.0f, 0.0f);
        if (held->age == shell.leaves) game.PlaceHeroine(0, 560.0f, 340.0f, -1.0f, 0.0f);
        game.Step();
    }
    EXPECT_EQ(DamageTaken(heroine), shell.damage);
}

INSTANTIATE_TEST_SUITE_P(Cases, CannonShellTest, ::testing::ValuesIn(kShellCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a target (a set with IsRangeInfinity) the shell lands 32 ahead; an attack on a trap in
// the way makes a shell that hits traps too; other skills make none.
TEST_F(WaveEnemyTest, CannonShellsThirtyTwoAheadWithoutATarget)
{
    SEnemy& cannon = Standing(12, 200.0f, 192.0f);
    cannon.UseSkill(1);
    EXPECT_TRUE(BulletsOfKind(game, kShell).empty());
    cannon.UseSkill(SEnemy::kSkillWithoutPath);
    const std::vector<ServerBullet*> shells = BulletsOfKind(game, kShell);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0]->x, cannon.x + 32.0f);
    EXPECT_EQ(shells[0]->z, cannon.z);
    EXPECT_TRUE(shells[0]->hitsTraps);
    EXPECT_EQ(shells[0]->maxHits, 30);
    EXPECT_FALSE(shells[0]->finishAtMaxHits);
    EXPECT_EQ(shells[0]->lifetime, 60);
}

struct SummonCase {
    const char* name;
    float facingX;
    float facingZ;
};

constexpr SummonCase kSummonCases[] = {{"FacingEast", 1.0f, 0.0f}, {"FacingNorth", 0.0f, -1.0f}};

struct SummonTest : WaveEnemyTest, ::testing::WithParamInterface<SummonCase> {};

// Whichever way it faces, a summoner calls its four fairies on the half circle of radius 32 on its
// +z side, each at twice a fairy's walking speed, and leaves its mark where it stands.
TEST_P(SummonTest, FourFairiesOnTheHalfCircleAtDoubleSpeed)
{
    SEnemy& summoner = Standing(13, 320.0f, 192.0f);
    summoner.facingX = GetParam().facingX;
    summoner.facingZ = GetParam().facingZ;
    summoner.routeIndex = 0;
    summoner.UseSkill(0);
    const std::vector<ServerBullet*> marks = BulletsOfKind(game, 115);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->x, summoner.x);
    EXPECT_EQ(marks[0]->z, summoner.z);
    EXPECT_EQ(marks[0]->lifetime, 45);
    const std::vector<SEnemy*> fairies = EnemiesOfKind(game, KwM::Enemy::SEnemyFairy::kKind);
    ASSERT_EQ(fairies.size(), 4u);
    const std::pair<float, float> spots[] = {{0.0f, 32.0f}, {22.6f, 22.6f}, {32.0f, 0.0f}, {22.6f, -22.6f}};
    for (const auto& [dx, dz] : spots) {
        EXPECT_TRUE(std::any_of(fairies.begin(), fairies.end(), [&](const SEnemy* fairy) {
            return std::hypot(fairy->x - summoner.x - dx, fairy->z - summoner.z - dz) < 0.1f;
        })) << dx << ", " << dz;
    }
    SEnemy* staged = game.SpawnEnemyNear(KwM::Enemy::SEnemyFairy::kKind, 100.0f, 100.0f);
    ASSERT_NE(staged, nullptr);
    for (const SEnemy* fairy : fairies) {
        EXPECT_EQ(fairy->baseSpeed, 2.0f * staged->baseSpeed);
        EXPECT_EQ(fairy->stageParameterIndex, -1);
        EXPECT_EQ(fairy->routeIndex, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SummonTest, ::testing::ValuesIn(kSummonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A turned summoner still leaves its mark but calls nobody; other skills do nothing.
TEST_F(WaveEnemyTest, TurnedSummonerOnlyLeavesItsMark)
{
    SEnemy& summoner = Standing(13, 320.0f, 192.0f);
    summoner.UseSkill(SEnemy::kSkillWithoutPath);
    EXPECT_TRUE(BulletsOfKind(game, 115).empty());
    summoner.hostile = false;
    summoner.UseSkill(0);
    EXPECT_EQ(BulletsOfKind(game, 115).size(), 1u);
    EXPECT_TRUE(EnemiesOfKind(game, KwM::Enemy::SEnemyFairy::kKind).empty());
}

// On the open field a hunter makes for the nearest heroine, not for its goal.
TEST_F(WaveEnemyTest, HuntersMakeForTheNearestHeroine)
{
    game.PlaceHeroine(0, 96.0f, 340.0f, 1.0f, 0.0f);
    for (const uint8_t kind : {11, 13, 14}) {
        SEnemy* hunter = game.SpawnEnemyNear(kind, 320.0f, 96.0f);
        ASSERT_NE(hunter, nullptr);
        const float before = std::hypot(hunter->x - 96.0f, hunter->z - 340.0f);
        game.Step(60);
        EXPECT_LT(std::hypot(hunter->x - 96.0f, hunter->z - 340.0f), before - 30.0f) << int(kind);
        EXPECT_LT(hunter->x, 320.0f) << int(kind);
        Kill(*hunter);
        game.Step();
    }
}

// A corridor walled off by a barricade halfway, with the heroines beyond it.
struct WalledCorridorTest : ::testing::TestWithParam<uint8_t> {
    static KindHarness::Setup Corridor()
    {
        KindHarness::Setup setup = WaveEnemySetup();
        setup.height = 3;
        return setup;
    }

    KindHarness game{Corridor()};
};

// The cavalry and the flying attacker pass the barricade without taking it for a target and reach
// the heroines.
TEST_P(WalledCorridorTest, HunterPassesTheBarricade)
{
    STrap* barricade = game.PlaceTrap(kBarricadeKind, 336.0f, 48.0f);
    ASSERT_NE(barricade, nullptr);
    game.PlaceHeroine(0, 528.0f, 48.0f, -1.0f, 0.0f);
    game.PlaceHeroine(1, 560.0f, 48.0f, -1.0f, 0.0f);
    SEnemy* hunter = game.SpawnEnemyNear(GetParam(), 200.0f, 48.0f);
    ASSERT_NE(hunter, nullptr);
    hunter->hp = hunter->maxHp = 1000.0f;  // it outlasts the barricade's shots
    const float hp = barricade->hp;
    ASSERT_TRUE(game.StepUntil([&] {
        EXPECT_NE(hunter->GetTarget(), barricade);
        return hunter->x > 420.0f;
    }, 600));
    EXPECT_TRUE(hunter->HasPath());
    EXPECT_EQ(barricade->hp, hp);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WalledCorridorTest, ::testing::Values(11, 14),
                         [](const auto& info) { return info.param == 11 ? std::string("Cavalry") : std::string("FlyingAttacker"); });

}  // namespace
}  // namespace KwM::Game

namespace KwM::Game {
namespace {

using namespace Testing;

// One of every kind against the two heroines in both worlds, the heroines shooting back: the
// fight plays on for half a minute with every enemy mirrored everywhere, no bomber blasting more
// than once, and the summons bounded by the summoner's cool time.
TEST(WaveEnemyFightTest, EveryKindFightsOnInBothWorlds)
{
    KindHarness game{WaveEnemySetup()};
    game.PlaceHeroine(0, 480.0f, 160.0f, -1.0f, 0.0f);
    game.PlaceHeroine(1, 480.0f, 224.0f, -1.0f, 0.0f);
    for (const int32_t player : {0, 1}) game.ServerHeroine(player).hp = game.ServerHeroine(player).maxHp = 5000.0f;
    int32_t spawned = 0;
    for (const uint8_t kind : {4, 5, 9, 10, 11, 12, 13, 14}) {
        const int32_t record = kind == 5 ? kModeRecord : kPlainRecord;
        spawned += game.SpawnEnemyNear(kind, 96.0f + 24.0f * (kind % 4), 96.0f + 48.0f * (kind % 5), record) != nullptr;
    }
    ASSERT_EQ(spawned, 8);
    int32_t blasts = 0;
    for (int32_t step = 0; step < 1800; ++step) {
        if (step % 15 == 0) game.Push(step / 15 % 2, 0);
        for (const ServerBullet* bullet : BulletsOfKind(game, KwM::Enemy::SEnemySuicideBomberBullet::kKind)) {
            blasts += bullet->age == 0;
        }
        game.Step();
    }
    EXPECT_LE(blasts, 1);
    const int32_t summonings = 1800 / 90 + 1;  // at most one per cool time of the summoner
    EXPECT_LE(static_cast<int32_t>(EnemiesOfKind(game, KwM::Enemy::SEnemyFairy::kKind).size()), 4 * summonings);
    EXPECT_TRUE(game.Sync());
}

}  // namespace
}  // namespace KwM::Game

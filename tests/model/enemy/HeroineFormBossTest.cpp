// The bosses that take a heroine's form and her bullet kinds: Oriwen, Dorvelle, Selvane, Vostrine,
// Kestrin and Halvessa, in both worlds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "BossHarness.h"
#include "model/command/ClientCommands.h"
#include "model/demo/DemoKinds.h"
#include "model/enemy/EnemyVostrine.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/SEnemyDorvelle.h"
#include "model/enemy/SEnemyHalvessa.h"
#include "model/enemy/SEnemyKestrin.h"
#include "model/enemy/SEnemyOriwen.h"
#include "model/enemy/SEnemySelvane.h"
#include "model/enemy/SEnemyVostrine.h"
#include "model/player/ClientPlayerKestrin.h"
#include "model/server/SWorld.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using namespace KwM::Enemy;

constexpr float kFormStandX = 320.0f;
constexpr float kFormStandZ = 192.0f;
constexpr const char16_t* kFormPrefixes[] = {u"EnemyOriwen",   u"EnemyDorvelle", u"EnemySelvane",
                                             u"EnemyVostrine", u"EnemyKestrin",  u"EnemyHalvessa"};

// Beside the shared boss values: 4000 HP, shots 8 ahead where a kind says so; still skills 16
// ahead, with a box 96 long, and Ex1 30.
KindHarness::Setup HeroineFormSetup(std::vector<uint8_t> heroines)
{
    KindHarness::Setup setup = BossSetup(kFormPrefixes, {{u"_HP", 4000.0f},
                                                         {u"_Bullet_DistanceForward", 8.0f},
                                                         {u"_Bullet_Sub1_Ex1", 30.0f},
                                                         {u"_Bullet_Sub1_Height", 96.0f},
                                                         {u"_Bullet_Sub1_DistanceForward", 16.0f}});
    setup.heroines = std::move(heroines);
    return setup;
}

class HeroineFormBossTest : public ::testing::Test {
protected:
    explicit HeroineFormBossTest(std::vector<uint8_t> heroines = {KwM::Player::PlayerTavel::kKind,
                                                                  KwM::Player::PlayerTavel::kKind})
        : game(HeroineFormSetup(std::move(heroines)))
    {
    }

    // A boss that stands facing east and never attacks by itself.
    SEnemy& Standing(uint8_t kind, int32_t record = kPlainRecord, float x = kFormStandX)
    {
        return StandingBoss(game, kind, x, kFormStandZ, record);
    }

    // The server bullets of a bullet kind.
    std::vector<ServerBullet*> ServerBulletsOf(uint8_t kind) const
    {
        std::vector<ServerBullet*> found;
        for (ServerBullet* bullet : game.ServerBullets()) {
            if (bullet->GetBulletKind() == kind) found.push_back(bullet);
        }
        return found;
    }

    // A still enemy on the players' side, which the bosses' skills hit.
    DummyEnemy& Turned(float x, float z)
    {
        DummyEnemy& enemy = game.AddEnemy(x, z);
        enemy.homeSide = enemy.hostile = false;
        return enemy;
    }

    KindHarness game;
};

struct FormShotCase {
    const char* name;
    uint8_t kind;
    int32_t type;
    uint8_t bullet;  // 0: no shot; the fields below only matter for a shot
    bool box = false;  // else a circle of radius 12
    int32_t hits = 0;
    bool vanishes = false;
    float attack = 0.0f;
    float speed = 0.0f;
    float push = 0.0f;   // along the facing
    float ahead = 0.0f;  // of the start point along the facing
};

const FormShotCase kFormShotCases[] = {
    {"Oriwen", 34, 0, 68, false, 1, true, 6.0f, 4.0f, 0.0f, 0.0f},
    {"OriwenOnTraps", 34, 4, 68, false, 1, true, 6.0f, 4.0f, 0.0f, 0.0f},
    {"OriwenSkillShootsNothingHere", 34, 1, 0},
    {"Dorvelle", 36, 0, 13, false, 1, true, 6.0f, 4.0f, 2.0f, 8.0f},
    {"Selvane", 37, 0, 51, false, 1, true, 6.0f, 4.0f, 2.0f, 0.0f},
    {"SelvaneSkillShootsNothingHere", 37, 1, 0},
    {"Vostrine", 39, 0, 5, false, 1, false, 6.0f, 4.0f, 2.0f, 8.0f},
    {"VostrineOnTraps", 39, 4, 5, false, 1, false, 6.0f, 4.0f, 2.0f, 8.0f},
    {"VostrineBlow", 39, 1, 7, true, 300, true, 10.0f, 0.0f, 0.0f, 16.0f},
    {"VostrineSecondSkillNothing", 39, 2, 0},
    {"VostrineSpellNothing", 39, 3, 0},
    {"Kestrin", 41, 0, 29, false, 1, false, 6.0f, 4.0f, 2.0f, 8.0f},
    {"KestrinSkillShootsNothingHere", 41, 1, 0},
    {"Halvessa", 42, 0, 47, false, 1, true, 6.0f, 4.0f, 2.0f, 0.0f},
    {"HalvessaOnTraps", 42, 4, 47, false, 1, true, 6.0f, 4.0f, 2.0f, 0.0f},
    {"HalvessaSpellNothing", 42, 3, 0},
};

void PrintTo(const FormShotCase& row, std::ostream* out)
{
    *out << row.name;
}

class HeroineFormShotTest : public HeroineFormBossTest, public ::testing::WithParamInterface<FormShotCase> {};

// An attack command of each type makes the boss's shot on the clients: its kind, hit area, number
// of hits and whether it vanishes at the last, damage, speed, push, start point, side, and whether
// it hits traps too.
TEST_P(HeroineFormShotTest, AttackMakesTheKindsShot)
{
    const FormShotCase& shot = GetParam();
    ClientEnemy& mirror = EnemyMirror(game, Standing(shot.kind));
    mirror.FireBullet(shot.type);
    game.StepUntil([&] { return !ClientShots(game).empty(); }, 5);
    const std::vector<ClientBullet*> shots = ClientShots(game);
    ASSERT_EQ(shots.size(), shot.bullet != 0 ? 1u : 0u);
    if (shot.bullet == 0) return;
    const ClientBullet& bullet = *shots.front();
    EXPECT_EQ(bullet.GetBulletKind(), shot.bullet);
    if (shot.box) {
        EXPECT_EQ(bullet.circleRadius, 0.0f);
        EXPECT_EQ(bullet.rectangleWidth, 64.0f);
        EXPECT_EQ(bullet.rectangleLength, 96.0f);
    } else {
        EXPECT_EQ(bullet.circleRadius, 12.0f);
    }
    EXPECT_EQ(bullet.maximumHits, shot.hits);
    EXPECT_EQ(bullet.finishAtMaximum, shot.vanishes);
    EXPECT_FLOAT_EQ(bullet.attack, shot.attack);
    EXPECT_FLOAT_EQ(bullet.velocityX, shot.speed);
    EXPECT_FLOAT_EQ(bullet.velocityZ, 0.0f);
    EXPECT_FLOAT_EQ(bullet.knockBackX, shot.push);
    EXPECT_EQ(bullet.alsoHitsTraps, shot.type == ClientEnemy::kAttackWithoutPath);
    EXPECT_EQ(bullet.targetSide, ClientBullet::kHitsFriendly);
    EXPECT_NEAR(bullet.x - bullet.velocityX * static_cast<float>(bullet.age), mirror.x + shot.ahead, 0.01f);
    EXPECT_NEAR(bullet.y, mirror.y + 24.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroineFormShotTest, ::testing::ValuesIn(kFormShotCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the skill (slot 1) makes a server bullet, of the heroine's kind for it; Vostrine's skill
// makes none, her blow being the clients'.
TEST_F(HeroineFormBossTest, OnlyTheSkillMakesTheServerBulletOfTheHeroinesKind)
{
    const std::pair<uint8_t, uint8_t> kinds[] = {{34, 71}, {36, 16}, {37, 54}, {39, 0}, {41, 30}, {42, 50}};
    float x = 96.0f;
    for (const auto& [kind, bullet] : kinds) {
        SEnemy& boss = Standing(kind, kPlainRecord, x);
        x += 80.0f;
        for (const int32_t type : {0, 2, 3, 4}) boss.UseSkill(type);
        EXPECT_TRUE(game.ServerBullets().empty()) << int{kind};
        boss.UseSkill(ServerBoss::kSkill);
        const std::vector<ServerBullet*> made = game.ServerBullets();
        ASSERT_EQ(made.size(), bullet != 0 ? 1u : 0u) << int{kind};
        if (bullet != 0) {
            EXPECT_EQ(made.front()->GetBulletKind(), bullet);
        }
        for (ServerBullet* left : made) game.Server().RemoveObject(left, 0);
    }
}

// Oriwen's blast damages a heroine in its box by Attack and pushes her on her client along its way
// by Ex1 x 1.2 at level 1.
TEST_F(HeroineFormBossTest, OriwenBlastPushesAHeroineWithTheLevelsStrength)
{
    SEnemy& oriwen = Standing(SEnemyOriwen::kKind);
    game.PlaceHeroine(0, oriwen.x + 40.0f, oriwen.z, -1.0f, 0.0f);
    const float startX = game.ClientHeroine(0).x;
    oriwen.UseSkill(ServerBoss::kSkill);
    const std::vector<ServerBullet*> blasts = ServerBulletsOf(SEnemyOriwenBulletSub1::kKind);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<SEnemyOriwenBulletSub1*>(blasts.front())->strength, 36.0f);
    game.Step(30);
    EXPECT_EQ(DamageTaken(game.ServerHeroine(0)), 10.0f);
    EXPECT_GT(game.ClientHeroine(0).x, startX + 36.0f) << "pushed east, away from her";
    EXPECT_NEAR(game.ClientHeroine(0).z, kFormStandZ, 0.5f);
}

// The blast hits at most 30 characters and is gone once it has: of 31 turned enemies in its box
// one is spared, and no hostile enemy is touched.
TEST_F(HeroineFormBossTest, OriwenBlastStopsAtThirtyHits)
{
    // A box wide enough for 31 bodies that do not touch.
    LoadParameters({{u"EnemyOriwen_Bullet_Sub1_Width", 160.0f}, {u"EnemyOriwen_Bullet_Sub1_Height", 160.0f}});
    SEnemy& oriwen = Standing(SEnemyOriwen::kKind);
    DummyEnemy& hostile = game.AddEnemy(oriwen.x - 20.0f, oriwen.z);
    std::vector<DummyEnemy*> turned;
    for (int32_t i = 0; i < 31; ++i) {
        turned.push_back(&Turned(oriwen.x + 14.0f * static_cast<float>(1 + i % 6), oriwen.z - 35.0f + 14.0f * static_cast<float>(i / 6)));
    }
    oriwen.UseSkill(ServerBoss::kSkill);
    game.Step(3);
    const auto hit = std::count_if(turned.begin(), turned.end(), [](const DummyEnemy* enemy) { return DamageTaken(*enemy) == 10.0f; });
    EXPECT_EQ(hit, 30);
    EXPECT_EQ(DamageTaken(hostile), 0.0f);
    EXPECT_TRUE(ServerBulletsOf(SEnemyOriwenBulletSub1::kKind).empty());
}

struct ZoneCase {
    const char* name;
    uint8_t kind;
    const char* effect;
    int32_t heldCycle;  // the length of a cycle running when the zone arrives; 0: it never ends under the zone
};

const ZoneCase kZoneCases[] = {{"DorvelleDoublesTheCycle", SEnemyDorvelle::kKind, SEnemyDorvelleAffecter::kName, 40},
                               {"SelvaneStopsTheCycle", SEnemySelvane::kKind, SEnemySelvaneAffecter::kName, 0}};

void PrintTo(const ZoneCase& row, std::ostream* out) { *out << row.name; }

class HeroineFormZoneTest : public HeroineFormBossTest, public ::testing::WithParamInterface<ZoneCase> {};

// A trap that cycles whenever it may (cool time 20) is covered in its cool phase by a zone that
// lives 200 ticks: Dorvelle's lets the running cycle end after twice its cool time, Selvane's not
// at all; neither lets a new cycle start while it covers the trap, and a few updates after the zone
// has gone the trap cycles again. The effect is renewed, never stacked, and never holds more than
// five updates ahead; the zone hurts nobody and lives out its lifetime.
TEST_P(HeroineFormZoneTest, ZoneHoldsTheTrapsItCovers)
{
    const ZoneCase& zone = GetParam();
    game.SetMoney(5000);
    SEnemy& boss = Standing(zone.kind);
    const auto trap = MakeReference<Demo::DemoTrap>();
    trap->SetKind(0);  // a floor
    ASSERT_TRUE(game.Server().PlaceTrap(trap.get(), boss.x + 48.0f, boss.z, 1.0f, 0.0f));
    trap->coolTime = 20;
    trap->executingDelay = 0;
    game.PlaceHeroine(0, boss.x + 16.0f, boss.z + 20.0f, 1.0f, 0.0f);
    ASSERT_TRUE(game.StepUntil([&] { return trap->executionTimer == 5; }, 60));

    boss.UseSkill(ServerBoss::kSkill);
    game.Step();
    const STrapAffecter* effect = trap->FindAffecter(zone.effect);
    ASSERT_NE(effect, nullptr);
    int32_t longest = 0;
    bool restarted = false;  // a new cycle under the zone
    bool ended = false;
    for (int32_t tick = 1; tick < 199; ++tick) {
        const bool idle = trap->executionTimer == -1;
        restarted = restarted || (ended && !idle);
        ended = ended || idle;
        longest = std::max(longest, trap->executionTimer);
        EXPECT_EQ(trap->FindAffecter(zone.effect), effect) << tick;
        EXPECT_LE(effect->GetRemainingFrames(), 5);
        game.Step();
    }
    EXPECT_FALSE(restarted);
    if (zone.heldCycle != 0) {
        EXPECT_TRUE(ended);
        EXPECT_EQ(longest, zone.heldCycle);
    } else {
        EXPECT_FALSE(ended);
    }
    EXPECT_EQ(DamageTaken(game.ServerHeroine(0)), 0.0f);
    EXPECT_EQ(ServerBulletsOf(static_cast<uint8_t>(zone.kind == SEnemyDorvelle::kKind ? 16 : 54)).size(), 1u);
    game.Step(2);
    EXPECT_TRUE(game.ServerBullets().empty());
    // Free again: a new cycle starts within the effect's last updates and the one after.
    EXPECT_TRUE(game.StepUntil([&] { return trap->executionTimer == 1; }, 10 + zone.heldCycle));
    EXPECT_EQ(trap->FindAffecter(zone.effect), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroineFormZoneTest, ::testing::ValuesIn(kZoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Selvane's aura lasts as long as her zone and shows on every client; a second skill while it runs
// makes a second zone but neither a second aura nor a longer one.
TEST_F(HeroineFormBossTest, SelvaneAuraIsNotRenewedWhileItRuns)
{
    SEnemy& selvane = Standing(SEnemySelvane::kKind);
    selvane.UseSkill(ServerBoss::kSkill);
    SCharactorAffecter* aura = selvane.FindAffecter(ServerSelvaneAuraAffecter::kName);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->GetRemainingFrames(), 200);
    game.Step(50);
    const int32_t left = aura->GetRemainingFrames();
    selvane.UseSkill(ServerBoss::kSkill);
    EXPECT_EQ(selvane.FindAffecter(ServerSelvaneAuraAffecter::kName), aura);
    EXPECT_EQ(aura->GetRemainingFrames(), left);
    EXPECT_EQ(ServerBulletsOf(SEnemySelvaneBulletSub1::kKind).size(), 2u);
    for (int32_t world = 0; world < 2; ++world) {
        EXPECT_TRUE(game.StepUntil([&] { return EnemyMirror(game, selvane, world).VisualAffecterCount(12) == 1; }, 30));
    }
    ASSERT_TRUE(game.StepUntil([&] { return selvane.FindAffecter(ServerSelvaneAuraAffecter::kName) == nullptr; }, 200));
    EXPECT_TRUE(game.StepUntil([&] { return EnemyMirror(game, selvane, 1).VisualAffecterCount(12) == 0; }, 30));
}

// Halvessa's orb hits each heroine in it once, however long it stays, by Attack x 1.2 at level 1
// times the stage's attack factor (2 here).
TEST_F(HeroineFormBossTest, HalvessaOrbHitsEachOnceWithTheLevelsDamage)
{
    SEnemy& halvessa = Standing(SEnemyHalvessa::kKind, kModeRecord);
    game.PlaceHeroine(0, halvessa.x + 24.0f, halvessa.z, -1.0f, 0.0f);
    game.PlaceHeroine(1, halvessa.x + 16.0f, halvessa.z + 30.0f, -1.0f, 0.0f);
    halvessa.UseSkill(ServerBoss::kSkill);
    game.Step(150);
    EXPECT_EQ(DamageTaken(game.ServerHeroine(0)), 24.0f);
    EXPECT_EQ(DamageTaken(game.ServerHeroine(1)), 24.0f);
}

// Vostrine's blow is made on every client: a box 96 long along her facing and 64 across, 16 ahead,
// which cuts both heroines once; only the client of player 0 reports the hits.
TEST_F(HeroineFormBossTest, VostrineBlowIsTheClientsBoxAlongHerFacing)
{
    SEnemy& vostrine = Standing(SEnemyVostrine::kKind);
    // 56 ahead lies in the box only if its length runs along her facing.
    game.PlaceHeroine(0, vostrine.x + 56.0f, vostrine.z, -1.0f, 0.0f);
    game.PlaceHeroine(1, vostrine.x + 16.0f, vostrine.z + 28.0f, -1.0f, 0.0f);
    for (int32_t world = 0; world < 2; ++world) EnemyMirror(game, vostrine, world).FireBullet(EnemyVostrine::kSkill);
    game.Step(20);
    EXPECT_EQ(DamageTaken(game.ServerHeroine(0)), 10.0f);
    EXPECT_EQ(DamageTaken(game.ServerHeroine(1)), 10.0f);
    EXPECT_TRUE(game.SentBy<Command_C2S_Damage>(1).empty());
}

struct DashCase {
    const char* name;
    float length;    // Sub1 Height
    float startX;
    float facingX;   // east 1, west -1
    float obstacle;  // a heroine this far ahead; 0 none
    float landing;   // how far ahead she lands; -1: as far as the field allows
};

const DashCase kDashCases[] = {
    {"LandsAtTheLastFreeStep", 100.0f, 160.0f, 1.0f, 0.0f, 100.0f},
    {"PassesAHeroineInTheWay", 100.0f, 160.0f, 1.0f, 40.0f, 100.0f},
    {"HerOwnBodyBlocksTheNearSteps", 12.0f, 160.0f, 1.0f, 0.0f, 0.0f},
    {"BelowOneStepNoDash", 3.0f, 160.0f, 1.0f, 0.0f, 0.0f},
    {"StaysInsideTheField", 400.0f, 96.0f, -1.0f, 0.0f, -1.0f},
};

void PrintTo(const DashCase& row, std::ostream* out) { *out << row.name; }

class KestrinDashTest : public HeroineFormBossTest, public ::testing::WithParamInterface<DashCase> {};

// At the blade's first update Kestrin lands at the farthest free step of 4 within its length,
// past anything in the way, never off the field; the blade's box is as long as her way and cuts
// the heroine in it.
TEST_P(KestrinDashTest, DashesToTheFarthestFreeStep)
{
    const DashCase& dash = GetParam();
    LoadParameters({{u"EnemyKestrin_Bullet_Sub1_Height", dash.length}});
    SEnemy& kestrin = Standing(SEnemyKestrin::kKind, kPlainRecord, dash.startX);
    kestrin.facingX = dash.facingX;
    const float startX = kestrin.x;
    game.PlaceHeroine(0, dash.obstacle != 0.0f ? startX + dash.obstacle : 96.0f, dash.obstacle != 0.0f ? kestrin.z : 96.0f, -1.0f, 0.0f);
    kestrin.UseSkill(ServerBoss::kSkill);
    game.Step();
    const std::vector<ServerBullet*> blades = ServerBulletsOf(SEnemyKestrinBulletSub1::kKind);
    ASSERT_EQ(blades.size(), 1u);
    EXPECT_NEAR(kestrin.z, kFormStandZ, 0.01f);
    EXPECT_EQ(kestrin.y, 0.0f);
    const float way = (kestrin.x - startX) * dash.facingX;
    if (dash.landing >= 0.0f) {
        EXPECT_NEAR(way, dash.landing, 0.01f);
    } else {
        EXPECT_GT(way, 0.0f);
        EXPECT_GE(kestrin.x, 0.0f);
    }
    EXPECT_NEAR(blades.front()->length, way, 0.01f);
    game.Step();
    EXPECT_EQ(DamageTaken(game.ServerHeroine(0)), dash.obstacle != 0.0f ? 10.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, KestrinDashTest, ::testing::ValuesIn(kDashCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A blade whose boss has left the world before its first update carries nobody, has a box of no
// length, and still leaves at the end of its lifetime.
TEST_F(HeroineFormBossTest, KestrinBladeWithoutItsBossMakesNoDash)
{
    SEnemy& kestrin = Standing(SEnemyKestrin::kKind);
    const ReferencePtr<SEnemy> held = ReferencePtr<SEnemy>::Share(&kestrin);
    const float startX = kestrin.x;
    kestrin.UseSkill(ServerBoss::kSkill);
    game.Server().RemoveObject(&kestrin, 0);
    game.Step();
    ASSERT_EQ(kestrin.GetBody(), nullptr);
    const std::vector<ServerBullet*> blades = ServerBulletsOf(SEnemyKestrinBulletSub1::kKind);
    ASSERT_EQ(blades.size(), 1u);
    EXPECT_EQ(kestrin.x, startX);
    EXPECT_EQ(blades.front()->length, 0.0f);
    EXPECT_TRUE(game.StepUntil([&] { return game.ServerBullets().empty(); }, 200));
}

// The enemy Kestrin's blade has the bullet kind of the heroine's dash, but no player owns it: on
// neither client does it carry a heroine Kestrin or report a hit, though the server's blade cuts.
TEST(SharedBulletKindTest, EnemyDashMovesNoHeroineAndReportsNothing)
{
    constexpr uint8_t kKestrin = KwM::Player::ClientPlayerKestrin::kKind;
    KindHarness game(HeroineFormSetup({kKestrin, kKestrin}));
    SEnemy* kestrin = game.SpawnEnemyNear(SEnemyKestrin::kKind, kFormStandX, kFormStandZ, kPlainRecord);
    ASSERT_NE(kestrin, nullptr);
    game.Server().bossCutin = false;
    kestrin->facingX = 1.0f;
    kestrin->facingZ = 0.0f;
    // Both heroines face east, as a dash of theirs would carry them; one stands in the blade's box.
    const std::pair<float, float> places[] = {{kestrin->x + 40.0f, kestrin->z}, {160.0f, 96.0f}};
    for (int32_t player = 0; player < 2; ++player) game.PlaceHeroine(player, places[player].first, places[player].second, 1.0f, 0.0f);
    DummyEnemy& enemy = game.AddEnemy(200.0f, 96.0f);
    ASSERT_TRUE(game.Sync());
    const float bossX = kestrin->x;

    kestrin->UseSkill(ServerBoss::kSkill);
    bool mirrored = false;
    for (int32_t step = 0; step < 40; ++step) {
        game.Step();
        for (ClientBaseBullet* bullet : game.ClientBullets(0)) {
            mirrored = mirrored || bullet->GetBulletKind() == SEnemyKestrinBulletSub1::kKind;
        }
    }
    EXPECT_TRUE(mirrored) << "the clients mirror the blade";
    EXPECT_GT(kestrin->x, bossX + 50.0f) << "the boss dashed on the server";
    EXPECT_GT(DamageTaken(game.ServerHeroine(0)), 0.0f);
    for (int32_t world = 0; world < 2; ++world) {
        for (int32_t player = 0; player < 2; ++player) {
            EXPECT_NEAR(game.ClientHeroine(player, world).x, places[player].first, 0.5f) << world << player;
            EXPECT_NEAR(game.ClientHeroine(player, world).z, places[player].second, 0.5f) << world << player;
        }
    }
    for (int32_t player = 0; player < 2; ++player) EXPECT_TRUE(game.SentBy<Command_C2S_Damage>(player).empty()) << player;
    EXPECT_EQ(DamageTaken(enemy), 0.0f);
}

}  // namespace
}  // namespace KwM::Game

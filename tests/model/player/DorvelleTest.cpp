#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "SkillTotals.h"
#include "model/client/World.h"
#include "model/player/PlayerDorvelle.h"
#include "model/player/SPlayerDorvelle.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::ClientHeroine;
using KwM::Player::PlayerDorvelle;
using KwM::Player::PlayerDorvelleBullet;
using KwM::Player::SPlayerDorvelleBulletSub2;

// She stands in the middle of a tile row facing east; her skills land 96 ahead, on the middle of
// the tile where the first trap stands. The second trap is within their radius (64) too.
constexpr float kDorvelleX = 144.0f;
constexpr float kDorvelleZ = 208.0f;
constexpr float kSpotX = kDorvelleX + 96.0f;
constexpr float kOtherTrapX = kSpotX + 32.0f;
constexpr float kOtherTrapZ = kDorvelleZ + 32.0f;
constexpr uint8_t kAttackingFloor = 2;

std::vector<std::pair<std::u16string, float>> DorvelleValues(float ricochetChance = 0.0f)
{
    std::vector<std::pair<std::u16string, float>> values = {
        {u"PlayerDorvelle_MP_Repair", 0.0f}, {u"PlayerDorvelle_HP_Repair", 0.0f},
        {u"PlayerDorvelle_Bullet_Attack", 10.0f}, {u"PlayerDorvelle_Bullet_Count", 1.0f},
        {u"PlayerDorvelle_Bullet_Angle", 0.0f}, {u"PlayerDorvelle_Bullet_Radius", 8.0f},
        {u"PlayerDorvelle_Bullet_Ex1", ricochetChance},
        {u"PlayerDorvelle_Bullet_Sub1_MP", 20.0f}, {u"PlayerDorvelle_Bullet_Sub1_CoolTime", 30.0f}, {u"PlayerDorvelle_Bullet_Sub1_ExistingTime", 60.0f},
        {u"PlayerDorvelle_Bullet_Sub2_ExistingTime", 60.0f}, {u"PlayerDorvelle_Bullet_Spell_Ex1", 30.0f},
        {u"PlayerDorvelle_Bullet_Spell_ExistingTime", 60.0f},
    };
    for (const char16_t* set : {u"Sub1", u"Sub2", u"Spell"}) {
        const std::u16string prefix = std::u16string(u"PlayerDorvelle_Bullet_") + set;
        values.emplace_back(prefix + u"_Radius", 64.0f);
        values.emplace_back(prefix + u"_DistanceForward", 96.0f);
    }
    return values;
}

KindHarness::Setup DorvelleSetup(int32_t players, float ricochetChance = 0.0f)
{
    KindHarness::Setup setup = HeroineSetup(PlayerDorvelle::kKind, DorvelleValues(ricochetChance));
    setup.heroines.assign(static_cast<size_t>(players), PlayerDorvelle::kKind);
    return setup;
}

struct DorvelleTest : ::testing::Test {
    KindHarness game{DorvelleSetup(1)};

    void SetUp() override { game.PlaceHeroine(0, kDorvelleX, kDorvelleZ, 1.0f, 0.0f); }

    // An attacking floor under a still enemy: it strikes once and then cools down for hundreds
    // of ticks. The floor beside it has nobody on it and stays idle.
    void StrikeOnce(STrap*& struck, STrap*& idle, DummyEnemy*& walker)
    {
        struck = game.PlaceTrap(kAttackingFloor, kSpotX, kDorvelleZ);
        idle = game.PlaceTrap(kAttackingFloor, kOtherTrapX, kOtherTrapZ);
        ASSERT_NE(struck, nullptr);
        ASSERT_NE(idle, nullptr);
        walker = &game.AddEnemy(kSpotX, kDorvelleZ);
        ASSERT_TRUE(game.Sync());
        ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(*walker) > 0.0f; }, 100));
        game.Step(20);
    }
};

struct RicochetCase {
    const char* name;
    float chance;
    int32_t ricochetsBefore;
    size_t ricochets;  // new shots flying off the enemy
};

// A chance above 1 beats every draw and 0 none; a chain stops after 16 ricochets.
constexpr RicochetCase kRicochetCases[] = {
    {"NeverAtChanceZero", 0.0f, 0, 0},
    {"AlwaysAboveOne", 2.0f, 0, 1},
    {"UpToTheLastAllowed", 2.0f, PlayerDorvelleBullet::kMaxRicochets - 1, 1},
    {"NotBeyondTheLimit", 2.0f, PlayerDorvelleBullet::kMaxRicochets, 0},
};

struct DorvelleRicochetTest : ::testing::TestWithParam<RicochetCase> {};

// A shot of the heroine's own client hits the enemy; a ricochet leaves from where it stands and
// never hits it again, so the server counts one hit.
TEST_P(DorvelleRicochetTest, ShotRicochetsOffTheEnemyItHitsWithoutHittingItAgain)
{
    const RicochetCase& shot = GetParam();
    KindHarness game(DorvelleSetup(1, shot.chance));
    game.PlaceHeroine(0, kDorvelleX, kDorvelleZ, 0.0f, 1.0f);
    DummyEnemy& enemy = game.AddEnemy(kSpotX, kDorvelleZ);
    ASSERT_TRUE(game.Sync());
    const auto& heroine = static_cast<const ClientHeroine&>(game.ClientHeroine(0));
    const auto bullet = MakeReference<PlayerDorvelleBullet>(heroine.Set(0), 0, shot.ricochetsBefore);
    Placing::At(*bullet, kSpotX - 12.0f, 24.0f, kDorvelleZ);
    bullet->directionX = 1.0f;
    game.Client(0).AddObject(bullet.get(), 0);
    game.Step(10);
    const std::vector<ClientBaseBullet*> flying = game.ClientBullets(0);
    EXPECT_EQ(std::count_if(flying.begin(), flying.end(),
                            [](const ClientBaseBullet* b) { return b->GetBulletKind() == PlayerDorvelleBullet::kKind; }),
              static_cast<std::ptrdiff_t>(shot.ricochets));
    EXPECT_EQ(DamageTaken(enemy), 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DorvelleRicochetTest, ::testing::ValuesIn(kRicochetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DorvelleTest, NormalShotIsHerRicochetingShot)
{
    DummyEnemy& enemy = game.AddEnemy(kSpotX, kDorvelleZ);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 0));
    ASSERT_TRUE(game.StepUntil([&] { return !game.ClientBullets(0).empty(); }, 10));
    const std::vector<ClientBaseBullet*> flying = game.ClientBullets(0);
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_NE(dynamic_cast<PlayerDorvelleBullet*>(flying.front()), nullptr);
    game.Step(40);
    EXPECT_EQ(DamageTaken(enemy), 10.0f);
}

// Sub1 costs 20 MP, of which a twentieth per level comes back: half of it at level 10.
TEST_F(DorvelleTest, Sub1GivesBackATwentiethOfItsCostPerLevel)
{
    for (const auto& [level, left] : {std::pair{0, 80.0f}, std::pair{10, 90.0f}}) {
        SPlayer& heroine = game.ServerHeroine(0);
        heroine.mp = heroine.maxMp;
        game.SetAttackLevel(0, 1, level);
        ASSERT_TRUE(game.Fire(0, 1)) << level;
        game.Step(10);
        EXPECT_EQ(heroine.mp, left) << level;
        game.Step(60);
    }
}

// The cooling floor is ready at once and strikes again; the idle one stays idle. The clients see
// both strikes.
TEST_F(DorvelleTest, Sub1MakesTheTrapsAroundItReadyAgain)
{
    STrap* struck = nullptr;
    STrap* idle = nullptr;
    DummyEnemy* walker = nullptr;
    ASSERT_NO_FATAL_FAILURE(StrikeOnce(struck, idle, walker));
    ASSERT_EQ(DamageTaken(*walker), 20.0f);
    ASSERT_GT(struck->executionTimer, 0);
    ASSERT_TRUE(game.Fire(0, 1));
    game.Step(30);
    EXPECT_EQ(DamageTaken(*walker), 40.0f);
    EXPECT_EQ(idle->triggerTimer, -1);
    EXPECT_EQ(idle->executionTimer, -1);
    const auto& shown = game.ShownDamage(0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), std::pair{walker->objectId, 20}), 2);
}

// Two Spells landing on the same tick offer the haste twice under one name: the cooling floor's
// cool time jumps ahead by the boost (30) once, on one tick; the idle floor is left idle.
TEST(DorvelleSpellTest, SpellHastensACoolingTrapOnceEvenUnderTwoSpells)
{
    KindHarness game(DorvelleSetup(2));
    game.PlaceHeroine(0, kDorvelleX, kDorvelleZ, 1.0f, 0.0f);
    game.PlaceHeroine(1, kSpotX, kDorvelleZ - 96.0f, 0.0f, 1.0f);
    STrap* struck = game.PlaceTrap(kAttackingFloor, kSpotX, kDorvelleZ);
    STrap* idle = game.PlaceTrap(kAttackingFloor, kOtherTrapX, kOtherTrapZ);
    ASSERT_NE(struck, nullptr);
    ASSERT_NE(idle, nullptr);
    DummyEnemy& walker = game.AddEnemy(kSpotX, kDorvelleZ);
    game.SetSpellGauge(200.0f);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(walker) > 0.0f; }, 100));
    game.Push(0, 3);
    game.Push(1, 3);
    game.Step();
    game.Push(0, 3);
    game.Push(1, 3);
    std::vector<int32_t> advances;
    for (int32_t step = 0; step < 60; ++step) {
        const int32_t before = struck->executionTimer;
        game.Step();
        advances.push_back(struck->executionTimer - before);
        EXPECT_EQ(idle->executionTimer, -1);
    }
    EXPECT_EQ(std::count(advances.begin(), advances.end(), 1 + 30), 1);
    EXPECT_EQ(std::count(advances.begin(), advances.end(), 1), 59);
    EXPECT_EQ(game.Server().spellGauge, 0.0f);
}

// Enemies inside the circle on its first tick go back there on its last (60 ticks later); one
// that was outside, and one that died meanwhile, stay where they are.
TEST_F(DorvelleTest, Sub2PutsTheEnemiesItFoundBackWhereTheyStood)
{
    DummyEnemy& inside = game.AddEnemy(kSpotX, kDorvelleZ);
    DummyEnemy& outside = game.AddEnemy(kSpotX + 100.0f, kDorvelleZ);
    DummyEnemy& dying = game.AddEnemy(kSpotX + 10.0f, kDorvelleZ + 20.0f);
    const ReferencePtr<DummyEnemy> held = ReferencePtr<DummyEnemy>::Share(&dying);  // read after the world lets it go
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 2));
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    game.Step(2);
    ASSERT_EQ(game.ServerBullets().front()->GetBulletKind(), SPlayerDorvelleBulletSub2::kKind);
    Placing::At(inside, 400.0f, 0.0f, 300.0f);
    Placing::At(outside, 500.0f, 0.0f, 100.0f);
    Placing::At(dying, 500.0f, 0.0f, 300.0f);
    DamageInfo lethal;
    lethal.attack = 5000;
    dying.Damage(false, -1, 0, lethal);
    ASSERT_TRUE(game.StepUntil([&] { return game.ServerBullets().empty(); }, 70));
    EXPECT_EQ((std::pair<float, float>(inside.x, inside.z)), std::pair(kSpotX, kDorvelleZ));
    EXPECT_EQ((std::pair<float, float>(outside.x, outside.z)), std::pair(500.0f, 100.0f));
    EXPECT_NE((std::pair<float, float>(dying.x, dying.z)), std::pair(kSpotX + 10.0f, kDorvelleZ + 20.0f));
}

}  // namespace
}  // namespace KwM::Game

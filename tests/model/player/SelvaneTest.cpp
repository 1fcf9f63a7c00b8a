#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SkillTotals.h"
#include "Summons.h"
#include "model/enemy/ClientEnemyAmbrin.h"
#include "model/enemy/ServerEnemyAmbrin.h"
#include "model/player/ClientSelvane.h"
#include "model/player/ServerSelvane.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Enemy::ServerEnemyAmbrin;
using KwM::Player::ClientSelvane;
using KwM::Player::ClientSelvaneBullet;
using KwM::Player::ServerSelvaneSpellAffecter;
using KwM::Player::ServerSelvaneSub1Affecter;

constexpr uint8_t kSelvane = ClientSelvane::kKind;
constexpr float kFireX = kHeroineX + 64.0f;  // the firewall's centre
constexpr float kAmbrinHp = 100.0f;

// Skills that start on every push; a firewall 64 ahead of 64 x 64 that lasts 40 ticks at level 0,
// slows by half and burns 5 every 10 ticks for 25 ticks after the last touch; Ambrins that lose
// 5 HP every 60 ticks and look for nobody.
std::vector<std::pair<std::u16string, float>> SelvaneValues(std::vector<std::pair<std::u16string, float>> extra = {})
{
    std::vector<std::pair<std::u16string, float>> values = {
        {u"PlayerSelvane_MP_Repair", 0.0f}, {u"PlayerSelvane_HP_Repair", 0.0f},
        {u"PlayerSelvane_Bullet_Attack", 10.0f}, {u"PlayerSelvane_Bullet_Angle", 30.0f},
        {u"PlayerSelvane_Bullet_Ex1", 15.0f}, {u"PlayerSelvane_Bullet_Radius", 8.0f},
        {u"PlayerSelvane_Bullet_Sub1_Attack", 5.0f}, {u"PlayerSelvane_Bullet_Sub1_ExistingTime", 40.0f},
        {u"PlayerSelvane_Bullet_Sub1_Width", 64.0f}, {u"PlayerSelvane_Bullet_Sub1_Height", 64.0f},
        {u"PlayerSelvane_Bullet_Sub1_DistanceForward", 64.0f}, {u"PlayerSelvane_Bullet_Sub1_DistanceForwardOffset", 0.0f},
        {u"PlayerSelvane_Trap_Firewall_Coefficient", 0.5f}, {u"PlayerSelvane_Trap_Firewall_AffectingTime", 25.0f},
        {u"PlayerSelvane_Trap_Firewall_DamageTimeSpan", 10.0f},
        {u"PlayerSelvane_Bullet_Sub1_CoolTime", 60.0f}, {u"PlayerSelvane_Bullet_Sub1_MP", 0.0f},
        {u"PlayerSelvane_Bullet_Sub2_MP", 0.0f}, {u"PlayerSelvane_Bullet_Sub2_CoolTime", 0.0f},
        {u"PlayerSelvane_Bullet_Sub2_AttackSpeed", 1.0f}, {u"PlayerSelvane_Bullet_Sub2_DelayTime", 0.0f},
        {u"PlayerSelvane_Bullet_Sub2_RigorTime", 0.0f}, {u"PlayerSelvane_Bullet_Sub2_DistanceForward", 40.0f},
        {u"PlayerSelvane_Bullet_Spell_ExistingTime", 120.0f},
        {u"EnemySelvanesAmbrin_HP", kAmbrinHp}, {u"EnemySelvanesAmbrin_SlipDamage", 5.0f},
        {u"EnemySelvanesAmbrin_SlipDamageTimeSpan", 60.0f}, {u"EnemySelvanesAmbrin_SearchingRadius", 0.0f},
        {u"EnemySelvanesAmbrin_AttackingRadius", 0.0f},
    };
    values.insert(values.end(), extra.begin(), extra.end());
    return values;
}

KindHarness::Setup Selvanes(int32_t count, std::vector<std::pair<std::u16string, float>> extra = {})
{
    KindHarness::Setup setup = HeroineSetup(kSelvane, SelvaneValues(std::move(extra)));
    setup.heroines.assign(static_cast<size_t>(count), kSelvane);
    return setup;
}

struct SelvaneTest : ::testing::Test {
    KindHarness game{Selvanes(1)};

    void SetUp() override { game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f); }
};

// Three shots from where she stands, 15 degrees apart about her facing; her Angle spreads none.
TEST_F(SelvaneTest, NormalAttackIsAFanOfThreeShots)
{
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 0.0f, 1.0f);
    ASSERT_TRUE(game.Fire(0, 0));
    std::vector<float> angles;
    ASSERT_TRUE(game.StepUntil([&] { return !game.ClientBullets(0).empty(); }, 20));
    for (ClientBaseBullet* bullet : game.ClientBullets(0)) {
        ASSERT_EQ(bullet->GetBulletKind(), ClientSelvaneBullet::kKind);
        EXPECT_EQ(static_cast<ClientBullet*>(bullet)->ownerPlayerNumber, 0);
        angles.push_back(std::atan2(bullet->directionZ, bullet->directionX) * 180.0f / 3.1415927f);
    }
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_NEAR(angles[0], 75.0f, 1e-3f);
    EXPECT_NEAR(angles[1], 90.0f, 1e-3f);
    EXPECT_NEAR(angles[2], 105.0f, 1e-3f);
}

// Beside the burning, the fire's own rectangle touches what stands in it for nothing, 32 enemies
// at most and each once: of 40 in the fire, 32 show one 0.
TEST_F(SelvaneTest, FireTouchesUpToThirtyTwoEnemiesForNothing)
{
    constexpr int32_t kColumns = 8;
    std::vector<DummyEnemy*> crowd;
    for (int32_t i = 0; i < 40; ++i) {
        const float dx = static_cast<float>(i % kColumns) * 7.0f - 24.0f;
        const float dz = static_cast<float>(i / kColumns) * 7.0f - 14.0f;
        crowd.push_back(&game.AddEnemy(kFireX + dx, kHeroineZ + dz));
    }
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 1));
    game.Step(60);
    const auto& shown = game.ShownDamage(0);
    std::vector<int32_t> zeros;
    for (const DummyEnemy* enemy : crowd) {
        zeros.push_back(static_cast<int32_t>(std::count(shown.begin(), shown.end(), std::pair{enemy->objectId, 0})));
    }
    EXPECT_EQ(std::count(zeros.begin(), zeros.end(), 1), 32);
    EXPECT_EQ(std::count(zeros.begin(), zeros.end(), 0), 8);
}

struct BurnCase {
    const char* name;
    int32_t level;
    float burnt;
};

// A firewall of 40 x (1 + 0.2 x level) ticks burns 5 every 10 ticks from the first on, and 25
// ticks longer: 7 burns at level 0 (about 65 ticks), 8 at level 1 (about 73).
constexpr BurnCase kBurnCases[] = {
    {"Level0", 0, 7 * 5.0f},
    {"Level1", 1, 8 * 5.0f},
};

struct SelvaneBurnTest : ::testing::TestWithParam<BurnCase> {};

TEST_P(SelvaneBurnTest, FireBurnsEverySpanAndForAWhileAfter)
{
    KindHarness game(Selvanes(1));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    DummyEnemy& burning = game.AddEnemy(kFireX, kHeroineZ);
    DummyEnemy& outside = game.AddEnemy(kFireX + 48.0f, kHeroineZ);
    game.SetAttackLevel(0, 1, GetParam().level);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 1));
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(burning) > 0.0f; }, 20));
    EXPECT_EQ(DamageTaken(burning), 5.0f);
    game.Step(9);
    EXPECT_EQ(DamageTaken(burning), 5.0f);
    game.Step();
    EXPECT_EQ(DamageTaken(burning), 10.0f);
    game.Step(150);
    EXPECT_EQ(DamageTaken(burning), GetParam().burnt);
    EXPECT_EQ(DamageTaken(outside), 0.0f);
    EXPECT_EQ(burning.FindAffecter(ServerSelvaneSub1Affecter::kName), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelvaneBurnTest, ::testing::ValuesIn(kBurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit in the fire moves at the fire's coefficient, weakened by its slow resistance.
struct SlowCase {
    const char* name;
    float coefficient;
    float resistance;
    float factor;
};

constexpr SlowCase kSlowCases[] = {
    {"HalfOnAPlainUnit", 0.5f, 1.0f, 0.5f},
    {"DoubleResistanceStops", 0.5f, 2.0f, 0.0f},
    {"HalfResistanceSlowsLess", 0.5f, 0.5f, 0.75f},
    {"ZeroStopsWhateverTheResistance", 0.0f, 0.5f, 0.0f},
    {"AboveOneHastensAsItIs", 1.5f, 2.0f, 1.5f},
};

struct SelvaneSlowTest : ::testing::TestWithParam<SlowCase> {};

TEST_P(SelvaneSlowTest, FireScalesTheSpeedOfWhatStandsInIt)
{
    const SlowCase& slow = GetParam();
    EXPECT_EQ(ServerSelvaneSub1Affecter::SpeedFactor(slow.coefficient, slow.resistance), slow.factor);
    KindHarness game(Selvanes(1, {{u"PlayerSelvane_Trap_Firewall_Coefficient", slow.coefficient}}));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    DummyEnemy& unit = game.AddEnemy(kFireX, kHeroineZ);
    unit.baseSpeed = 2.0f;
    unit.slowEfficacy = slow.resistance;
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 1));
    ASSERT_TRUE(game.StepUntil([&] { return unit.FindAffecter(ServerSelvaneSub1Affecter::kName) != nullptr; }, 20));
    game.Step();
    EXPECT_EQ(unit.currentSpeed, 2.0f * slow.factor);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelvaneSlowTest, ::testing::ValuesIn(kSlowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Ambrin stands exactly where Sub2 landed, on the players' side, with 10 % more HP per level of
// her MobHPUp, and loses 5 HP at its ages 0, 60, 120 ...; a second one on the same spot is not called.
TEST_F(SelvaneTest, AmbrinStandsOnTheSpotAndDrainsEverySpan)
{
    game.ServerHeroine(0).keptUpgrade = 2;  // her MobHPUp, as her reinforcement keeps it
    UseSkillAt(game, 0, 2, kHeroineX, kHeroineZ);
    const auto ambrins = ServerEnemies(game, ServerEnemyAmbrin::kKind);
    ASSERT_EQ(ambrins.size(), 1u);
    SEnemy& ambrin = *ambrins[0];
    EXPECT_EQ(ambrin.x, kHeroineX + 40.0f);
    EXPECT_EQ(ambrin.z, kHeroineZ);
    EXPECT_FALSE(ambrin.hostile);
    EXPECT_EQ(ambrin.ownerPlayerNumber, 0);
    EXPECT_EQ(ambrin.maxHp, 1.2f * kAmbrinHp);
    ASSERT_TRUE(game.StepUntil([&] { return ambrin.age == 60; }, 100));
    EXPECT_EQ(DamageTaken(ambrin), 5.0f);
    game.Step();
    EXPECT_EQ(DamageTaken(ambrin), 10.0f);
    game.Step(60);
    EXPECT_EQ(DamageTaken(ambrin), 15.0f);
    ASSERT_TRUE(game.Sync());
    EXPECT_NE(dynamic_cast<KwM::Enemy::ClientEnemyAmbrin*>(game.Mirror(0, ambrin)), nullptr);
    UseSkillAt(game, 0, 2, kHeroineX, kHeroineZ);
    EXPECT_EQ(ServerEnemies(game, ServerEnemyAmbrin::kKind).size(), 1u);
}

// Its drains fell it at last; a change of the game's phase fells every Ambrin at once.
TEST(SelvaneAmbrinTest, DrainsAndPhaseChangesFellAmbrins)
{
    KindHarness game(Selvanes(2, {{u"EnemySelvanesAmbrin_HP", 10.0f}, {u"EnemySelvanesAmbrin_SlipDamageTimeSpan", 5.0f}}));
    UseSkillAt(game, 0, 2, kHeroineX, kHeroineZ);
    ASSERT_EQ(ServerEnemies(game, ServerEnemyAmbrin::kKind).size(), 1u);
    game.Step(10);
    EXPECT_TRUE(ServerEnemies(game, ServerEnemyAmbrin::kKind).empty());

    LoadParameters({{u"EnemySelvanesAmbrin_HP", kAmbrinHp}, {u"EnemySelvanesAmbrin_SlipDamageTimeSpan", 60.0f}});
    UseSkillAt(game, 0, 2, kHeroineX, kHeroineZ);
    UseSkillAt(game, 1, 2, kHeroineX, kHeroineZ + 64.0f);
    ASSERT_EQ(ServerEnemies(game, ServerEnemyAmbrin::kKind).size(), 2u);
    game.Server().SetState(kStateWave);
    game.Step();
    EXPECT_TRUE(ServerEnemies(game, ServerEnemyAmbrin::kKind).empty());
}

// The Spell refills her MP, heals her own Ambrins (not another Selvane's) and makes her Sub1 and Sub2
// recharge six times as fast on her client while it lasts.
TEST(SelvaneSpellTest, SpellRefillsHealsHerOwnAmbrinsAndHastensHerCoolDowns)
{
    KindHarness game(Selvanes(2, {{u"EnemySelvanesAmbrin_SlipDamageTimeSpan", 1000.0f}}));
    UseSkillAt(game, 0, 2, kHeroineX, kHeroineZ);
    UseSkillAt(game, 1, 2, kHeroineX, kHeroineZ + 64.0f);
    auto ambrins = ServerEnemies(game, ServerEnemyAmbrin::kKind);
    ASSERT_EQ(ambrins.size(), 2u);
    SEnemy& hers = *(ambrins[0]->ownerPlayerNumber == 0 ? ambrins[0] : ambrins[1]);
    SEnemy& other = *(ambrins[0]->ownerPlayerNumber == 0 ? ambrins[1] : ambrins[0]);
    hers.hp = other.hp = 50.0f;
    SPlayer& selvane = game.ServerHeroine(0);
    selvane.mp = 0.0f;
    game.SetSpellGauge(100.0f);
    ASSERT_TRUE(game.StepUntil([&] { return game.ClientHeroine(0).spellGauge >= 100; }, 30));
    ASSERT_TRUE(game.Fire(0, 3));
    ASSERT_TRUE(game.StepUntil([&] { return selvane.FindAffecter(ServerSelvaneSpellAffecter::kName) != nullptr; }, 20));
    EXPECT_EQ(selvane.mp, selvane.maxMp);
    EXPECT_EQ(hers.hp, hers.maxHp);
    EXPECT_EQ(other.hp, 50.0f);

    game.Step(10);
    Player& mirror = game.ClientHeroine(0);
    ASSERT_TRUE(game.Fire(0, 1));
    EXPECT_EQ(mirror.coolDowns[1], 60);
    game.Step(5);
    EXPECT_EQ(mirror.coolDowns[1], 30);
    game.Step(150);
    EXPECT_EQ(selvane.FindAffecter(ServerSelvaneSpellAffecter::kName), nullptr);
    ASSERT_TRUE(game.Fire(0, 1));
    game.Step(5);
    EXPECT_EQ(mirror.coolDowns[1], 55);
}

// An Ambrin shoots the still rectangle of its set ahead of it, hitting each hostile enemy in it once
// for the set's Attack grown by her Sub2 level (10 x 1.2 at level 2).
TEST(SelvaneAmbrinShotTest, AmbrinShotHitsWhatIsInItsRectangleOnce)
{
    KindHarness game(Selvanes(1, {{u"EnemySelvanesAmbrin_SearchingRadius", 160.0f},
                                  {u"EnemySelvanesAmbrin_AttackingRadius", 96.0f},
                                  {u"EnemySelvanesAmbrin_Bullet_Attack", 10.0f},
                                  {u"EnemySelvanesAmbrin_Bullet_Width", 48.0f},
                                  {u"EnemySelvanesAmbrin_Bullet_Height", 48.0f},
                                  {u"EnemySelvanesAmbrin_Bullet_DistanceForward", 64.0f},
                                  {u"EnemySelvanesAmbrin_Bullet_DistanceForwardOffset", 0.0f},
                                  {u"EnemySelvanesAmbrin_Bullet_CoolTime", 1000.0f},
                                  {u"EnemySelvanesAmbrin_SlipDamageTimeSpan", 1000.0f}}));
    game.SetAttackLevel(0, 2, 2);
    DummyEnemy& first = game.AddEnemy(kHeroineX + 40.0f + 64.0f, kHeroineZ - 10.0f);
    DummyEnemy& second = game.AddEnemy(kHeroineX + 40.0f + 64.0f, kHeroineZ + 10.0f);
    UseSkillAt(game, 0, 2, kHeroineX, kHeroineZ);
    game.PlaceHeroine(0, kHeroineX, kHeroineZ + 120.0f, 1.0f, 0.0f);
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(first) > 0.0f; }, 300));
    game.Step(60);
    EXPECT_EQ(DamageTaken(first), 12.0f);
    EXPECT_EQ(DamageTaken(second), 12.0f);
}

}  // namespace
}  // namespace KwM::Game

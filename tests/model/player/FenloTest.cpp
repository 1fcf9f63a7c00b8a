#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "OneHeroineTest.h"
#include "model/player/PlayerFenlo.h"
#include "model/player/SPlayerFenlo.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerFenlo;
using KwM::Player::SPlayerFenloBulletSub2;

constexpr float kCentreX = kHeroineX + 64.0f;  // where her skills are centred

// Fenlo facing east: a shot pushing by 3, gusts 96 x 96 centred 64 ahead pushing by 4 (Sub1) and
// 10 (the Spell), and a whirlwind of radius 48 centred 64 ahead turning 90 degrees a tick.
KindHarness::Setup FenloSetup()
{
    std::vector<std::pair<std::u16string, float>> values = {
        {u"PlayerFenlo_MP", 100.0f}, {u"PlayerFenlo_MP_Repair", 0.0f},
        {u"PlayerFenlo_Bullet_Attack", 10.0f}, {u"PlayerFenlo_Bullet_Count", 1.0f},
        {u"PlayerFenlo_Bullet_Angle", 0.0f}, {u"PlayerFenlo_Bullet_Speed", 4.0f},
        {u"PlayerFenlo_Bullet_ExistingTime", 20.0f}, {u"PlayerFenlo_Bullet_Radius", 12.0f},
        {u"PlayerFenlo_Bullet_DistanceForward", 16.0f}, {u"PlayerFenlo_Bullet_Ex1", 3.0f},
        {u"PlayerFenlo_Bullet_Sub2_ExistingTime", 100.5f}, {u"PlayerFenlo_Bullet_Sub2_Radius", 48.0f},
        {u"PlayerFenlo_Bullet_Sub2_DistanceForward", 64.0f}, {u"PlayerFenlo_Bullet_Sub2_Ex1", 90.0f},
        {u"PlayerFenlo_Bullet_Sub2_MP", 20.0f},
    };
    for (const auto& [set, attack, push] : {std::make_tuple(u"PlayerFenlo_Bullet_Sub1", 15.5f, 4.0f),
                                            std::make_tuple(u"PlayerFenlo_Bullet_Spell", 40.5f, 10.0f)}) {
        const std::u16string prefix = set;
        for (const auto& [suffix, value] : {std::pair{u"_Attack", attack}, std::pair{u"_Ex1", push},
                                            std::pair{u"_ExistingTime", 10.0f}, std::pair{u"_Width", 96.0f},
                                            std::pair{u"_Height", 96.0f}, std::pair{u"_DistanceForward", 32.0f},
                                            std::pair{u"_DistanceForwardOffset", 32.0f}, std::pair{u"_AttackSpeed", 4.0f},
                                            std::pair{u"_CoolTime", 12.0f}, std::pair{u"_MP", 20.0f}}) {
            values.emplace_back(prefix + suffix, value);
        }
    }
    return OneHeroine(PlayerFenlo::kKind, std::move(values));
}

struct FenloTest : OneHeroineTest {
    FenloTest() : OneHeroineTest(FenloSetup()) {}
};

struct GustCase {
    const char* name;
    int32_t type;
    int32_t level;
    float damage;  // the truncated Attack at every level
    float push;    // Ex1 grown by a fifth per level
};

constexpr GustCase kGustCases[] = {
    {"Sub1", 1, 0, 15.0f, 4.0f},
    {"Sub1AtLevel3", 1, 3, 15.0f, 4.0f * 1.6f},
    {"SpellAtLevel3", 3, 3, 40.0f, 10.0f * 1.6f},
};

struct FenloGustTest : FenloTest, ::testing::WithParamInterface<GustCase> {};

TEST_P(FenloGustTest, HitsWithItsAttackAndBlowsTheEnemyAlongItsDirection)
{
    const GustCase& c = GetParam();
    DummyEnemy& enemy = game.AddEnemy(kCentreX, kHeroineZ);
    game.SetAttackLevel(0, c.type, c.level);
    FireWhenSynced(c.type);
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) > 0.0f; }, 10));
    EXPECT_EQ(DamageTaken(enemy), c.damage);
    EXPECT_FLOAT_EQ(enemy.knockBackX, c.push);
    EXPECT_EQ(enemy.knockBackZ, 0.0f);
    game.Step(60);
    EXPECT_GT(enemy.x, kCentreX + 3.0f * c.push);
    EXPECT_NEAR(enemy.z, kHeroineZ, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FenloGustTest, ::testing::ValuesIn(kGustCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A second gust replaces the push still on the enemy instead of adding to it.
TEST_F(FenloTest, SecondGustReplacesThePushItFinds)
{
    DummyEnemy& enemy = game.AddEnemy(kCentreX, kHeroineZ);
    FireWhenSynced(1);
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) > 0.0f; }, 10));
    ASSERT_TRUE(game.StepUntil([&] { return game.Fire(0, 3); }, 30));
    ASSERT_GT(enemy.knockBackX, 0.05f);  // the first push is still on
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) > 15.0f; }, 10));
    EXPECT_FLOAT_EQ(enemy.knockBackX, 10.0f);
}

// The normal shot's hit, reported by her client, pushes the enemy back too.
TEST_F(FenloTest, ShotPushesWhatItHits)
{
    DummyEnemy& enemy = game.AddEnemy(kHeroineX + 48.0f, kHeroineZ);
    FireWhenSynced(0);
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) > 0.0f; }, 20));
    EXPECT_EQ(DamageTaken(enemy), 10.0f);
    game.Step(30);
    EXPECT_GT(enemy.x, kHeroineX + 48.0f + 10.0f);
}

// Ground position of a character's body, relative to the whirlwind's centre.
std::pair<float, float> Offset(const SCharactor& character)
{
    return {character.GetBody()->GetX() - kCentreX, character.GetBody()->GetY() - kHeroineZ};
}

void ExpectOffset(const SCharactor& character, float dx, float dz)
{
    const auto [x, z] = Offset(character);
    EXPECT_NEAR(x, dx, 0.01f);
    EXPECT_NEAR(z, dz, 0.01f);
}

// The whirlwind turns what it caught by 90 degrees a tick around its centre, from the first
// ground axis toward the second; an enemy that takes no knock-back is touched but stays. It lasts
// truncate(1.4 x 100) ticks at level 2.
TEST_F(FenloTest, WhirlwindSpinsWhatItCaughtAroundItsCentre)
{
    DummyEnemy& spun = game.AddEnemy(kCentreX + 40.0f, kHeroineZ);
    DummyEnemy& anchored = game.AddEnemy(kCentreX - 20.0f, kHeroineZ - 20.0f);
    anchored.canBeKnockedBack = false;
    game.SetAttackLevel(0, 2, 2);
    FireWhenSynced(2);
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    const ServerBullet& whirlwind = *game.ServerBullets().front();
    ASSERT_EQ(whirlwind.GetBulletKind(), SPlayerFenloBulletSub2::kKind);
    EXPECT_EQ(whirlwind.lifetime, 140);
    ASSERT_TRUE(game.StepUntil([&] { return whirlwind.HitCount() == 2; }, 3));
    ExpectOffset(spun, 40.0f, 0.0f);
    for (const auto& [dx, dz] : {std::pair{0.0f, 40.0f}, std::pair{-40.0f, 0.0f}, std::pair{0.0f, -40.0f}, std::pair{40.0f, 0.0f}}) {
        game.Step();
        ExpectOffset(spun, dx, dz);
    }
    ExpectOffset(anchored, -20.0f, -20.0f);
}

// A turn onto another body is refused: the enemy waits where it is until the way is free.
TEST_F(FenloTest, WhirlwindStepOntoABodyIsRefused)
{
    DummyEnemy& spun = game.AddEnemy(kCentreX + 40.0f, kHeroineZ);
    DummyEnemy& blocker = game.AddEnemy(kCentreX, kHeroineZ + 40.0f);
    blocker.canBeKnockedBack = false;
    FireWhenSynced(2);
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty() && game.ServerBullets().front()->HitCount() == 2; }, 10));
    game.Step();
    ExpectOffset(spun, 40.0f, 0.0f);
    Placing::At(blocker, kCentreX + 200.0f, 0.0f, kHeroineZ + 100.0f);
    game.Step();
    ExpectOffset(spun, 0.0f, 40.0f);
}

}  // namespace
}  // namespace KwM::Game

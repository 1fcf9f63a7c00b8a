#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "SkillTotals.h"
#include "model/player/PlayerPemmel.h"
#include "model/player/SPlayerPemmel.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerPemmel;
using KwM::Player::PlayerPemmelBullet;
using KwM::Player::PlayerPemmelBulletSub1;
using KwM::Player::SPlayerPemmel;
using KwM::Player::SPlayerPemmelBeam;
using KwM::Player::SPlayerPemmelBulletRemove;
using KwM::Player::SPlayerPemmelBulletSub1;

// Dolls are set 64 ahead of her and live 200 ticks; a detonated doll's blast (radius 24) hurts
// what stands within it.
constexpr float kDollAhead = 64.0f;

std::vector<std::pair<std::u16string, float>> PemmelValues()
{
    return {
        {u"PlayerPemmel_MP_Repair", 0.0f}, {u"PlayerPemmel_HP_Repair", 0.0f}, {u"PlayerPemmel_MP", 200.0f},
        {u"PlayerPemmel_Bullet_Attack", 10.0f}, {u"PlayerPemmel_Bullet_Count", 1.0f},
        {u"PlayerPemmel_Bullet_Angle", 0.0f}, {u"PlayerPemmel_Bullet_Radius", 8.0f},
        {u"PlayerPemmel_Bullet_Sub1_ExistingTime", 200.0f}, {u"PlayerPemmel_Bullet_Sub1_CoolTime", 10.0f},
        {u"PlayerPemmel_Bullet_Sub1_DistanceForward", kDollAhead}, {u"PlayerPemmel_Bullet_Sub1_MP", 20.0f},
        {u"PlayerPemmel_Bullet_Sub2_ExistingTime", 30.0f}, {u"PlayerPemmel_Bullet_Sub2_CoolTime", 10.0f},
        {u"PlayerPemmel_Bullet_Sub2_MP", 20.0f},
        {u"PlayerPemmel_Bullet_Spell_ExistingTime", 30.0f},
        {u"PlayerPemmel_Bullet_Explosion_Attack", 50.0f}, {u"PlayerPemmel_Bullet_Explosion_Radius", 24.0f},
        {u"PlayerPemmel_Bullet_Explosion_ExistingTime", 10.0f},
        {u"PlayerPemmel_Bullet_Beam_Attack", 15.0f}, {u"PlayerPemmel_Bullet_Beam_ExistingTime", 10.0f},
        {u"PlayerPemmel_Bullet_Beam_Width", 16.0f}, {u"PlayerPemmel_Bullet_Beam_Height", 64.0f},
        {u"PlayerPemmel_Bullet_Beam_DistanceForward", 32.0f},
        {u"PlayerPemmel_Bullet_Beam_DistanceForwardOffset", 32.0f},
    };
}

template <class Bullets>
int32_t CountKind(const Bullets& bullets, uint8_t kind)
{
    return static_cast<int32_t>(std::count_if(bullets.begin(), bullets.end(),
                                               [&](const auto* bullet) { return bullet->GetBulletKind() == kind; }));
}

struct PemmelTest : ::testing::Test {
    KindHarness game{HeroineSetup(PlayerPemmel::kKind, PemmelValues())};

    void SetUp() override { game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f); }

    SPlayerPemmel& Pemmel() { return static_cast<SPlayerPemmel&>(game.ServerHeroine(0)); }

    // A doll set by player 0 standing at (x, z), placed as she casts it there; the clients see it.
    void SetDoll(float x, float z, int32_t player = 0)
    {
        game.PlaceHeroine(player, x - kDollAhead, z, 1.0f, 0.0f);
        ASSERT_TRUE(game.Fire(player, 1));
        game.Step(12);
    }
    int32_t ServerKind(uint8_t kind) const { return CountKind(game.ServerBullets(), kind); }
};

// Sub2 blows up the oldest doll where it stands and leaves the later one; it goes without a
// marker. With no doll left it still costs its MP and builds nothing.
TEST_F(PemmelTest, Sub2DetonatesTheOldestDoll)
{
    DummyEnemy& byFirst = game.AddEnemy(300.0f, 100.0f);
    DummyEnemy& bySecond = game.AddEnemy(300.0f, 300.0f);
    ASSERT_NO_FATAL_FAILURE(SetDoll(300.0f, 100.0f));
    ASSERT_NO_FATAL_FAILURE(SetDoll(300.0f, 300.0f));
    ASSERT_EQ(Pemmel().DollCount(), 2u);
    ASSERT_TRUE(game.Fire(0, 2));
    game.Step(40);
    EXPECT_EQ(DamageTaken(byFirst), 50.0f);
    EXPECT_EQ(DamageTaken(bySecond), 0.0f);
    EXPECT_EQ(Pemmel().DollCount(), 1u);
    EXPECT_EQ(ServerKind(SPlayerPemmelBulletSub1::kKind), 1);
    EXPECT_EQ(ServerKind(SPlayerPemmelBulletRemove::kKind), 0);

    ASSERT_TRUE(game.Fire(0, 2));
    game.Step(40);
    ASSERT_EQ(Pemmel().DollCount(), 0u);
    const float mp = Pemmel().mp;
    ASSERT_TRUE(game.Fire(0, 2));
    game.Step(10);
    EXPECT_EQ(Pemmel().mp, mp - 20.0f);
    EXPECT_TRUE(game.ServerBullets().empty());
}

// The detonator itself touches the enemies within its Radius (48) of where it lands, at her feet,
// for nothing; one farther off is not touched. The blast of the doll far away hurts neither.
TEST_F(PemmelTest, DetonatorTouchesTheEnemiesNearItForNothing)
{
    ASSERT_NO_FATAL_FAILURE(SetDoll(400.0f, 320.0f));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    DummyEnemy& near = game.AddEnemy(kHeroineX + 40.0f, kHeroineZ);
    DummyEnemy& far = game.AddEnemy(kHeroineX + 72.0f, kHeroineZ);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 2));
    game.Step(20);
    EXPECT_TRUE(TouchedForNothing(game, near, KwM::Player::SPlayerPemmelBulletSub2::kKind));
    EXPECT_TRUE(far.GetDamageKinds().empty());
    EXPECT_EQ(Pemmel().DollCount(), 0u);
}

// Every doll she has fires one beam along her facing; with no doll the Spell fires none.
TEST_F(PemmelTest, SpellFiresOneBeamPerDoll)
{
    game.SetSpellGauge(200.0f);
    for (const float z : {100.0f, 200.0f, 300.0f}) ASSERT_NO_FATAL_FAILURE(SetDoll(300.0f, z));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 0.0f, 1.0f);
    ASSERT_TRUE(game.Fire(0, 3));
    ASSERT_TRUE(game.StepUntil([&] { return ServerKind(SPlayerPemmelBeam::kKind) > 0; }, 10));
    EXPECT_EQ(ServerKind(SPlayerPemmelBeam::kKind), 3);
    for (const ServerBullet* bullet : game.ServerBullets()) {
        if (bullet->GetBulletKind() != SPlayerPemmelBeam::kKind) continue;
        EXPECT_NEAR(bullet->directionX, 0.0f, 1e-6f);
        EXPECT_NEAR(bullet->directionZ, 1.0f, 1e-6f);
    }
    KindHarness bare(HeroineSetup(PlayerPemmel::kKind, PemmelValues()));
    bare.SetSpellGauge(100.0f);
    bare.Step(10);
    ASSERT_TRUE(bare.Fire(0, 3));
    bare.Step(10);
    EXPECT_EQ(CountKind(bare.ServerBullets(), SPlayerPemmelBeam::kKind), 0);
}

// A doll that runs out, or that a change of phase ends, leaves a 60-tick marker and leaves her
// queue.
TEST_F(PemmelTest, DollEndingByItselfLeavesAMarker)
{
    for (const bool phaseChange : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(SetDoll(300.0f, 200.0f));
        if (phaseChange) game.Server().SetState(kStateWave);
        ASSERT_TRUE(game.StepUntil([&] { return ServerKind(SPlayerPemmelBulletSub1::kKind) == 0; }, 200)) << phaseChange;
        EXPECT_EQ(ServerKind(SPlayerPemmelBulletRemove::kKind), 1) << phaseChange;
        game.Step(1);
        EXPECT_EQ(Pemmel().DollCount(), 0u) << phaseChange;
        game.Step(60);
        EXPECT_EQ(ServerKind(SPlayerPemmelBulletRemove::kKind), 0) << phaseChange;
    }
}

// Each doll adds one shot to every normal shot of its own heroine, on every client; the dolls on
// the clients look where she aims. Another Pemmel's shots are her own alone.
TEST(PemmelShotTest, EachDollShootsAlongWithItsOwnHeroine)
{
    KindHarness::Setup setup = HeroineSetup(PlayerPemmel::kKind, PemmelValues());
    setup.heroines = {PlayerPemmel::kKind, PlayerPemmel::kKind};
    KindHarness game(setup);
    for (const float z : {100.0f, 300.0f}) {
        game.PlaceHeroine(0, 300.0f - kDollAhead, z, 1.0f, 0.0f);
        ASSERT_TRUE(game.Fire(0, 1));
        game.Step(12);
    }
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 0.0f, -1.0f);
    game.PlaceHeroine(1, kHeroineX, kHeroineZ + 64.0f, 0.0f, 1.0f);
    ASSERT_TRUE(game.StepUntil([&] { return CountKind(game.ClientBullets(1), PlayerPemmelBulletSub1::kKind) == 2; }, 20));
    game.Step(30);
    for (int32_t world = 0; world < 2; ++world) {
        ASSERT_EQ(CountKind(game.ClientBullets(world), PlayerPemmelBulletSub1::kKind), 2)
            << "both dolls, in world " << world;
        for (const ClientBaseBullet* doll : game.ClientBullets(world)) {
            EXPECT_NEAR(doll->directionX, 0.0f, 0.05f) << world;  // the others ease her turn
            EXPECT_NEAR(doll->directionZ, -1.0f, 0.05f) << world;
        }
    }
    ASSERT_TRUE(game.Fire(1, 0));
    ASSERT_TRUE(game.StepUntil([&] { return CountKind(game.ClientBullets(1), PlayerPemmelBullet::kKind) > 0; }, 10));
    EXPECT_EQ(CountKind(game.ClientBullets(1), PlayerPemmelBullet::kKind), 1);
    game.Step(70);
    ASSERT_TRUE(game.Fire(0, 0));
    for (int32_t world = 0; world < 2; ++world) {
        EXPECT_TRUE(game.StepUntil([&] { return CountKind(game.ClientBullets(world), PlayerPemmelBullet::kKind) == 3; }, 10))
            << world;
    }
}

}  // namespace
}  // namespace KwM::Game

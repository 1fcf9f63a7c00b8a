#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "OneHeroineTest.h"
#include "base/DebugTrace.h"
#include "model/client/ClientBullet.h"
#include "model/player/PlayerFrimble.h"
#include "model/player/SPlayerFrimble.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerFrimble;
using KwM::Player::SPlayerFrimbleBulletSpell;
using KwM::Player::SPlayerFrimbleBulletSub2;
using KwM::Player::SPlayerFrimbleChainningIce;

constexpr float kFrimbleCentreX = kHeroineX + 64.0f;  // where her bursts are centred
constexpr int32_t kChainDelay = 30;

// Frimble facing east: bursts of radius 48 centred 64 ahead, waves 48 across flying east from 24
// ahead, and a chain whose links wait 30 ticks and reach 48.
KindHarness::Setup FrimbleSetup()
{
    std::vector<std::pair<std::u16string, float>> values = {
        {u"PlayerFrimble_MP", 100.0f}, {u"PlayerFrimble_MP_Repair", 0.0f},
        {u"PlayerFrimble_Bullet_Sub1_Attack", 15.5f}, {u"PlayerFrimble_Bullet_Sub1_ExistingTime", 10.0f},
        {u"PlayerFrimble_Bullet_Sub1_Radius", 48.0f}, {u"PlayerFrimble_Bullet_Sub1_DistanceForward", 64.0f},
        {u"PlayerFrimble_Bullet_Sub1_Ex1", 90.7f}, {u"PlayerFrimble_Bullet_Sub1_MP", 20.0f},
        {u"PlayerFrimble_Bullet_Sub2_Attack", 12.0f}, {u"PlayerFrimble_Bullet_Sub2_Speed", 4.0f},
        {u"PlayerFrimble_Bullet_Sub2_ExistingTime", 30.0f}, {u"PlayerFrimble_Bullet_Sub2_Width", 16.0f},
        {u"PlayerFrimble_Bullet_Sub2_Height", 48.0f}, {u"PlayerFrimble_Bullet_Sub2_DistanceForward", 24.0f},
        {u"PlayerFrimble_Bullet_Sub2_DistanceForwardOffset", 0.0f}, {u"PlayerFrimble_Bullet_Sub2_BulletHeight", 0.75f},
        {u"PlayerFrimble_Bullet_Sub2_Ex1", 90.0f}, {u"PlayerFrimble_Bullet_Sub2_MP", 20.0f},
        {u"PlayerFrimble_Bullet_Spell_Attack", 30.0f}, {u"PlayerFrimble_Bullet_Spell_ExistingTime", 10.0f},
        {u"PlayerFrimble_Bullet_Spell_Radius", 48.0f}, {u"PlayerFrimble_Bullet_Spell_DistanceForward", 64.0f},
        {u"PlayerFrimble_Bullet_Spell_CoolTime", 20.0f},
        {u"PlayerFrimble_Bullet_ChainningIce_ExistingTime", 120.0f}, {u"PlayerFrimble_Bullet_ChainningIce_Radius", 48.0f},
        {u"PlayerFrimble_Bullet_ChainningIce_Ex1", static_cast<float>(kChainDelay)},
    };
    return OneHeroine(PlayerFrimble::kKind, std::move(values));
}

struct FrimbleTest : OneHeroineTest {
    FrimbleTest() : OneHeroineTest(FrimbleSetup()) {}

    std::vector<ServerBullet*> Links() const
    {
        std::vector<ServerBullet*> links = game.ServerBullets();
        std::erase_if(links, [](const ServerBullet* b) { return b->GetBulletKind() != SPlayerFrimbleChainningIce::kKind; });
        return links;
    }
};

struct FreezeCase {
    const char* name;
    int32_t level;
    float efficacy;  // the enemy's stun efficacy
    float damage;
    int32_t frames;  // truncate(truncate(truncate(Ex1) x (1 + 0.2 level)) x efficacy)
};

constexpr FreezeCase kFreezeCases[] = {
    {"Level0", 0, 1.0f, 15.0f, 90},
    {"Level2", 2, 1.0f, 21.0f, 126},
    {"Level2HalfEfficacy", 2, 0.5f, 21.0f, 63},
};

struct FrimbleFreezeTest : FrimbleTest, ::testing::WithParamInterface<FreezeCase> {};

// The burst hurts and freezes what it hits; a longer freeze already on an enemy is kept.
TEST_P(FrimbleFreezeTest, BurstFreezesForItsGrownFrames)
{
    const FreezeCase& c = GetParam();
    DummyEnemy& enemy = game.AddEnemy(kFrimbleCentreX, kHeroineZ);
    enemy.stunEfficacy = c.efficacy;
    DummyEnemy& longFrozen = game.AddEnemy(kFrimbleCentreX, kHeroineZ + 24.0f);
    longFrozen.AddIceAffecter(1000);
    game.SetAttackLevel(0, 1, c.level);
    FireWhenSynced(1);
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) > 0.0f; }, 10));
    EXPECT_EQ(DamageTaken(enemy), c.damage);
    ASSERT_NE(enemy.FindAffecter(SCharactorIceAffecter::kName), nullptr);
    EXPECT_EQ(enemy.FindAffecter(SCharactorIceAffecter::kName)->GetRemainingFrames(), c.frames);
    EXPECT_GT(longFrozen.FindAffecter(SCharactorIceAffecter::kName)->GetRemainingFrames(), 900);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrimbleFreezeTest, ::testing::ValuesIn(kFreezeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sub2 fans three waves out at -30, 0 and +30 degrees from her facing; the side ones enter the
// world first and start at her own height, the middle one at its bullet height. The middle wave
// hurts and freezes what it meets.
TEST_F(FrimbleTest, Sub2FansOutThreeFreezingWaves)
{
    DummyEnemy& enemy = game.AddEnemy(kHeroineX + 64.0f, kHeroineZ);
    FireWhenSynced(2);
    ASSERT_TRUE(game.StepUntil([&] { return game.ServerBullets().size() == 3; }, 10));
    std::vector<ServerBullet*> waves = game.ServerBullets();
    std::sort(waves.begin(), waves.end(), [](const ServerBullet* a, const ServerBullet* b) { return a->objectId < b->objectId; });
    const float angles[] = {-30.0f, 30.0f, 0.0f};
    for (size_t i = 0; i < waves.size(); ++i) {
        const float radians = angles[i] * 3.1415927f / 180.0f;
        EXPECT_EQ(waves[i]->GetBulletKind(), SPlayerFrimbleBulletSub2::kKind);
        EXPECT_NEAR(waves[i]->directionX, std::cos(radians), 1e-5f) << angles[i];
        EXPECT_NEAR(waves[i]->directionZ, std::sin(radians), 1e-5f) << angles[i];
    }
    EXPECT_EQ(waves[0]->y, 0.0f);
    EXPECT_EQ(waves[1]->y, 0.0f);
    EXPECT_EQ(waves[2]->y, 0.75f * 32.0f);
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) > 0.0f; }, 20));
    EXPECT_EQ(DamageTaken(enemy), 12.0f);
    EXPECT_EQ(enemy.FindAffecter(SCharactorIceAffecter::kName)->GetRemainingFrames(), 90);
    game.Step(6);
    const auto shown = game.ClientBullets(0);
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const ClientBaseBullet* b) { return b->GetBulletKind() == SPlayerFrimbleBulletSub2::kKind; }),
              3);
}

// The Spell freezes its enemy with a chaining ice of 120 x 1.2 frames at level 1 and leaves a link
// on it. The link passes the ice on only to an enemy that comes within reach after its 30th tick,
// with the same frames as the first: an enemy that came earlier is only recorded.
TEST_F(FrimbleTest, SpellIceChainsOnlyAfterTheLinksDelay)
{
    DummyEnemy& first = game.AddEnemy(kFrimbleCentreX, kHeroineZ);
    DummyEnemy& early = game.AddEnemy(kFrimbleCentreX + 300.0f, kHeroineZ - 120.0f);
    DummyEnemy& late = game.AddEnemy(kFrimbleCentreX + 300.0f, kHeroineZ + 120.0f);
    game.SetAttackLevel(0, 3, 1);
    FireWhenSynced(3);
    const char* ice = SPlayerFrimbleChainningIce::kIceName;
    ASSERT_TRUE(game.StepUntil([&] { return first.FindAffecter(ice) != nullptr; }, 10));
    EXPECT_EQ(first.FindAffecter(ice)->GetRemainingFrames(), 144);
    EXPECT_EQ(DamageTaken(first), 36.0f);
    game.Step();
    ASSERT_EQ(Links().size(), 1u);
    const ServerBullet& link = *Links().front();
    EXPECT_EQ(std::make_pair(link.x, link.z), std::make_pair(first.x, first.z));

    ASSERT_TRUE(game.StepUntil([&] { return link.age == 20; }, 30));
    Placing::At(early, kFrimbleCentreX, 0.0f, kHeroineZ - 24.0f);
    ASSERT_TRUE(game.StepUntil([&] { return link.age == kChainDelay + 1; }, 20));
    Placing::At(late, kFrimbleCentreX, 0.0f, kHeroineZ + 24.0f);
    game.Step();
    EXPECT_EQ(early.FindAffecter(ice), nullptr);
    ASSERT_NE(late.FindAffecter(ice), nullptr);
    EXPECT_EQ(late.FindAffecter(ice)->GetRemainingFrames(), 144);
    EXPECT_EQ(Links().size(), 2u);

    // The clients show the Spell's links as mirrors that last the chain set's lifetime.
    game.Step(6);
    const auto shown = game.ClientBullets(0);
    const auto mirror = std::find_if(shown.begin(), shown.end(), [](const ClientBaseBullet* b) {
        return b->GetBulletKind() == SPlayerFrimbleChainningIce::kKind;
    });
    ASSERT_NE(mirror, shown.end());
    ASSERT_NE(dynamic_cast<const ClientBullet*>(*mirror), nullptr);
    EXPECT_EQ(static_cast<const ClientBullet*>(*mirror)->lifetime, 120);
}

// A Spell that finds its enemy still under the chaining ice hurts it but only traces "iced" (for a
// developer who turned the traces on): no second ice and no new link.
TEST_F(FrimbleTest, SpellOnAnEnemyStillChainFrozenOnlyHurtsIt)
{
    DummyEnemy& enemy = game.AddEnemy(kFrimbleCentreX, kHeroineZ);
    FireWhenSynced(3);
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) == 30.0f; }, 10));
    ASSERT_TRUE(game.StepUntil([&] { return game.Fire(0, 3); }, 40));
    Kw::DebugTrace::enabled = true;
    ::testing::internal::CaptureStdout();
    // Frozen, it takes three tenths more.
    const bool hitAgain = game.StepUntil([&] { return DamageTaken(enemy) == 30.0f + 39.0f; }, 10);
    game.Step();
    const std::string traced = ::testing::internal::GetCapturedStdout();
    Kw::DebugTrace::enabled = false;
    ASSERT_TRUE(hitAgain);
    EXPECT_NE(traced.find("iced\n"), std::string::npos);
    EXPECT_EQ(Links().size(), 1u);
}

}  // namespace
}  // namespace KwM::Game

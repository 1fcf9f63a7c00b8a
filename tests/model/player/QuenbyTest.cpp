#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SkillTotals.h"
#include "model/client/ClientRenderedBullet.h"
#include "model/player/PlayerQuenby.h"
#include "model/player/SPlayerQuenby.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerQuenby;
using KwM::Player::PlayerQuenbyBulletSpell;
using KwM::Player::PlayerQuenbyBulletSub1;
using KwM::Player::SPlayerQuenbyBulletSub1;
using KwM::Player::SPlayerQuenbyBulletSub2;

// Her beams stand 96 ahead (a 96 x 96 square); the bomb leaves 32 ahead at 2 a tick and bursts
// after 60 ticks of flight, 32 + 59 x 2 ahead of where it left.
constexpr float kBeamX = kHeroineX + 96.0f;
constexpr float kBurstX = kHeroineX + 32.0f + 59.0f * 2.0f;

std::vector<std::pair<std::u16string, float>> QuenbyValues()
{
    return {
        {u"PlayerQuenby_MP_Repair", 0.0f}, {u"PlayerQuenby_HP_Repair", 0.0f},
        {u"PlayerQuenby_Bullet_Attack", 10.5f}, {u"PlayerQuenby_Bullet_Count", 3.0f},
        {u"PlayerQuenby_Bullet_AttackSpeed", 10.0f}, {u"PlayerQuenby_Bullet_Angle", 0.0f},
        {u"PlayerQuenby_Bullet_Radius", 8.0f},
        {u"PlayerQuenby_Bullet_Sub1_Attack", 10.5f}, {u"PlayerQuenby_Bullet_Sub1_ExistingTime", 100.0f},
        {u"PlayerQuenby_Bullet_Sub1_Ex1", 30.0f}, {u"PlayerQuenby_Bullet_Sub1_Width", 96.0f},
        {u"PlayerQuenby_Bullet_Sub1_Height", 96.0f}, {u"PlayerQuenby_Bullet_Sub1_DistanceForward", 96.0f},
        {u"PlayerQuenby_Bullet_Sub1_DistanceForwardOffset", 0.0f},
        {u"PlayerQuenby_Bullet_Sub2_Attack", 30.7f}, {u"PlayerQuenby_Bullet_Sub2_Speed", 2.0f},
        {u"PlayerQuenby_Bullet_Sub2_ExistingTime", 60.0f}, {u"PlayerQuenby_Bullet_Sub2_Radius", 64.0f},
        {u"PlayerQuenby_Bullet_Sub2_DistanceForward", 32.0f},
        {u"PlayerQuenby_Bullet_Spell_Attack", 20.0f}, {u"PlayerQuenby_Bullet_Spell_ExistingTime", 300.0f},
        {u"PlayerQuenby_Bullet_Spell_Ex1", 0.0f}, {u"PlayerQuenby_Bullet_Spell_Width", 96.0f},
        {u"PlayerQuenby_Bullet_Spell_Height", 96.0f}, {u"PlayerQuenby_Bullet_Spell_DistanceForward", 96.0f},
        {u"PlayerQuenby_Bullet_Spell_DistanceForwardOffset", 0.0f},
    };
}

struct QuenbyTest : ::testing::Test {
    KindHarness game{HeroineSetup(PlayerQuenby::kKind, QuenbyValues())};

    void SetUp() override { game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f); }

    ServerBullet* FirstBullet()
    {
        const std::vector<ServerBullet*> bullets = game.ServerBullets();
        return bullets.empty() ? nullptr : bullets.front();
    }
};

// The three normal shots hit one enemy each, a tenth more per level. Sub1 hits at ages 0, 30, 60
// and 90 of its 100 ticks at any level, trunc(10.5 x 1.4) = 14 a hit at level 2. The bomb bursts
// once for trunc(30 x (1 + 0.2 level)). The Spell's Ex1 of 0 re-hits every 120 ticks: ages 0, 120
// and 240 of 300.
constexpr AttackTotal kQuenbyTotals[] = {
    {"Normal", 0, 0, kBeamX, 3 * 10.0f},     {"NormalAtLevel5", 0, 5, kBeamX, 3 * 15.0f},
    {"Sub1", 1, 0, kBeamX, 20 * 4 * 10.0f},  {"Sub1AtLevel2", 1, 2, kBeamX, 20 * 4 * 14.0f},
    {"Sub2", 2, 0, kBurstX, 20 * 30.0f},     {"Sub2AtLevel3", 2, 3, kBurstX, 20 * 48.0f},
    {"Spell", 3, 0, kBeamX, 20 * 3 * 20.0f}, {"SpellAtLevel1", 3, 1, kBeamX, 20 * 3 * 24.0f},
};

struct QuenbyTotalTest : QuenbyTest, ::testing::WithParamInterface<AttackTotal> {};

TEST_P(QuenbyTotalTest, CrowdLosesTheTotalWorkedOutByHand)
{
    const AttackTotal& attack = GetParam();
    const std::vector<DummyEnemy*> crowd = AddCrowd(game, attack.crowdX, kHeroineZ);
    ASSERT_TRUE(FireAndWait(game, attack.type, attack.level, 330));
    EXPECT_EQ(TotalDamage(crowd), attack.total);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuenbyTotalTest, ::testing::ValuesIn(kQuenbyTotals),
                         [](const auto& info) { return std::string(info.param.name); });

// What was hit stays hit until the next interval starts, even when it steps out and back in.
TEST_F(QuenbyTest, BeamHitsWhatStaysOnceAnInterval)
{
    DummyEnemy& enemy = game.AddEnemy(kBeamX, kHeroineZ);
    ASSERT_TRUE(FireAndWait(game, 1, 0, 0));
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) > 0.0f; }, 10));
    const ServerBullet& beam = *FirstBullet();
    ASSERT_EQ(beam.GetBulletKind(), SPlayerQuenbyBulletSub1::kKind);
    Placing::At(enemy, kBeamX, 0.0f, kHeroineZ + 200.0f);
    game.Step(5);
    Placing::At(enemy, kBeamX, 0.0f, kHeroineZ);
    game.Step(29 - beam.age);
    EXPECT_EQ(DamageTaken(enemy), 10.0f);
    game.Step(2);
    EXPECT_EQ(DamageTaken(enemy), 20.0f);
}

// The bomb passes through an enemy on its way unharmed, bursts on its 60th tick of flight and
// is gone 31 ticks later.
TEST_F(QuenbyTest, BombBurstsOnceAtTheEndOfItsFlight)
{
    DummyEnemy& passed = game.AddEnemy(kHeroineX + 48.0f, kHeroineZ);
    DummyEnemy& target = game.AddEnemy(kBurstX, kHeroineZ);
    ASSERT_TRUE(FireAndWait(game, 2, 0, 0));
    ASSERT_TRUE(game.StepUntil([&] { return FirstBullet() != nullptr; }, 10));
    const ReferencePtr<ServerBullet> bomb = ReferencePtr<ServerBullet>::Share(FirstBullet());
    ASSERT_EQ(bomb->GetBulletKind(), SPlayerQuenbyBulletSub2::kKind);
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(target) > 0.0f; }, 70));
    EXPECT_EQ(bomb->age, 60);
    EXPECT_EQ(DamageTaken(target), 30.0f);
    EXPECT_EQ(DamageTaken(passed), 0.0f);
    game.Step(30);
    EXPECT_EQ(FirstBullet(), bomb.get());
    game.Step();
    EXPECT_EQ(FirstBullet(), nullptr);
    EXPECT_EQ(DamageTaken(target), 30.0f);
}

// The clients copy each beam with its own class and the bomb as a shown bullet.
TEST_F(QuenbyTest, ClientsMirrorTheBeamsWithTheirOwnClasses)
{
    ASSERT_TRUE(FireAndWait(game, 1, 0, 10));
    ASSERT_TRUE(game.StepUntil([&] { return game.Fire(0, 2); }, 60));
    ASSERT_TRUE(game.StepUntil([&] { return game.Fire(0, 3); }, 60));
    game.Step(10);
    std::vector<uint8_t> kinds;
    for (ClientBaseBullet* bullet : game.ClientBullets(0)) {
        kinds.push_back(bullet->GetBulletKind());
        const bool ownClass = dynamic_cast<PlayerQuenbyBulletSub1*>(bullet) != nullptr ||
                              dynamic_cast<PlayerQuenbyBulletSpell*>(bullet) != nullptr;
        EXPECT_EQ(ownClass, bullet->GetBulletKind() != SPlayerQuenbyBulletSub2::kKind) << int(bullet->GetBulletKind());
        EXPECT_EQ(dynamic_cast<ClientRenderedBullet*>(bullet) != nullptr, !ownClass);
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<uint8_t>{10, 11, 12}));
}

}  // namespace
}  // namespace KwM::Game

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "TavelHarness.h"
#include "model/player/SPlayerTavel.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::SPlayerTavelBulletSpell;
using KwM::Player::SPlayerTavelBulletSub1;
using KwM::Player::SPlayerTavelBulletSub2;

// Tavel alone against still enemies on the spot her skills are centred on.
struct TavelTest : ::testing::Test {
    KindHarness game{TavelSetup()};

    void SetUp() override { PlaceTavels(game); }

    DummyEnemy& EnemyAhead(float dz = 0.0f) { return game.AddEnemy(kAheadX, kTavelZ + dz); }

    // Fires the attack once the enemies are mirrored and the client sees the gauge.
    void FireWhenSynced(int32_t type)
    {
        ASSERT_TRUE(game.Sync());
        ASSERT_TRUE(game.Fire(0, type));
    }
};

struct AttackCase {
    const char* name;
    int32_t type;
    int32_t level;
    float damage;    // the enemy's HP lost on the server
    float mp;        // left in both worlds
    int32_t coolDown;
    float gauge;     // left of 100
    uint8_t bullet;  // the kind of bullet the client shows
};

// Damage grows by a tenth per level for the normal shot (three of them hit) and by a fifth for
// the skills, from the truncated attack; Sub1 and Sub2 pay MP, the Spell 100 of the gauge. The
// normal shot is the client's own, the skills are the server's bullets mirrored.
constexpr AttackCase kAttackCases[] = {
    {"NormalBurst", 0, 0, 3 * 10.0f, 100.0f, 45, 100.0f, 1},
    {"NormalBurstAtLevel5", 0, 5, 3 * 15.0f, 100.0f, 45, 100.0f, 1},
    {"Sub1", 1, 0, 12.0f, 80.0f, 30, 100.0f, 2},
    {"Sub1AtLevel2", 1, 2, 16.0f, 80.0f, 30, 100.0f, 2},
    {"Sub2DealsNothing", 2, 3, 0.0f, 70.0f, 120, 100.0f, 3},
    {"Spell", 3, 0, 40.0f, 100.0f, 300, 0.0f, 4},
    {"SpellAtLevel4", 3, 4, 72.0f, 100.0f, 300, 0.0f, 4},
};

struct TavelAttackTest : TavelTest, ::testing::WithParamInterface<AttackCase> {};

TEST_P(TavelAttackTest, DealsItsDamageAndPaysItsCostInBothWorlds)
{
    const AttackCase& attack = GetParam();
    DummyEnemy& enemy = EnemyAhead();
    game.SetAttackLevel(0, attack.type, attack.level);
    game.SetSpellGauge(100.0f);
    FireWhenSynced(attack.type);
    EXPECT_EQ(game.ClientHeroine(0).coolDowns[attack.type], attack.coolDown);
    std::set<uint8_t> shown;
    for (int32_t step = 0; step < 60; ++step) {
        game.Step();
        for (const ClientBaseBullet* bullet : game.ClientBullets(0)) shown.insert(bullet->GetBulletKind());
    }
    EXPECT_EQ(shown, std::set<uint8_t>{attack.bullet});
    EXPECT_EQ(DamageTaken(enemy), attack.damage);
    EXPECT_EQ(game.ServerHeroine(0).mp, attack.mp);
    EXPECT_EQ(game.ClientHeroine(0).mp, attack.mp);
    EXPECT_EQ(game.Server().spellGauge, attack.gauge);
}

INSTANTIATE_TEST_SUITE_P(Cases, TavelAttackTest, ::testing::ValuesIn(kAttackCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TavelStunCase {
    const char* name;
    int32_t type;
    int32_t level;
    float efficacy;  // the enemy's stun efficacy
    int32_t frames;  // the field's whole life, scaled
};

constexpr TavelStunCase kStunCases[] = {
    {SPlayerTavelBulletSub1::kStunName, 1, 0, 1.0f, 60},
    {SPlayerTavelBulletSub1::kStunName, 1, 2, 0.5f, 84 / 2},
    {SPlayerTavelBulletSpell::kStunName, 3, 0, 1.0f, 30},
    {SPlayerTavelBulletSpell::kStunName, 3, 1, 0.5f, 36 / 2},
};

struct TavelStunTest : TavelTest, ::testing::WithParamInterface<TavelStunCase> {};

// A walking enemy is held where the field caught it for as long as the field lasts, scaled by its
// stun efficacy, and the clients show the stun.
TEST_P(TavelStunTest, HoldsAWalkingEnemyWhileTheFieldLasts)
{
    const TavelStunCase& stun = GetParam();
    DummyEnemy& enemy = EnemyAhead();
    enemy.baseSpeed = enemy.chaseSpeed = 0.5f;
    enemy.stunEfficacy = stun.efficacy;
    game.SetAttackLevel(0, stun.type, stun.level);
    game.SetSpellGauge(100.0f);
    FireWhenSynced(stun.type);
    ASSERT_TRUE(game.StepUntil([&] { return enemy.FindAffecter(stun.name) != nullptr; }, 10));
    EXPECT_EQ(enemy.FindAffecter(stun.name)->GetRemainingFrames(), stun.frames);
    const float heldAt = enemy.x;
    game.Step(stun.frames - 1);
    EXPECT_EQ(enemy.x, heldAt);
    EXPECT_EQ(game.Mirror(0, enemy)->VisualAffecterCount(5), 1);
    game.Step(12);
    EXPECT_EQ(enemy.FindAffecter(stun.name), nullptr);
    EXPECT_GT(enemy.x, heldAt);
    EXPECT_EQ(game.Mirror(0, enemy)->VisualAffecterCount(5), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TavelStunTest, ::testing::ValuesIn(kStunCases), [](const auto& info) {
    return std::string(info.param.type == 1 ? "Sub1" : "Spell") + "AtLevel" + std::to_string(info.param.level);
});

TEST_F(TavelTest, SecondSub1DamagesButLeavesTheRunningStunAsItIs)
{
    DummyEnemy& enemy = EnemyAhead();
    FireWhenSynced(1);
    ASSERT_TRUE(game.StepUntil([&] { return enemy.FindAffecter(SPlayerTavelBulletSub1::kStunName) != nullptr; }, 10));
    const int32_t stunnedAt = game.Steps();
    ASSERT_TRUE(game.StepUntil([&] { return game.Fire(0, 1); }, 60));
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) == 24.0f; }, 10));
    const auto* stun = enemy.FindAffecter(SPlayerTavelBulletSub1::kStunName);
    ASSERT_NE(stun, nullptr);
    EXPECT_EQ(stun->GetRemainingFrames(), 60 - (game.Steps() - stunnedAt));
}

// The burst acts in the Spell's first two ticks only: an enemy that comes in later is counted as
// hit but neither hurt nor stunned.
TEST_F(TavelTest, SpellSparesWhatComesInAfterItsBurst)
{
    DummyEnemy& early = EnemyAhead(-24.0f);
    DummyEnemy& late = EnemyAhead(24.0f);
    Placing::At(late, kAheadX, 0.0f, kTavelZ + 200.0f);
    game.SetSpellGauge(100.0f);
    FireWhenSynced(3);
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    ServerBullet& spell = *game.ServerBullets().front();
    ASSERT_EQ(spell.GetBulletKind(), SPlayerTavelBulletSpell::kKind);
    game.Step(SPlayerTavelBulletSpell::kBurstTicks - spell.age);
    Placing::At(late, kAheadX, 0.0f, kTavelZ + 24.0f);
    game.Step();
    EXPECT_EQ(spell.HitCount(), 2u);
    EXPECT_EQ(DamageTaken(early), 40.0f);
    EXPECT_NE(early.FindAffecter(SPlayerTavelBulletSpell::kStunName), nullptr);
    EXPECT_EQ(DamageTaken(late), 0.0f);
    EXPECT_EQ(late.FindAffecter(SPlayerTavelBulletSpell::kStunName), nullptr);
}

// Sub2 pulls an enemy it caught to its centre and leaves it there; one that takes no knock-back
// stays where it stood but still uses up one of the field's hits.
TEST_F(TavelTest, Sub2GathersWhatCanBeMovedToItsCentre)
{
    DummyEnemy& pulled = EnemyAhead(20.0f);
    DummyEnemy& anchored = EnemyAhead(-20.0f);
    anchored.canBeKnockedBack = false;
    FireWhenSynced(2);
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    const ServerBullet& field = *game.ServerBullets().front();
    ASSERT_EQ(field.GetBulletKind(), SPlayerTavelBulletSub2::kKind);
    const float centreX = field.x;
    const float centreZ = field.z;
    game.Step(2);
    EXPECT_EQ(field.HitCount(), 2u);
    ASSERT_TRUE(game.StepUntil([&] { return game.ServerBullets().empty(); }, 60));
    game.Step(30);
    EXPECT_LT(std::hypot(pulled.x - centreX, pulled.z - centreZ), SPlayerTavelBulletSub2::kPullStep);
    EXPECT_EQ(anchored.x, kAheadX);
    EXPECT_EQ(anchored.z, kTavelZ - 20.0f);
}

}  // namespace
}  // namespace KwM::Game

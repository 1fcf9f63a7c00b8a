#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SkillTotals.h"
#include "Summons.h"
#include "model/command/ClientCommands.h"
#include "model/enemy/SEnemyZombieFairy.h"
#include "model/player/PlayerTamsel.h"
#include "model/player/SPlayerTamsel.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerTamsel;
using KwM::Player::SPlayerTamselBulletSpell;

constexpr uint8_t kTamsel = PlayerTamsel::kKind;
constexpr uint8_t kZombieFairy = 46;
constexpr float kFieldX = kHeroineX + 64.0f;  // the reaping field's centre
constexpr int32_t kTamselDelay = 10;

// A reaping field 64 ahead of radius 32 that waits 10 ticks, hits for 10 and gives 10 MP a kill;
// a Sub2 that costs nothing and starts on every push; fairies of 100 HP that stand still.
std::vector<std::pair<std::u16string, float>> TamselValues()
{
    return {
        {u"PlayerTamsel_MP_Repair", 0.0f},
        {u"PlayerTamsel_HP_Repair", 0.0f},
        {u"PlayerTamsel_Bullet_Sub1_Attack", 10.0f},
        {u"PlayerTamsel_Bullet_Sub1_Radius", 32.0f},
        {u"PlayerTamsel_Bullet_Sub1_DistanceForward", 64.0f},
        {u"PlayerTamsel_Bullet_Sub1_ExistingTime", 40.0f},
        {u"PlayerTamsel_Bullet_Sub1_Ex1", 10.0f},
        {u"PlayerTamsel_Bullet_Sub1_Ex2", kTamselDelay},
        {u"PlayerTamsel_Bullet_Sub1_MP", 20.0f},
        {u"PlayerTamsel_Bullet_Sub2_MP", 0.0f},
        {u"PlayerTamsel_Bullet_Sub2_CoolTime", 0.0f},
        {u"PlayerTamsel_Bullet_Sub2_AttackSpeed", 1.0f},
        {u"PlayerTamsel_Bullet_Sub2_DelayTime", 0.0f},
        {u"PlayerTamsel_Bullet_Sub2_RigorTime", 0.0f},
        {u"PlayerTamsel_Bullet_Sub2_DistanceForward", 40.0f},
        {u"PlayerTamsel_Bullet_Sub2_ExistingTime", 10.0f},
        {u"PlayerTamsel_Bullet_Spell_ExistingTime", 100.0f},
        {u"PlayerTamsel_Bullet_Spell_DistanceForward", 0.0f},
        {u"PlayerTamsel_Bullet_Spell_Attack", 0.0f},
        {u"PlayerTamsel_Bullet_Spell_Width", 0.0f},
        {u"EnemyZombieFairy_HP", 100.0f},
        {u"EnemyZombieFairy_Speed", 0.0f},
        {u"EnemyZombieFairy_SearchingRadius", 0.0f},
        {u"EnemyZombieFairy_AttackingRadius", 0.0f},
    };
}

KindHarness::Setup Tamsels(int32_t count)
{
    KindHarness::Setup setup = HeroineSetup(kTamsel, TamselValues());
    setup.heroines.assign(static_cast<size_t>(count), kTamsel);
    return setup;
}

std::vector<SEnemy*> AlliedFairies(const KindHarness& game)
{
    std::vector<SEnemy*> fairies = ServerEnemies(game, kZombieFairy);
    std::erase_if(fairies, [](const SEnemy* fairy) { return fairy->hostile; });
    return fairies;
}

struct TamselTest : ::testing::Test {
    KindHarness game{Tamsels(1)};

    void SetUp() override { game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f); }

    // Both copies of her MP.
    void GiveMp(float mp)
    {
        game.ServerHeroine(0).mp = mp;
        game.ClientHeroine(0).mp = mp;
    }
};

// She has no MP in either world at the start, so her Sub1 waits until her MP has grown to its cost.
TEST_F(TamselTest, StartsWithoutMpAndSub1WaitsForIt)
{
    EXPECT_EQ(game.ServerHeroine(0).mp, 0.0f);
    EXPECT_EQ(game.ClientHeroine(0).mp, 0.0f);
    EXPECT_EQ(game.ClientHeroine(0, 0).maxMp, 100.0f);
    EXPECT_FALSE(game.Fire(0, 1));
    game.Step(5);
    EXPECT_TRUE(game.SentBy<Command_C2S_Attack>(0).empty());
    game.ServerHeroine(0).mpRegeneration = 1.0f;
    game.ClientHeroine(0).mpRegeneration = 1.0f;
    game.Step(20);
    EXPECT_TRUE(game.Fire(0, 1));
}

struct ReapCase {
    const char* name;
    int32_t level;
    float mpAfterCast;
    float mpAfterKill;
};

// A kill gives Ex1 x (1 + 0.2 x level) MP, never beyond her maximum of 100.
constexpr ReapCase kReapCases[] = {
    {"Level0", 0, 0.0f, 10.0f},
    {"Level2", 2, 0.0f, 14.0f},
    {"UpToHerMaximum", 0, 95.0f, 100.0f},
};

struct TamselReapTest : TamselTest, ::testing::WithParamInterface<ReapCase> {};

TEST_P(TamselReapTest, FieldHitsAfterItsDelayAndKillsGiveMp)
{
    const ReapCase& reap = GetParam();
    DummyEnemy& weak = game.AddEnemy(kFieldX, kHeroineZ - 12.0f, 10.0f);
    DummyEnemy& strong = game.AddEnemy(kFieldX, kHeroineZ + 12.0f);
    DummyEnemy& outside = game.AddEnemy(kFieldX + 48.0f, kHeroineZ);
    game.SetAttackLevel(0, 1, reap.level);
    GiveMp(20.0f);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 1));
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    const ServerBullet* field = game.ServerBullets()[0];
    ASSERT_TRUE(game.StepUntil([&] { return field->age == kTamselDelay; }, 20));
    EXPECT_EQ(DamageTaken(strong), 0.0f);
    EXPECT_EQ(game.ServerHeroine(0).mp, 0.0f);
    game.ServerHeroine(0).mp = reap.mpAfterCast;
    game.Step();
    EXPECT_EQ(DamageTaken(strong), 10.0f);
    EXPECT_LE(weak.hp, 0.0f);
    EXPECT_EQ(DamageTaken(outside), 0.0f);
    EXPECT_EQ(game.ServerHeroine(0).mp, reap.mpAfterKill);
    game.Step(40);
    EXPECT_EQ(DamageTaken(strong), 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TamselReapTest, ::testing::ValuesIn(kReapCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TamselCapCase {
    const char* name;
    int32_t tamsels;
    int32_t summons;
    size_t standing;
};

// Eight fairies for each Tamsel, counted together; a fairy past the cap removes the oldest, also one
// that the other Tamsel raised. A fairy of the enemies' side is neither counted nor removed.
constexpr TamselCapCase kTamselCapCases[] = {
    {"OneTamselEight", 1, 8, 8},
    {"OneTamselNinthRemovesTheOldest", 1, 9, 8},
    {"TwoTamselsSixteen", 2, 16, 16},
    {"TwoTamselsSeventeenthRemovesTheOtherTamselsOldest", 2, 17, 16},
};

struct TamselCapTest : ::testing::TestWithParam<TamselCapCase> {};

TEST_P(TamselCapTest, FairiesPastTheCapRemoveTheOldest)
{
    const TamselCapCase& cap = GetParam();
    KindHarness game(Tamsels(cap.tamsels));
    const ReferencePtr<SEnemy> hostile = MakeReference<KwM::Enemy::SEnemyZombieFairy>(0);
    ASSERT_TRUE(game.Server().SpawnEnemyNear(hostile.get(), 500.0f, 300.0f, -1, 0.0f));
    std::vector<int32_t> raised;
    for (int32_t summon = 0; summon < cap.summons; ++summon) {
        // The players take turns; past the cap the last player raises, while the oldest is player 0's.
        const int32_t player = summon < 8 * cap.tamsels ? summon % cap.tamsels : cap.tamsels - 1;
        const int32_t row = summon / cap.tamsels;
        UseSkillAt(game, player, 2, 60.0f + 200.0f * static_cast<float>(player), 50.0f + 22.0f * static_cast<float>(row));
        const auto fairies = AlliedFairies(game);
        ASSERT_FALSE(fairies.empty());
        raised.push_back(std::max_element(fairies.begin(), fairies.end(), [](const SEnemy* a, const SEnemy* b) {
                             return a->objectId < b->objectId;
                         })[0]->objectId);
    }
    std::vector<int32_t> standing = ObjectIds(AlliedFairies(game));
    std::sort(standing.begin(), standing.end());
    EXPECT_EQ(standing, std::vector<int32_t>(raised.end() - static_cast<std::ptrdiff_t>(cap.standing), raised.end()));
    EXPECT_NE(hostile->GetWorld(), nullptr);
    EXPECT_EQ(hostile->hp, hostile->maxHp);
}

INSTANTIATE_TEST_SUITE_P(Cases, TamselCapTest, ::testing::ValuesIn(kTamselCapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Spell raises a fairy every 20 ticks from its first, four in all, 32 from it at 0, 60, 120 and
// 180 degrees; each has the HP of her MobHPUp (2: x 1.2) grown by the Spell's level (1: x 1.2).
TEST_F(TamselTest, SpellRaisesFourFairiesOnAHalfRing)
{
    game.ServerHeroine(0).keptUpgrade = 2;  // her MobHPUp, as her reinforcement keeps it
    game.SetAttackLevel(0, 3, 1);
    game.SetSpellGauge(100.0f);
    ASSERT_TRUE(game.StepUntil([&] { return game.ClientHeroine(0).spellGauge >= 100; }, 30));
    ASSERT_TRUE(game.Fire(0, 3));
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    const ServerBullet* spell = game.ServerBullets()[0];
    const float centreX = spell->x;
    const float centreZ = spell->z;
    // A bullet's age counts the ticks it has run: the fairy of age 20 comes with its 21st tick.
    for (int32_t fairy = 1; fairy <= SPlayerTamselBulletSpell::kFairies; ++fairy) {
        ASSERT_TRUE(game.StepUntil([&] { return spell->age == 20 * (fairy - 1) + 1; }, 30));
        EXPECT_EQ(AlliedFairies(game).size(), static_cast<size_t>(fairy));
        game.Step(19);
        EXPECT_EQ(AlliedFairies(game).size(), static_cast<size_t>(fairy));
    }
    game.Step(20);
    const auto fairies = AlliedFairies(game);
    ASSERT_EQ(fairies.size(), 4u);
    for (size_t i = 0; i < fairies.size(); ++i) {
        const float angle = static_cast<float>(20 * i) / 120.0f * 6.28f;
        EXPECT_NEAR(fairies[i]->x, centreX + 32.0f * std::cos(angle), 0.01f) << i;
        EXPECT_NEAR(fairies[i]->z, centreZ + 32.0f * std::sin(angle), 0.01f) << i;
        EXPECT_FLOAT_EQ(fairies[i]->maxHp, 144.0f);
        EXPECT_EQ(fairies[i]->ownerPlayerNumber, -1);
    }
}

}  // namespace
}  // namespace KwM::Game

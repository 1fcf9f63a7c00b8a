#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SkillTotals.h"
#include "Summons.h"
#include "model/client/Enemy.h"
#include "model/player/ClientPlayerDunwick.h"
#include "model/player/DunwickBarricade.h"
#include "model/player/DunwicksMinion.h"
#include "model/player/ServerPlayerDunwick.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::ClientPlayerDunwick;
using KwM::Player::ServerDunwickAffecter;
using KwM::Player::ServerDunwickBarricade;
using KwM::Player::ServerDunwicksMinion;

constexpr uint8_t kDunwick = ClientPlayerDunwick::kKind;
constexpr float kAhead = 40.0f;  // where her Sub1 and Sub2 land
constexpr int32_t kSpellDelay = 30;

// Skills that start on every push and cost nothing, so a test can call many minions; minions that
// look for nobody, so they stand still and quiet.
std::vector<std::pair<std::u16string, float>> DunwickValues(std::vector<std::pair<std::u16string, float>> extra = {})
{
    std::vector<std::pair<std::u16string, float>> values = {
        {u"PlayerDunwick_MP_Repair", 0.0f}, {u"PlayerDunwick_HP_Repair", 0.0f},
        {u"PlayerDunwick_Bullet_Attack", 10.0f}, {u"PlayerDunwick_Bullet_Angle", 0.0f},
        {u"PlayerDunwick_Bullet_Radius", 8.0f},
        {u"PlayerDunwick_Bullet_Sub1_MP", 0.0f}, {u"PlayerDunwick_Bullet_Sub1_CoolTime", 0.0f},
        {u"PlayerDunwick_Bullet_Sub1_AttackSpeed", 1.0f}, {u"PlayerDunwick_Bullet_Sub1_DelayTime", 0.0f},
        {u"PlayerDunwick_Bullet_Sub1_RigorTime", 0.0f}, {u"PlayerDunwick_Bullet_Sub1_ExistingTime", 10.0f},
        {u"PlayerDunwick_Bullet_Sub1_DistanceForward", kAhead},
        {u"PlayerDunwick_Bullet_Sub2_MP", 0.0f}, {u"PlayerDunwick_Bullet_Sub2_CoolTime", 0.0f},
        {u"PlayerDunwick_Bullet_Sub2_AttackSpeed", 1.0f}, {u"PlayerDunwick_Bullet_Sub2_DelayTime", 0.0f},
        {u"PlayerDunwick_Bullet_Sub2_RigorTime", 0.0f}, {u"PlayerDunwick_Bullet_Sub2_ExistingTime", 10.0f},
        {u"PlayerDunwick_Bullet_Sub2_DistanceForward", kAhead},
        {u"PlayerDunwick_Bullet_Spell_ExistingTime", 60.0f}, {u"PlayerDunwick_Bullet_Spell_Ex1", kSpellDelay},
        {u"PlayerDunwick_Bullet_Spell_Radius", 96.0f}, {u"PlayerDunwick_Bullet_Spell_DistanceForward", 0.0f},
        {u"PlayerDunwick_Bullet_Spell_Duration", 100.0f}, {u"PlayerDunwick_Bullet_Spell_AttackScale", 2.0f},
        {u"PlayerDunwick_Bullet_Spell_DamageScale", 0.5f}, {u"PlayerDunwick_Bullet_Spell_SpeedScale", 1.5f},
        {u"EnemyDunwicksMinion_HP", 150.0f}, {u"EnemyDunwicksMinion_SearchingRadius", 0.0f},
        {u"EnemyDunwicksMinion_AttackingRadius", 0.0f},
        {u"DunwickBarricade_HP", 300.0f},
    };
    values.insert(values.end(), extra.begin(), extra.end());
    return values;
}

KindHarness::Setup Dunwicks(int32_t count, std::vector<std::pair<std::u16string, float>> extra = {})
{
    KindHarness::Setup setup = HeroineSetup(kDunwick, DunwickValues(std::move(extra)));
    setup.heroines.assign(static_cast<size_t>(count), kDunwick);
    return setup;
}

struct SnapCase {
    const char* name;
    float x, z, facingX, facingZ;
    float barricadeX, barricadeZ;
};

// The bullet lands 40 ahead; the barricade takes the centre of the tile under it.
constexpr SnapCase kSnapCases[] = {
    {"East", 130.0f, 200.0f, 1.0f, 0.0f, 176.0f, 208.0f},
    {"OnATileEdge", 152.0f, 200.0f, 1.0f, 0.0f, 208.0f, 208.0f},
    {"North", 130.0f, 200.0f, 0.0f, -1.0f, 144.0f, 176.0f},
    {"West", 130.0f, 170.0f, -1.0f, 0.0f, 80.0f, 176.0f},
};

struct DunwickSnapTest : ::testing::TestWithParam<SnapCase> {};

TEST_P(DunwickSnapTest, BarricadeStandsOnTheCentreOfTheTileUnderTheBullet)
{
    const SnapCase& snap = GetParam();
    KindHarness game(Dunwicks(1));
    UseSkillAt(game, 0, 1, snap.x, snap.z, snap.facingX, snap.facingZ);
    const auto barricades = ServerTraps(game, ServerDunwickBarricade::kKind);
    ASSERT_EQ(barricades.size(), 1u);
    EXPECT_EQ(barricades[0]->x, snap.barricadeX);
    EXPECT_EQ(barricades[0]->z, snap.barricadeZ);
    EXPECT_NEAR(barricades[0]->facingX, snap.facingX, 1e-6f);
    EXPECT_EQ(barricades[0]->ownerPlayerNumber, 0);
    EXPECT_EQ(barricades[0]->GetSellValue(), 0);
    ASSERT_TRUE(game.Sync());
    const Trap* mirror = game.TrapMirror(0, *barricades[0]);
    ASSERT_NE(mirror, nullptr);
    EXPECT_TRUE(mirror->barricade);
    EXPECT_EQ(mirror->GetTrapKind(), ServerDunwickBarricade::kKind);
    EXPECT_EQ(mirror->maxHp, 300.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DunwickSnapTest, ::testing::ValuesIn(kSnapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a barricade would shut someone in, or stand in the border's wall, the cast puts nothing
// down: cast outward from the edge's tile of an open field, it would land on her own tile, and she
// could not walk back into the field.
TEST(DunwickBarricadeTest, PutsNothingOnHerOwnTileNorInTheBorderWall)
{
    const struct {
        const char* name;
        bool openEdges;
        float x, z, facingX, facingZ;
    } cases[] = {
        {"from the open west edge's tile, outward", true, 16.0f, 176.0f, -1.0f, 0.0f},
        {"from the open north edge's tile, outward", true, 144.0f, 16.0f, 0.0f, -1.0f},
        {"into the west border wall", false, 48.0f, 170.0f, -1.0f, 0.0f},
        {"into the north border wall", false, 130.0f, 48.0f, 0.0f, -1.0f},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        KindHarness::Setup setup = Dunwicks(1);
        setup.openEdges = each.openEdges;
        KindHarness game(setup);
        UseSkillAt(game, 0, 1, each.x, each.z, each.facingX, each.facingZ);
        EXPECT_TRUE(ServerTraps(game, ServerDunwickBarricade::kKind).empty());
        // She walks back into the field (the pad's input for the way -facing on the screen).
        Player& heroine = game.ClientHeroine(0);
        const float before = -each.facingX * heroine.x - each.facingZ * heroine.z;
        const float inputX = (-each.facingX + each.facingZ) / std::sqrt(2.0f);
        const float inputY = (-each.facingX - each.facingZ) / std::sqrt(2.0f);
        for (int32_t step = 0; step < 30; ++step) {
            heroine.MoveByInput(inputX, inputY);
            game.Step();
        }
        EXPECT_GT(-each.facingX * heroine.x - each.facingZ * heroine.z - before, 30.0f) << "she is shut in";
    }
    // The control: from the second tile the barricade lands on the edge's tile, clear of her.
    KindHarness::Setup setup = Dunwicks(1);
    setup.openEdges = true;
    KindHarness game(setup);
    UseSkillAt(game, 0, 1, 48.0f, 176.0f, -1.0f, 0.0f);
    EXPECT_EQ(ServerTraps(game, ServerDunwickBarricade::kKind).size(), 1u);
}

// With the shipped values (the cast lands 32 ahead, 20 MP), the barricade goes on the tile ahead
// whoever's body is on it: an enemy steps out of it, and so does her own body where only its edge
// reaches the tile, along an axis or diagonally. Only her own centre on the tile (a diagonal cast
// that stays on her tile, or one from the edge's tile outward) and a wall or obstacle tile take
// none, and then she keeps her MP. In every case she can walk on afterwards (and, refused, cast
// again with the MP she kept), and whoever stood under the barricade walks out of it.
TEST(DunwickBarricadeTest, GoesOnTheTileAheadWhoeverStandsThereButNotOnHerOwnTile)
{
    constexpr float kDiagonal = 0.70710678f;
    enum Bystander : uint8_t { kNobody, kStill, kWalking, kPartner };
    const struct {
        const char* name;
        float x, z, facingX, facingZ;
        Bystander bystander;  // on the tile ahead, at its centre
        bool openEdges;
        bool obstacleAhead;
        bool puts;
        float barricadeX, barricadeZ;
    } cases[] = {
        {"an enemy standing on the tile", 150.0f, 176.0f, 1.0f, 0.0f, kStill, false, false, true, 176.0f, 176.0f},
        {"an enemy walking over the tile", 150.0f, 176.0f, 1.0f, 0.0f, kWalking, false, false, true, 176.0f, 176.0f},
        {"a partner standing on the tile", 150.0f, 176.0f, 1.0f, 0.0f, kPartner, false, false, true, 176.0f, 176.0f},
        {"her body's edge on the tile, east", 156.0f, 176.0f, 1.0f, 0.0f, kNobody, false, false, true, 176.0f, 176.0f},
        {"her body's edge on the tile, north", 176.0f, 196.0f, 0.0f, -1.0f, kNobody, false, false, true, 176.0f,
         176.0f},
        {"diagonal, her body's edge on the tile", 155.0f, 165.0f, kDiagonal, kDiagonal, kNobody, false, false, true,
         176.0f, 176.0f},
        {"diagonal, her body over the tile's corner", 156.0f, 188.0f, kDiagonal, kDiagonal, kNobody, false, false, true,
         176.0f, 208.0f},
        {"diagonal, landing on her own tile", 133.0f, 165.0f, kDiagonal, kDiagonal, kNobody, false, false, false, 0.0f,
         0.0f},
        {"from the edge's tile outward", 10.0f, 176.0f, -1.0f, 0.0f, kNobody, true, false, false, 0.0f, 0.0f},
        {"from the edge's tile along the edge", 16.0f, 176.0f, 0.0f, -1.0f, kNobody, true, false, true, 16.0f, 144.0f},
        {"onto the edge's tile, her body's edge on it", 36.0f, 176.0f, -1.0f, 0.0f, kNobody, true, false, true, 16.0f,
         176.0f},
        {"into the border wall", 48.0f, 176.0f, -1.0f, 0.0f, kNobody, false, false, false, 0.0f, 0.0f},
        {"onto an obstacle", 150.0f, 176.0f, 1.0f, 0.0f, kNobody, false, true, false, 0.0f, 0.0f},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        KindHarness::Setup setup = HeroineSetup(kDunwick, {{u"PlayerDunwick_MP_Repair", 0.0f}});
        if (each.bystander == kPartner) setup.heroines.push_back(kDunwick);
        setup.openEdges = each.openEdges;
        if (each.obstacleAhead) setup.tiles.push_back({5, 5, Common::StageCell::kObstacle});
        KindHarness game(setup);
        const float aheadX = (std::floor((each.x + 32.0f * each.facingX) / 32.0f) + 0.5f) * 32.0f;
        const float aheadZ = (std::floor((each.z + 32.0f * each.facingZ) / 32.0f) + 0.5f) * 32.0f;
        SCharactor* bystander = nullptr;
        if (each.bystander == kStill) bystander = &game.AddEnemy(aheadX, aheadZ);
        if (each.bystander == kWalking) bystander = game.SpawnEnemyNear(0, aheadX, aheadZ);
        if (each.bystander == kPartner) {
            game.PlaceHeroine(1, aheadX, aheadZ, 1.0f, 0.0f);
            bystander = &game.ServerHeroine(1);
        }
        ASSERT_TRUE(game.Sync());
        const float fullMp = game.ServerHeroine(0).maxMp;
        UseSkillAt(game, 0, 1, each.x, each.z, each.facingX, each.facingZ);
        const auto barricades = ServerTraps(game, ServerDunwickBarricade::kKind);
        if (barricades.size() != (each.puts ? 1u : 0u)) {
            ADD_FAILURE() << barricades.size() << " barricades";
            continue;
        }
        if (each.puts) {
            EXPECT_EQ(barricades[0]->x, each.barricadeX);
            EXPECT_EQ(barricades[0]->z, each.barricadeZ);
        }
        const auto outside = [&] {
            return std::max(std::fabs(bystander->x - each.barricadeX), std::fabs(bystander->z - each.barricadeZ)) >=
                   16.0f + SCharactor::kBodyRadius;
        };
        if (bystander != nullptr) {
            EXPECT_FALSE(outside()) << "nobody stood under the barricade";
        }
        const float paid = each.puts ? 20.0f : 0.0f;
        EXPECT_EQ(game.ServerHeroine(0).mp, fullMp - paid);
        ASSERT_TRUE(game.Sync());
        EXPECT_EQ(game.ClientHeroine(0).mp, fullMp - paid) << "her own client shows what the server kept";
        // She walks on: back from the cast, or, from the edge's tile, into the field.
        EXPECT_GT(game.Walk(0, -each.facingX, -each.facingZ, 30), 20.0f) << "she is shut in";
        if (!each.puts) {
            // With the MP she kept she casts again, along an axis the way she walked, and this one
            // goes down.
            const Player& walked = game.ClientHeroine(0);
            const float wayX = each.facingX != 0.0f ? -std::copysign(1.0f, each.facingX) : 0.0f;
            const float wayZ = each.facingX != 0.0f ? 0.0f : -std::copysign(1.0f, each.facingZ);
            UseSkillAt(game, 0, 1, walked.x, walked.z, wayX, wayZ);
            EXPECT_EQ(ServerTraps(game, ServerDunwickBarricade::kKind).size(), 1u) << "the second cast";
            EXPECT_EQ(game.ServerHeroine(0).mp, fullMp - 20.0f);
        }
        if (bystander == nullptr) continue;
        if (each.bystander == kPartner) {
            // Her partner under it walks out of it, on the way she cast.
            EXPECT_GT(game.Walk(1, each.facingX, each.facingZ, 30), 20.0f) << "the partner is shut in";
            EXPECT_TRUE(outside());
        } else if (each.bystander == kWalking) {
            EXPECT_TRUE(game.StepUntil(outside, 600)) << "the enemy is shut in";
        }
    }
}

// No place test: a second barricade goes on the tile of the first, where a bought trap is refused.
TEST(DunwickBarricadeTest, GoesWhereABoughtTrapIsRefused)
{
    KindHarness game(Dunwicks(1));
    UseSkillAt(game, 0, 1, 130.0f, 200.0f);
    UseSkillAt(game, 0, 1, 132.0f, 196.0f);
    const auto barricades = ServerTraps(game, ServerDunwickBarricade::kKind);
    ASSERT_EQ(barricades.size(), 2u);
    EXPECT_FALSE(game.Server().CanPlaceTrap(*barricades[0], barricades[0]->x, barricades[0]->z));
    EXPECT_EQ(barricades[1]->x, barricades[0]->x);
    EXPECT_EQ(barricades[1]->z, barricades[0]->z);
}

struct DecayCase {
    const char* name;
    int32_t level;
    int32_t period;
};

// 60 x (1 + 0.2 x level) ticks between two losses of 60 HP.
constexpr DecayCase kDecayCases[] = {
    {"Level0", 0, 60},
    {"Level2", 2, 84},
    {"Level5", 5, 120},
};

struct DunwickDecayTest : ::testing::TestWithParam<DecayCase> {};

TEST_P(DunwickDecayTest, BarricadeLoses60HpEveryPeriodAndFallsAtZero)
{
    const DecayCase& decay = GetParam();
    KindHarness game(Dunwicks(1, {{u"DunwickBarricade_HP", 120.0f}}));
    game.SetAttackLevel(0, 1, decay.level);
    UseSkillAt(game, 0, 1, 130.0f, 200.0f);
    ASSERT_EQ(ServerTraps(game, ServerDunwickBarricade::kKind).size(), 1u);
    const auto barricade = ReferencePtr<STrap>::Share(ServerTraps(game, ServerDunwickBarricade::kKind)[0]);
    EXPECT_EQ(static_cast<ServerDunwickBarricade&>(*barricade).decayPeriod, decay.period);
    ASSERT_TRUE(game.StepUntil([&] { return barricade->age == decay.period; }, 200));
    EXPECT_EQ(barricade->hp, 120.0f);
    game.Step();
    EXPECT_EQ(barricade->hp, 60.0f);
    game.Step(decay.period - 1);
    EXPECT_EQ(barricade->hp, 60.0f);
    game.Step(2);
    EXPECT_EQ(barricade->GetWorld(), nullptr);
    ASSERT_TRUE(game.Sync());
    EXPECT_TRUE(ServerTraps(game, ServerDunwickBarricade::kKind).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DunwickDecayTest, ::testing::ValuesIn(kDecayCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DunwickCapCase {
    const char* name;
    int32_t dunwicks;
    int32_t summons;
    size_t standing;
};

// Six minions for each Dunwick, counted together; each summon past the cap removes the oldest.
constexpr DunwickCapCase kDunwickCapCases[] = {
    {"OneDunwickSix", 1, 6, 6},
    {"OneDunwickSeventhRemovesTheOldest", 1, 7, 6},
    {"TwoDunwicksTwelve", 2, 12, 12},
    {"TwoDunwicksThirteenthRemovesTheOldest", 2, 13, 12},
};

struct DunwickCapTest : ::testing::TestWithParam<DunwickCapCase> {};

TEST_P(DunwickCapTest, MinionsPastTheCapRemoveTheOldest)
{
    const DunwickCapCase& cap = GetParam();
    KindHarness game(Dunwicks(cap.dunwicks));
    if (cap.dunwicks > 1) game.PlaceHeroine(1, 500.0f, 60.0f, 1.0f, 0.0f);
    std::vector<int32_t> called;
    for (int32_t summon = 0; summon < cap.summons; ++summon) {
        // The players take turns, each from a spot of its own in a column.
        const int32_t player = summon % cap.dunwicks;
        UseSkillAt(game, player, 2, 60.0f + 200.0f * static_cast<float>(player), 50.0f + 22.0f * static_cast<float>(summon / cap.dunwicks));
        const auto minions = ServerEnemies(game, ServerDunwicksMinion::kKind);
        ASSERT_FALSE(minions.empty());
        called.push_back(std::max_element(minions.begin(), minions.end(), [](const SEnemy* a, const SEnemy* b) {
                             return a->objectId < b->objectId;
                         })[0]->objectId);
    }
    std::vector<int32_t> standing = ObjectIds(ServerEnemies(game, ServerDunwicksMinion::kKind));
    std::sort(standing.begin(), standing.end());
    const std::vector<int32_t> newest(called.end() - static_cast<std::ptrdiff_t>(cap.standing), called.end());
    EXPECT_EQ(standing, newest);
}

INSTANTIATE_TEST_SUITE_P(Cases, DunwickCapTest, ::testing::ValuesIn(kDunwickCapCases),
                         [](const auto& info) { return std::string(info.param.name); });

const ServerBullet* SpellBullet(const KindHarness& game)
{
    for (const ServerBullet* bullet : game.ServerBullets()) {
        if (bullet->GetBulletKind() == KwM::Player::ServerDunwickBulletSpell::kKind) return bullet;
    }
    return nullptr;
}

struct DunwickTest : ::testing::Test {
    KindHarness game{Dunwicks(1)};
};

// A minion stands exactly where the bullet landed, on the players' side, with her MobHPUp growing
// its HP; its mirror is the minion's own class. A second one on the same spot is not called.
TEST_F(DunwickTest, MinionStandsOnTheSpotOrNotAtAll)
{
    game.ServerHeroine(0).keptUpgrade = 2;  // her MobHPUp, as her reinforcement keeps it
    UseSkillAt(game, 0, 2, 130.0f, 200.0f);
    auto minions = ServerEnemies(game, ServerDunwicksMinion::kKind);
    ASSERT_EQ(minions.size(), 1u);
    EXPECT_EQ(minions[0]->x, 130.0f + kAhead);
    EXPECT_EQ(minions[0]->z, 200.0f);
    EXPECT_FALSE(minions[0]->hostile);
    EXPECT_EQ(minions[0]->ownerPlayerNumber, 0);
    EXPECT_EQ(minions[0]->maxHp, 1.2f * 150.0f);
    EXPECT_EQ(minions[0]->hp, minions[0]->maxHp);
    ASSERT_TRUE(game.Sync());
    auto* mirror = dynamic_cast<KwM::Player::ClientDunwicksMinion*>(game.Mirror(0, *minions[0]));
    ASSERT_NE(mirror, nullptr);
    EXPECT_FALSE(mirror->hostile);
    UseSkillAt(game, 0, 2, 130.0f, 200.0f);
    EXPECT_EQ(ServerEnemies(game, ServerDunwicksMinion::kKind).size(), 1u);
}

// A change of the game's phase fells every minion, one with a fraction of HP left too; her
// barricades stay.
TEST_F(DunwickTest, PhaseChangeRemovesMinionsButNotBarricades)
{
    UseSkillAt(game, 0, 2, 130.0f, 100.0f);
    UseSkillAt(game, 0, 2, 130.0f, 200.0f);
    UseSkillAt(game, 0, 1, 130.0f, 300.0f);
    auto minions = ServerEnemies(game, ServerDunwicksMinion::kKind);
    ASSERT_EQ(minions.size(), 2u);
    minions[1]->hp = 0.5f;
    game.Server().SetState(kStateWave);
    game.Step();
    EXPECT_TRUE(ServerEnemies(game, ServerDunwicksMinion::kKind).empty());
    EXPECT_EQ(ServerTraps(game, ServerDunwickBarricade::kKind).size(), 1u);
    game.Server().SetState(kStatePreparation);
    game.Step();
    EXPECT_EQ(ServerTraps(game, ServerDunwickBarricade::kKind).size(), 1u);
}

// Thirty ticks after it is cast, the Spell takes Dunwick and the minions of hers within its reach
// (96), for 100 x 1.2 ticks at level 1; a minion further off or called later goes without.
TEST_F(DunwickTest, SpellEmpowersHerAndHerNearMinionsAtItsTriggerFrame)
{
    UseSkillAt(game, 0, 2, 100.0f, 200.0f);
    UseSkillAt(game, 0, 2, 300.0f, 200.0f);
    ASSERT_EQ(ServerEnemies(game, ServerDunwicksMinion::kKind).size(), 2u);
    const auto [nearMinion, farMinion] = std::pair{ServerEnemies(game, ServerDunwicksMinion::kKind)[0],
                                                   ServerEnemies(game, ServerDunwicksMinion::kKind)[1]};
    game.SetAttackLevel(0, 3, 1);
    game.PlaceHeroine(0, 120.0f, 200.0f, 1.0f, 0.0f);
    game.SetSpellGauge(100.0f);
    ASSERT_TRUE(game.StepUntil([&] { return game.ClientHeroine(0).spellGauge >= 100; }, 30));
    ASSERT_TRUE(game.Fire(0, 3));
    SPlayer& dunwick = game.ServerHeroine(0);
    const ServerBullet* spell = nullptr;
    ASSERT_TRUE(game.StepUntil([&] { return (spell = SpellBullet(game)) != nullptr; }, 10));
    ASSERT_TRUE(game.StepUntil([&] { return spell->age == kSpellDelay; }, 40));
    EXPECT_EQ(dunwick.FindAffecter(ServerDunwickAffecter::kName), nullptr);
    game.Step();
    ASSERT_NE(dunwick.FindAffecter(ServerDunwickAffecter::kName), nullptr);
    EXPECT_NEAR(dunwick.FindAffecter(ServerDunwickAffecter::kName)->GetRemainingFrames(), 120, 1);
    EXPECT_NE(nearMinion->FindAffecter(ServerDunwickAffecter::kName), nullptr);
    EXPECT_EQ(farMinion->FindAffecter(ServerDunwickAffecter::kName), nullptr);
    UseSkillAt(game, 0, 2, 100.0f, 260.0f);
    const std::vector<SEnemy*> minions = ServerEnemies(game, ServerDunwicksMinion::kKind);
    ASSERT_EQ(minions.size(), 3u) << "the minion called after the Spell stands with the two before";
    for (SEnemy* minion : minions) {
        EXPECT_EQ(minion->FindAffecter(ServerDunwickAffecter::kName) != nullptr, minion == nearMinion) << minion->objectId;
    }
}

// While the Spell holds her, her shots hit twice as hard, she takes half of each hit and walks at
// 1.5 times her speed, and every client shows her big; all of it ends with the effect.
TEST_F(DunwickTest, SpellScalesHerAttackDamageAndSpeedInEveryWorld)
{
    DummyEnemy& target = game.AddEnemy(kHeroineX + 64.0f, kHeroineZ);
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    ASSERT_TRUE(FireAndWait(game, 3, 0, kSpellDelay + 10));
    SPlayer& dunwick = game.ServerHeroine(0);
    ASSERT_NE(dunwick.FindAffecter(ServerDunwickAffecter::kName), nullptr);
    Player& mirror = game.ClientHeroine(0);
    EXPECT_TRUE(mirror.large);
    EXPECT_EQ(mirror.attackFactor, 2.0f);
    EXPECT_EQ(mirror.damageTakenFactor, 0.5f);
    EXPECT_EQ(dunwick.damageTakenFactor, 0.5f);
    EXPECT_EQ(dunwick.attackFactor, 2.0f);
    EXPECT_EQ(dunwick.currentSpeed, 1.5f * dunwick.GetSpeed());

    ASSERT_TRUE(game.Fire(0, 0));
    game.Step(30);
    EXPECT_EQ(DamageTaken(target), 20.0f);

    game.Step(100);
    EXPECT_EQ(dunwick.FindAffecter(ServerDunwickAffecter::kName), nullptr);
    ASSERT_TRUE(game.Sync());
    game.Step(2);
    EXPECT_FALSE(mirror.large);
    EXPECT_EQ(mirror.attackFactor, 1.0f);
    ASSERT_TRUE(game.Fire(0, 0));
    game.Step(30);
    EXPECT_EQ(DamageTaken(target), 30.0f);
}

// A minion shoots the hostile enemy in its reach with the set's Attack grown by her Sub2 level as a
// normal shot grows (10 x 1.3 at level 3), reported by the client of player 0.
TEST(DunwickMinionTest, MinionShootsHostileEnemiesWithHerSub2Level)
{
    KindHarness game(Dunwicks(1, {{u"EnemyDunwicksMinion_SearchingRadius", 160.0f},
                                  {u"EnemyDunwicksMinion_AttackingRadius", 128.0f},
                                  {u"EnemyDunwicksMinion_Bullet_Attack", 10.0f},
                                  {u"EnemyDunwicksMinion_Bullet_Radius", 8.0f},
                                  {u"EnemyDunwicksMinion_Bullet_CoolTime", 1000.0f}}));
    game.SetAttackLevel(0, 2, 3);
    DummyEnemy& target = game.AddEnemy(260.0f, 200.0f);
    UseSkillAt(game, 0, 2, 130.0f, 200.0f, 1.0f, 0.0f);
    game.PlaceHeroine(0, 130.0f, 300.0f, 1.0f, 0.0f);
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(target) > 0.0f; }, 300));
    game.Step(30);
    EXPECT_EQ(DamageTaken(target), 13.0f);
}

}  // namespace
}  // namespace KwM::Game

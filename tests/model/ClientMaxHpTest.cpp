// A client shows every character and every wall against the server's maximum HP, rounded up as the
// HP travels, whatever scaled it: the stage, a mode, a side, a caller's levels, an owner's upgrades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/client/Charactor.h"
#include "model/client/Trap.h"
#include "model/client/World.h"
#include "model/common/TrapKindTable.h"
#include "model/enemy/SEnemyArmors.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/SEnemyBrontaric.h"
#include "model/enemy/SEnemyCorvaleDoll.h"
#include "model/enemy/SEnemyFairies.h"
#include "model/enemy/SEnemyFenlo.h"
#include "model/enemy/SEnemyPemmel.h"
#include "model/enemy/SEnemyTavel.h"
#include "model/enemy/SEnemyTrapUnits.h"
#include "model/enemy/SEnemyZelphine.h"
#include "model/enemy/SEnemyZombieFairy.h"
#include "model/factory/Generator.h"
#include "model/player/DunwickBarricade.h"
#include "model/player/DunwicksMinion.h"
#include "model/player/PlayerTamsel.h"
#include "model/player/ServerPlayerDunwick.h"
#include "model/server/SWorld.h"
#include "model/testing/KindHarness.h"
#include "model/testing/Placing.h"
#include "model/trap/SBarricade.h"
#include "model/trap/SNatureStone.h"
#include "model/trap/SummonerTraps.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using namespace KwM::Enemy;

// Player numbers, which are also the positions of the two heroines in the setup's list; reordering
// that list means changing these.
constexpr int32_t kHpTamsel = 0;
constexpr int32_t kHpDunwick = 1;
constexpr size_t kHpUpgrade = 3;
constexpr size_t kMobHpUpgrade = 9;
// Indices into the setup's enemyParameters, in the order in which HpSetup lists them.
constexpr int32_t kModeOneRecord = 0;
constexpr int32_t kStageHpRecord = 1;
constexpr float kHpStandX = 320.0f;
constexpr float kHpStandZ = 192.0f;

// Builds the game shared by the tests below. The overridden HP values matter: a maximum that is
// whole before and after scaling would pass even if a client forgot to round up.
KindHarness::Setup HpSetup()
{
    KindHarness::Setup setup;
    setup.heroines = {KwM::Player::PlayerTamsel::kKind, KwM::Player::ServerPlayerDunwick::kKind};
    setup.dataDirectory = KW_DEMO_DATA_DIR;
    // Casts that cost nothing and land 48 ahead; bosses that stand still; HP of the tables' kinds
    // that leave fractions, as the data gives them or once scaled.
    setup.parameters = {
        {u"PlayerTamsel_Bullet_Sub2_MP", 0.0f},
        {u"PlayerTamsel_Bullet_Sub2_DistanceForward", 48.0f},
        {u"PlayerTamsel_Bullet_Sub2_ExistingTime", 10.0f},
        {u"PlayerDunwick_Bullet_Sub2_MP", 0.0f},
        {u"PlayerDunwick_Bullet_Sub2_DistanceForward", 48.0f},
        {u"PlayerDunwick_Bullet_Sub2_ExistingTime", 30.0f},
        {u"PlayerDunwick_Bullet_Sub1_MP", 0.0f},
        {u"PlayerDunwick_Bullet_Sub1_DistanceForward", 48.0f},
        {u"PlayerDunwick_Bullet_Sub1_ExistingTime", 10.0f},
        {u"EnemyFenlo_Speed", 0.0f},
        {u"EnemyQuenby_Speed", 0.0f},
        {u"EnemyPemmel_Speed", 0.0f},
        {u"EnemyBrontaric_Speed", 0.0f},
        {u"EnemyTavel_Speed", 0.0f},
        {u"EnemyZelphine_Speed", 0.0f},
        {u"EnemyQuenby_HP", 7521.0f},
        {u"EnemyPemmel_HP", 7521.0f},
        {u"EnemyFenlo_HP", 7523.0f},
        {u"EnemyTavel_HP", 1000.5f},
        {u"EnemyZelphine_HP", 1000.5f},
        {u"EnemyDecoy_HP", 123.0f},
        {u"Barricade_HP", 333.0f},
        {u"DunwickBarricade_HP", 300.5f},
        {u"NatureStone_HP", 300.5f},
    };
    Common::EnemyParameter modeOne;
    modeOne.mode = 1;
    modeOne.isBoss = true;
    Common::EnemyParameter stageHp;
    stageHp.hp = 0.37f;
    // The order has to match kModeOneRecord and kStageHpRecord.
    setup.enemyParameters = {modeOne, stageHp};
    setup.entrances = std::vector<Common::StageRect>{
        {32.0f, 32.0f, 32.0f, 64.0f}, {32.0f, 160.0f, 32.0f, 64.0f}, {32.0f, 288.0f, 32.0f, 64.0f}};
    return setup;
}

using MakeScaled = std::function<std::vector<const SCharactor*>(KindHarness&)>;

// One way of getting a scaled character. The function sets the scene on the server and returns the
// characters to compare, which the running game owns, so they must still be in it when the test
// reads them.
struct HpRow {
    const char* name;
    MakeScaled make;
};

// GoogleTest finds this by argument lookup and prints the row's name for a failing case instead of
// its raw bytes.
void PrintTo(const HpRow& row, std::ostream* out)
{
    *out << row.name;
}

// Collects the server's enemies of the given kinds from field 0, leaving out empty entries and
// those without HP. Filtering by kind also keeps a caller, such as the boss, out of the list of
// those it called.
std::vector<const SCharactor*> LivingOf(const KindHarness& game, std::initializer_list<uint8_t> kinds)
{
    std::vector<const SCharactor*> found;
    for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
        const auto* enemy = static_cast<const SEnemy*>(object.get());
        if (enemy == nullptr || enemy->hp <= 0.0f) continue;
        for (const uint8_t kind : kinds) {
            if (enemy->GetEnemyKind() == kind) found.push_back(enemy);
        }
    }
    return found;
}

SEnemy& BossAt(KindHarness& game, uint8_t kind, int32_t record)
{
    SEnemy* boss = game.SpawnEnemyNear(kind, kHpStandX, kHpStandZ, record);
    EXPECT_NE(boss, nullptr);
    // Keeps the boss unhurt while the row steps the game, as the test expects HP and maximum to be
    // equal.
    boss->invincible = true;
    game.Server().bossCutin = false;
    return *boss;
}

// A boss on the players' side, as Brontaric makes one.
SEnemy& AllyOf(KindHarness& game, uint8_t kind)
{
    const ReferencePtr<SEnemy> ally = game.Server().GetGenerator()->serverEnemies.Create(kind);
    // Both side flags are cleared before the boss enters the world, so it is never in there as a
    // hostile one.
    ally->hostile = ally->homeSide = false;
    Placing::At(*ally, kHpStandX, 0.0f, kHpStandZ + 64.0f);
    EXPECT_TRUE(game.Server().AddObject(ally.get(), 0));
    return *ally;
}

// Each row scales HP by another route. Upgrades, levels and records are set before the character
// is made, because its maximum is worked out from them. Rows that return a braced list spell out
// their return type, which a lambda can't deduce from braces.
const HpRow kHpRows[] = {
    {"StageRecordScalesHp",
     [](KindHarness& game) -> std::vector<const SCharactor*> {
         return {game.SpawnEnemyNear(SEnemyLightArmor::kKind, kHpStandX, kHpStandZ, kStageHpRecord)};
     }},
    {"FenloCallsWeakerAlliesInModeOne",
     [](KindHarness& game) {
         // The boss is made with the mode-one record, and one step is enough for its allies to be
         // there.
         BossAt(game, SEnemyFenlo::kKind, kModeOneRecord);
         game.Step();
         return LivingOf(game, {SEnemyArcherFairy::kKind, SEnemyLightArmor::kKind});
     }},
    {"BrontaricsAlliesKeepAQuarter",
     [](KindHarness& game) {
         BossAt(game, SEnemyBrontaric::kKind, -1);
         // With a quarter kept, 7523 becomes 1880.75 and 7521 becomes 1880.25, and clients show
         // 1881 for both.
         game.Step(2);
         return LivingOf(game, {SEnemyFenlo::kKind, SEnemyQuenby::kKind, SEnemyPemmel::kKind});
     }},
    {"AlliedPemmelsDollsKeepAFifth",
     [](KindHarness& game) {
         // The skill is called directly, so the dolls are there without a step.
         AllyOf(game, SEnemyPemmel::kKind).UseSkill(ServerBoss::kSkill);
         return LivingOf(game, {SEnemyCorvaleDoll::kKind});
     }},
    {"TwinBossesDoubleInModeOne",
     [](KindHarness& game) -> std::vector<const SCharactor*> {
         // Doubling 1000.5 gives 2001, but rounding up first would give 2002, so this row shows
         // whether a client rounds before it scales.
         return {&BossAt(game, SEnemyTavel::kKind, kModeOneRecord),
                 &BossAt(game, SEnemyZelphine::kKind, kModeOneRecord)};
     }},
    {"DunwicksMinionGrowsWithMobHpUp",
     [](KindHarness& game) {
         game.SetUpgrade(kHpDunwick, kMobHpUpgrade, 5);
         game.PlaceHeroine(kHpDunwick, kHpStandX, kHpStandZ, 1.0f, 0.0f);
         EXPECT_TRUE(game.Fire(kHpDunwick, 2));
         // Gives the cast time to land and make the minion; without these steps the list would be
         // empty and the test would fail.
         game.Step(4);
         return LivingOf(game, {KwM::Player::ServerDunwicksMinion::kKind});
     }},
    {"TamselsFairyGrowsWithLevelAndMobHpUp",
     [](KindHarness& game) {
         game.SetUpgrade(kHpTamsel, kMobHpUpgrade, 3);
         // Raises the same attack, index 2, that is fired below.
         game.SetAttackLevel(kHpTamsel, 2, 2);
         game.PlaceHeroine(kHpTamsel, kHpStandX, kHpStandZ, 1.0f, 0.0f);
         EXPECT_TRUE(game.Fire(kHpTamsel, 2));
         game.Step(4);
         return LivingOf(game, {SEnemyZombieFairy::kKind});
     }},
    {"BoughtDecoyGrowsWithItsLevelAndMobHpUp",
     [](KindHarness& game) {
         game.SetUpgrade(kHpTamsel, kMobHpUpgrade, 1);
         game.SetTrapSlot(kHpTamsel, 0, KwM::Trap::DecoySummoner::kKind, {3, 0, 0});
         game.SetMoney(10000);
         // The purchase is made on the buyer's client and has to reach the server, hence the steps
         // before looking. What is compared is the decoy the trap summons, not the trap.
         EXPECT_TRUE(game.Client(kHpTamsel).AddTrap(kHpTamsel, 0, kHpStandX + 16.0f, kHpStandZ + 16.0f, 1.0f, 0.0f));
         game.Step(2);
         return LivingOf(game, {SEnemyDecoy::kKind});
     }},
};

class ClientMaxHpTest : public ::testing::TestWithParam<HpRow> {};

// Unhurt, every mirror shows a whole bar: its maximum is the server's rounded up, as its HP.
TEST_P(ClientMaxHpTest, MirrorsTakeTheServersMaximumRoundedAsTheHp)
{
    KindHarness game(HpSetup());
    const std::vector<const SCharactor*> scaled = GetParam().make(game);
    // A row that made nothing would otherwise pass without comparing anything.
    ASSERT_FALSE(scaled.empty());
    // The mirrors can be compared only after the clients have caught up with the server.
    ASSERT_TRUE(game.Sync());
    for (const SCharactor* character : scaled) {
        ASSERT_NE(character, nullptr);
        // Both clients are checked, the owner's and the other player's, since each works out the
        // maximum in its own world.
        for (int32_t world = 0; world < 2; ++world) {
            const Charactor* mirror = game.Mirror(world, *character);
            ASSERT_NE(mirror, nullptr);
            // A rounded-up float is a whole number, so comparing for exact equality is sound.
            EXPECT_EQ(mirror->maxHp, std::ceil(character->maxHp)) << "server " << character->maxHp;
            EXPECT_EQ(mirror->hp, mirror->maxHp) << "shown whole while unhurt";
        }
    }
}

// GoogleTest puts the row names into the test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, ClientMaxHpTest, ::testing::ValuesIn(kHpRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A heroine's upgrades are her own player's: each client grows every heroine by her player's HP
// upgrade, and a maximum that comes out with a fraction shows rounded up, as her HP travels.
TEST(ClientMaxHpHeroineTest, EveryHeroineGrowsByHerOwnPlayersUpgrade)
{
    KindHarness game(HpSetup());
    // The heroine on the field was made before this upgrade, so the test lets her fall and looks
    // at the one that respawns.
    game.SetUpgrade(kHpDunwick, kHpUpgrade, 3);
    SPlayer& dunwick = game.ServerHeroine(kHpDunwick);
    // Kept to tell the respawned heroine, a new object with a new id, from the fallen one.
    const int32_t fallen = dunwick.objectId;
    DamageInfo fall;
    // Far above her HP, so one blow is enough.
    fall.attack = 100000;
    dunwick.Damage(false, -1, 0, fall);
    // There may be no heroine for a while after the fall, so null is an expected answer. Sync
    // comes last in the chain and is tried only once a living successor stands on the server.
    const auto respawnedAndMirrored = [&] {
        const SPlayer* heroine = game.Server().FindObjectByOwner(kHpDunwick, 0);
        return heroine != nullptr && heroine->objectId != fallen && heroine->hp > 0.0f && game.Sync(1);
    };
    ASSERT_TRUE(game.StepUntil(respawnedAndMirrored, 900));
    // Fetched again because the earlier reference names the fallen object.
    const SPlayer& respawned = game.ServerHeroine(kHpDunwick);
    const SPlayer& tamsel = game.ServerHeroine(kHpTamsel);
    // Compares with a fresh heroine of the same kind without upgrades. If both were equal, the
    // upgrade would have had no effect and the checks below would prove nothing.
    ASSERT_NE(respawned.maxHp, game.Server().GetGenerator()->serverHeroines.Create(respawned.GetPlayerKind())->maxHp);
    for (int32_t world = 0; world < 2; ++world) {
        // Tamsel has no upgrade and serves as the contrast: a client that used its own player's
        // upgrade for everyone would be wrong about one of the two.
        for (const SPlayer* heroine : {&respawned, &tamsel}) {
            const Charactor* mirror = game.Mirror(world, *heroine);
            ASSERT_NE(mirror, nullptr);
            EXPECT_EQ(mirror->maxHp, std::ceil(heroine->maxHp))
                << "player " << heroine->playerNumber << " in world " << world;
        }
    }
}

// The kind serves twice: to find the wall on the server once it has been put down, and to check
// that the table covers every wall kind.
struct WallRow {
    const char* name;
    uint8_t kind;
    std::function<void(KindHarness&)> put;
};

void PrintTo(const WallRow& row, std::ostream* out)
{
    *out << row.name;
}

// Every kind that stands in the enemies' way, put down as the game puts it, by an owner whose
// upgrades would grow it if its kind grew.
const WallRow kWallRows[] = {
    {"BoughtBarricadeGrowsWithItsLevelAndMobHpUp", KwM::Trap::SBarricade::kKind,
     [](KindHarness& game) {
         game.SetUpgrade(kHpTamsel, kMobHpUpgrade, 3);
         game.SetTrapSlot(kHpTamsel, 0, KwM::Trap::SBarricade::kKind, {0, 1, 0});
         game.SetMoney(10000);
         // Bought through a trap slot, so the slot's levels and the buyer's upgrade both have a
         // chance to act.
         EXPECT_NE(game.BuyTrap(kHpTamsel, 0, kHpStandX + 16.0f, kHpStandZ + 16.0f), nullptr);
     }},
    {"DunwicksBarricadeKeepsItsHpWhateverHerMobHpUp", KwM::Player::ServerDunwickBarricade::kKind,
     [](KindHarness& game) {
         game.SetUpgrade(kHpDunwick, kMobHpUpgrade, 5);
         game.PlaceHeroine(kHpDunwick, kHpStandX, kHpStandZ, 1.0f, 0.0f);
         EXPECT_TRUE(game.Fire(kHpDunwick, 1));
         // The barricade comes from a cast and needs these steps before it can be found.
         game.Step(4);
     }},
    {"StagesNatureStoneKeepsItsHp", KwM::Trap::SNatureStone::kKind,
     [](KindHarness& game) {
         // The stone is placed without an owner being named, and the upgrade is there to show that
         // it changes nothing.
         game.SetUpgrade(kHpTamsel, kMobHpUpgrade, 5);
         EXPECT_NE(game.PlaceTrap(KwM::Trap::SNatureStone::kKind, kHpStandX + 16.0f, kHpStandZ + 16.0f), nullptr);
     }},
};

// Returns the first trap of the kind in field 0, or null if there is none. That is unambiguous as
// long as a row puts down a single wall of its kind.
STrap* ServerTrapOf(const KindHarness& game, uint8_t kind)
{
    for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectTrap)) {
        auto* trap = static_cast<STrap*>(object.get());
        if (trap != nullptr && trap->GetTrapKind() == kind) return trap;
    }
    return nullptr;
}

class ClientWallMaxHpTest : public ::testing::TestWithParam<WallRow> {};

// Unhurt, every wall's mirror is whole against the server's maximum rounded up, as its HP travels;
// a blow takes from the mirror what it took from the wall, so both sides see it fall together.
TEST_P(ClientWallMaxHpTest, MirrorsTakeTheServersMaximumRoundedAsTheHp)
{
    KindHarness game(HpSetup());
    GetParam().put(game);
    STrap* wall = ServerTrapOf(game, GetParam().kind);
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(game.Sync());
    // The comparison of whole bars below holds only if nothing has hurt the wall during the
    // set-up.
    ASSERT_EQ(wall->hp, wall->maxHp) << "unhurt";
    std::vector<const Trap*> mirrors;
    for (int32_t world = 0; world < 2; ++world) {
        const Trap* mirror = game.TrapMirror(world, *wall);
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->maxHp, std::ceil(wall->maxHp)) << "server " << wall->maxHp;
        EXPECT_EQ(mirror->hp, mirror->maxHp) << "shown whole while unhurt";
        // The same copies are looked at again after the blow, which shows that they were updated
        // in place.
        mirrors.push_back(mirror);
    }
    DamageInfo blow;
    // The loss is a whole number, so it comes through rounding unchanged. A blow of 10 on 300.5
    // leaves 290.5, shown as 291, which is also 301 - 10.
    blow.attack = KwM::Player::ServerDunwickBarricade::kDecayDamage;
    wall->Damage(true, -1, 0, blow);
    // The blow needs time to reach the clients, so the game is stepped until both mirrors have
    // dropped, for a limited number of steps.
    ASSERT_TRUE(game.StepUntil(
        [&] { return std::ranges::all_of(mirrors, [&](const Trap* mirror) { return mirror->hp < mirror->maxHp; }); },
        Demo::StageScene::kStateInterval));
    for (const Trap* mirror : mirrors) {
        EXPECT_EQ(mirror->hp, std::ceil(wall->hp));
        // Catches a mirror whose maximum was changed along with its HP.
        EXPECT_EQ(mirror->maxHp - mirror->hp, static_cast<float>(blow.attack));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClientWallMaxHpTest, ::testing::ValuesIn(kWallRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The table has a row for every kind whose client copy stands in the enemies' way.
TEST(ClientWallMaxHpTableTest, HasARowForEveryWallKind)
{
    KindHarness game(HpSetup());
    size_t walls = 0;
    for (const TrapKindRow& row : TrapKindTable()) {
        // A kind may have no client copy, in which case Create gives null and the kind is passed
        // over. The barricade flag of the client's copy decides what counts as a wall.
        const ReferencePtr<Trap> trap = game.Client(0).GetGenerator()->clientTraps.Create(row.kind);
        if (!trap || !trap->barricade) continue;
        ++walls;
        // Names the kind by its prefix on failure, so whoever adds a wall kind sees which row is
        // wanting in kWallRows.
        EXPECT_TRUE(std::ranges::any_of(kWallRows, [&](const WallRow& wall) { return wall.kind == row.kind; }))
            << row.prefix;
    }
    // And every row is of a wall kind: none of them was missed by the look for walls.
    EXPECT_EQ(walls, std::size(kWallRows));
}

}  // namespace
}  // namespace KwM::Game

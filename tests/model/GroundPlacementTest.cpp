// Every point the server gives what it puts down itself, by every path that does: on the stage's
// grid at each of the field's four edges, and for a unit never over a pit nor inside a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ServerWorldFixtures.h"
#include "model/common/CollisionGroups.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/SEnemyBrontaric.h"
#include "model/enemy/SEnemyFenlo.h"
#include "model/enemy/SEnemyKestrin.h"
#include "model/enemy/SEnemyPemmel.h"
#include "model/enemy/SEnemyZombieFairy.h"
#include "model/factory/Generator.h"
#include "model/player/DunwickBarricade.h"
#include "model/player/DunwicksMinion.h"
#include "model/player/PlayerTamsel.h"
#include "model/player/PlayerZelphine.h"
#include "model/player/SPlayerZelphine.h"
#include "model/player/ServerPlayerDunwick.h"
#include "model/server/SWorld.h"
#include "model/testing/KindHarness.h"
#include "model/trap/SummonerTraps.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// The casters, one a player: Zelphine's gates and throw, Dunwick's barricade and minion, Tamsel's
// fairy.
constexpr int32_t kZelphinePlayer = 0;
constexpr int32_t kDunwickPlayer = 1;
constexpr int32_t kTamselPlayer = 2;
constexpr int32_t kTilesAcross = 16;
constexpr int32_t kTilesDown = 10;
constexpr float kCastAhead = 64.0f;  // how far ahead every cast lands
constexpr float kFieldMiddleX = 256.0f;
constexpr float kFieldMiddleZ = 160.0f;
// A pit row makes pits of the 3 x 3 tiles around this one.
constexpr int32_t kPitTileX = 10;
constexpr int32_t kPitTileZ = 5;
constexpr float kPitZ = kPitTileZ * 32.0f + 16.0f;

// Where a row acts: the middle of the second tile from an edge, facing out over it, so that a cast
// lands half a tile beyond it; or, for a pit row, the middle of the second ground tile before the
// pits, facing them, its casts landing in the middle pit.
struct GroundSpot {
    const char* name;
    float x, z;
    float facingX, facingZ;
    bool pit;
};

constexpr GroundSpot kWest{"West", 48.0f, kFieldMiddleZ, -1.0f, 0.0f, false};
constexpr GroundSpot kEast{"East", kTilesAcross * 32.0f - 48.0f, kFieldMiddleZ, 1.0f, 0.0f, false};
constexpr GroundSpot kNorth{"North", kFieldMiddleX, 48.0f, 0.0f, -1.0f, false};
constexpr GroundSpot kSouth{"South", kFieldMiddleX, kTilesDown * 32.0f - 48.0f, 0.0f, 1.0f, false};
constexpr GroundSpot kPit{"Pit", (kPitTileX - 2) * 32.0f + 16.0f, kPitZ, 1.0f, 0.0f, true};

// What a path put down: a unit (checked for its ground and for walls) or a gate or barricade.
struct PlacedThing {
    float x, z;
    SCharactor* unit;
    ReferencePtr<SObject> held;  // so that a unit the path took out of the world can still be read
};

using PlaceAct = std::function<std::vector<PlacedThing>(KindHarness&, const GroundSpot&)>;

struct GroundRow {
    std::string caller;
    GroundSpot spot;
    PlaceAct act;
    // Whether at least one thing must have been put down; a path with no room left puts nothing.
    bool mustPlace;
    // A unit placed by a search stands clear of walls; one moved by its own body (a knock-back) may
    // lean against the border.
    bool searched;
    bool goalAtSpot;  // the stage's first goal, beside which Brontaric puts its allies
};

void PrintTo(const GroundRow& row, std::ostream* out)
{
    *out << row.caller << row.spot.name;
}

std::vector<std::pair<std::u16string, float>> CasterValues()
{
    return {
        {u"PlayerZelphine_Bullet_Sub1_DistanceForward", kCastAhead},
        {u"PlayerZelphine_Bullet_Sub1_CoolTime", 1.0f},
        {u"PlayerZelphine_Bullet_Sub1_MP", 0.0f},
        {u"PlayerZelphine_Bullet_Sub1_Radius", 24.0f},
        {u"PlayerZelphine_Bullet_Sub1_ExistingTime", 3000.0f},
        {u"PlayerZelphine_Bullet_Sub2_CoolTime", 1.0f},
        {u"PlayerZelphine_Bullet_Sub2_MP", 0.0f},
        {u"PlayerZelphine_Bullet_Sub2_Radius", 40.0f},
        {u"PlayerZelphine_Bullet_Sub2_ExistingTime", 10.0f},
        {u"PlayerDunwick_Bullet_Sub1_DistanceForward", kCastAhead},
        {u"PlayerDunwick_Bullet_Sub1_ExistingTime", 30.0f},
        {u"PlayerDunwick_Bullet_Sub1_MP", 0.0f},
        {u"PlayerDunwick_Bullet_Sub2_DistanceForward", kCastAhead},
        {u"PlayerDunwick_Bullet_Sub2_ExistingTime", 30.0f},
        {u"PlayerDunwick_Bullet_Sub2_MP", 0.0f},
        {u"PlayerTamsel_Bullet_Sub2_DistanceForward", kCastAhead},
        {u"PlayerTamsel_Bullet_Sub2_MP", 0.0f},
        {u"PlayerTamsel_Bullet_Sub2_ExistingTime", 10.0f},
        {u"EnemyZombieFairy_Speed", 0.0f},
        {u"EnemyDunwicksMinion_SearchingRadius", 0.0f},
        {u"EnemyKestrin_Speed", 0.0f},
        {u"EnemyKestrin_SearchingRadius", 0.0f},
        {u"EnemyKestrin_Bullet_Sub1_Height", 400.0f},
        {u"EnemyKestrin_Bullet_Sub1_DistanceForward", 0.0f},
        {u"EnemyBrontaric_Speed", 0.0f},
        {u"EnemyBrontaric_SearchingRadius", 0.0f},
        {u"EnemyFenlo_Speed", 0.0f},
        {u"EnemyQuenby_Speed", 0.0f},
        {u"EnemyPemmel_Speed", 0.0f},
    };
}

// An open field (its border tiles ground, as F05's east edge) with the three casters; a pit row
// makes its pit in the server's stage, which is all the placements read.
KindHarness::Setup GroundSetup(const GroundSpot& spot, bool goalAtSpot)
{
    KindHarness::Setup setup;
    setup.heroines = {KwM::Player::PlayerZelphine::kKind, KwM::Player::ServerPlayerDunwick::kKind,
                      KwM::Player::PlayerTamsel::kKind};
    setup.width = kTilesAcross;
    setup.height = kTilesDown;
    setup.openEdges = true;
    setup.dataDirectory = KW_DEMO_DATA_DIR;
    setup.parameters = CasterValues();
    // Kestrin's dash from 48 before the spot ends in the middle of the pits.
    if (spot.pit) setup.parameters.emplace_back(u"EnemyKestrin_Bullet_Sub1_Height", 2.0f * kCastAhead);
    // Brontaric's allies walk out to three entrances; its first goal is where the row acts.
    setup.entrances = std::vector<Common::StageRect>{
        {32.0f, 32.0f, 32.0f, 64.0f}, {32.0f, 128.0f, 32.0f, 64.0f}, {32.0f, 224.0f, 32.0f, 64.0f}};
    const float goalX = spot.pit ? spot.x + kCastAhead - 32.0f : spot.x;
    setup.goals = std::vector<Common::StagePoint>{goalAtSpot ? Common::StagePoint{goalX, spot.z}
                                                             : Common::StagePoint{416.0f, 96.0f}};
    return setup;
}

void SetTile(SWorld& world, int32_t x, int32_t z, uint8_t type)
{
    Common::Stage& stage = *world.GetStage();
    stage.cells[static_cast<size_t>(z * stage.gridWidth + x)].type = type;
}

void MakePits(SWorld& world)
{
    for (int32_t z = kPitTileZ - 1; z <= kPitTileZ + 1; ++z) {
        for (int32_t x = kPitTileX - 1; x <= kPitTileX + 1; ++x) SetTile(world, x, z, Common::StageCell::kPit);
    }
}

// The heroine of the player at the spot, facing out, her cast fired and landed.
void CastAt(KindHarness& game, int32_t player, const GroundSpot& spot, int32_t type)
{
    game.PlaceHeroine(player, spot.x, spot.z, spot.facingX, spot.facingZ);
    ASSERT_TRUE(game.Fire(player, type));
    // Until the cast has landed and she may cast again.
    game.Step(30);
}

std::vector<PlacedThing> Only(SCharactor& unit)
{
    return {{unit.x, unit.z, &unit, ReferencePtr<SObject>::Share(&unit)}};
}

std::vector<PlacedThing> EnemiesOf(const KindHarness& game, uint8_t kind, bool hostile = false)
{
    std::vector<PlacedThing> found;
    for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
        auto* enemy = static_cast<SEnemy*>(object.get());
        if (enemy != nullptr && enemy->GetEnemyKind() == kind && enemy->hostile == hostile && enemy->hp > 0.0f) {
            found.push_back(Only(*enemy).front());
        }
    }
    return found;
}

std::vector<PlacedThing> Gates(const KindHarness& game)
{
    std::vector<PlacedThing> found;
    for (const ServerBullet* bullet : game.ServerBullets()) {
        if (dynamic_cast<const KwM::Player::SPlayerZelphineBulletSub1*>(bullet) != nullptr)
            found.push_back({bullet->x, bullet->z, nullptr});
    }
    return found;
}

// A still enemy, away from every spot until a row moves it.
DummyEnemy& Bystander(KindHarness& game, float x = kFieldMiddleX, float z = kFieldMiddleZ - 64.0f)
{
    DummyEnemy& enemy = game.AddEnemy(x, z);
    enemy.canBeKnockedBack = true;
    return enemy;
}

std::vector<PlacedThing> Gate(KindHarness& game, const GroundSpot& spot)
{
    CastAt(game, kZelphinePlayer, spot, 1);
    return Gates(game);
}

// A gate in the middle, the other at the spot; the throw carries the enemy at the first to the
// second.
std::vector<PlacedThing> Throw(KindHarness& game, const GroundSpot& spot)
{
    CastAt(game, kZelphinePlayer, {"", kFieldMiddleX - 96.0f - kCastAhead, kFieldMiddleZ + 32.0f, 1.0f, 0.0f, false},
           1);
    CastAt(game, kZelphinePlayer, spot, 1);
    DummyEnemy& thrown = Bystander(game, kFieldMiddleX - 96.0f, kFieldMiddleZ + 32.0f);
    const std::vector<PlacedThing> held = Only(thrown);  // it may fall and leave the world
    game.PlaceHeroine(kZelphinePlayer, kFieldMiddleX, kFieldMiddleZ - 96.0f, 1.0f, 0.0f);
    EXPECT_TRUE(game.Fire(kZelphinePlayer, 2));
    game.Step(6);
    EXPECT_GT(std::hypot(thrown.x - (kFieldMiddleX - 96.0f), thrown.z - (kFieldMiddleZ + 32.0f)), 32.0f)
        << "not thrown";
    return Only(thrown);
}

std::vector<PlacedThing> Barricade(KindHarness& game, const GroundSpot& spot)
{
    CastAt(game, kDunwickPlayer, spot, 1);
    std::vector<PlacedThing> found;
    for (const ReferencePtr<SObject>& trap : game.Server().GetField(0)->Group(kObjectTrap)) {
        if (dynamic_cast<const KwM::Player::ServerDunwickBarricade*>(trap.get()) != nullptr)
            found.push_back({trap->x, trap->z, nullptr});
    }
    return found;
}

std::vector<PlacedThing> Minion(KindHarness& game, const GroundSpot& spot)
{
    CastAt(game, kDunwickPlayer, spot, 2);
    return EnemiesOf(game, KwM::Player::ServerDunwicksMinion::kKind);
}

std::vector<PlacedThing> TamselsFairy(KindHarness& game, const GroundSpot& spot)
{
    CastAt(game, kTamselPlayer, spot, 2);
    return EnemiesOf(game, KwM::Enemy::SEnemyZombieFairy::kKind);
}

// Beyond the edge (or onto the pit) by the cast's length.
std::pair<float, float> Beyond(const GroundSpot& spot)
{
    return {spot.x + kCastAhead * spot.facingX, spot.z + kCastAhead * spot.facingZ};
}

std::vector<PlacedThing> Warp(KindHarness& game, const GroundSpot& spot)
{
    DummyEnemy& enemy = Bystander(game);
    const auto [x, z] = Beyond(spot);
    enemy.Warp(x, z);
    return Only(enemy);
}

std::vector<PlacedThing> SpawnBeyond(KindHarness& game, const GroundSpot& spot)
{
    const auto enemy = MakeReference<DummyEnemy>();
    const auto [x, z] = Beyond(spot);
    if (!game.Server().SpawnEnemyNear(enemy.get(), x, z, -1, 64.0f)) return {};
    return Only(*enemy);
}

// A decoy bought on a ground tile ringed by pits, away from the goal, while others stand all over
// the tile: the nearer rings of the search for its place lie over the pits, and it may find none.
std::vector<PlacedThing> BoughtSummon(KindHarness& game, const GroundSpot&)
{
    constexpr int32_t kIslandX = 4;
    constexpr int32_t kIslandZ = 7;
    for (int32_t z = kIslandZ - 1; z <= kIslandZ + 1; ++z) {
        for (int32_t x = kIslandX - 1; x <= kIslandX + 1; ++x) {
            const bool island = x == kIslandX && z == kIslandZ;
            SetTile(game.Server(), x, z, island ? Common::StageCell::kGround : Common::StageCell::kPit);
        }
    }
    const float x = kIslandX * 32.0f + 16.0f;
    const float z = kIslandZ * 32.0f + 16.0f;
    // Five bodies leave no free point on the island itself.
    for (const auto& [dx, dz] : {std::pair{0.0f, 0.0f}, {9.0f, 9.0f}, {-9.0f, 9.0f}, {9.0f, -9.0f}, {-9.0f, -9.0f}}) {
        Bystander(game, x + dx, z + dz);
    }
    game.SetMoney(10000);
    game.PlaceTrap(KwM::Trap::DecoySummoner::kKind, x, z);
    std::vector<PlacedThing> found;
    for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
        auto* enemy = static_cast<SEnemy*>(object.get());
        if (enemy != nullptr && dynamic_cast<DummyEnemy*>(enemy) == nullptr) found.push_back(Only(*enemy).front());
    }
    EXPECT_EQ(game.Server().GetField(0)->money < 10000, !found.empty())
        << "paid only for a summon that found its place";
    return found;
}

// Brontaric's three allies beside its first goal, which lies at the spot (or 32 before the pit).
std::vector<PlacedThing> Allies(KindHarness& game, const GroundSpot&)
{
    SEnemy* brontaric = game.SpawnEnemy(KwM::Enemy::SEnemyBrontaric::kKind, 160.0f, 224.0f);
    EXPECT_NE(brontaric, nullptr);
    if (brontaric == nullptr) return {};
    brontaric->invincible = true;
    game.Step(2);
    std::vector<PlacedThing> found;
    for (const uint8_t kind :
         {KwM::Enemy::SEnemyFenlo::kKind, KwM::Enemy::SEnemyQuenby::kKind, KwM::Enemy::SEnemyPemmel::kKind}) {
        for (const PlacedThing& ally : EnemiesOf(game, kind)) found.push_back(ally);
    }
    // A fallen ally would leave before it could be looked at.
    EXPECT_EQ(found.size(), 3u);
    return found;
}

// Kestrin dashes out over the edge, or from 48 before the spot into the middle of the pits.
std::vector<PlacedThing> Dash(KindHarness& game, const GroundSpot& spot)
{
    SEnemy* kestrin = game.SpawnEnemy(KwM::Enemy::SEnemyKestrin::kKind, spot.pit ? spot.x - 48.0f : spot.x, spot.z);
    EXPECT_NE(kestrin, nullptr);
    if (kestrin == nullptr) return {};
    kestrin->invincible = true;
    kestrin->facingX = spot.facingX;
    kestrin->facingZ = spot.facingZ;
    kestrin->UseSkill(KwM::Enemy::ServerBoss::kSkill);
    game.Step(2);
    return Only(*kestrin);
}

std::vector<PlacedThing> KnockBack(KindHarness& game, const GroundSpot& spot)
{
    DummyEnemy& enemy = Bystander(game, spot.x, spot.z);
    const std::vector<PlacedThing> held = Only(enemy);  // in case it leaves the world
    enemy.knockBackX = 40.0f * spot.facingX;
    enemy.knockBackZ = 40.0f * spot.facingZ;
    game.Step(30);
    return Only(enemy);
}

std::vector<GroundRow> GroundRows()
{
    enum Pit { kNoPitRow, kAroundThePit, kMayPutNothing };
    const struct {
        const char* caller;
        PlaceAct act;
        bool searched;
        bool atEdges;     // a bought trap stands on the grid by the placement rule
        Pit pit;          // a search with no room but over the pits may put nothing down
        bool goalAtSpot;  // Brontaric's allies come beside the goal
    } callers[] = {
        {"Gate", Gate, false, true, kNoPitRow, false},
        {"Throw", Throw, true, true, kAroundThePit, false},
        {"Barricade", Barricade, false, true, kNoPitRow, false},
        {"Minion", Minion, true, true, kMayPutNothing, false},
        {"Fairy", TamselsFairy, true, true, kAroundThePit, false},
        {"Warp", Warp, true, true, kAroundThePit, false},
        {"Spawn", SpawnBeyond, true, true, kAroundThePit, false},
        {"BoughtSummon", BoughtSummon, true, false, kMayPutNothing, false},
        {"AllyPlacement", Allies, true, true, kAroundThePit, true},
        {"Dash", Dash, false, true, kAroundThePit, false},
        {"KnockBack", KnockBack, false, true, kNoPitRow, false},
    };
    std::vector<GroundRow> rows;
    for (const auto& caller : callers) {
        if (caller.atEdges) {
            for (const GroundSpot& spot : {kWest, kEast, kNorth, kSouth}) {
                rows.push_back({caller.caller, spot, caller.act, true, caller.searched, caller.goalAtSpot});
            }
        }
        if (caller.pit != kNoPitRow) {
            rows.push_back(
                {caller.caller, kPit, caller.act, caller.pit == kAroundThePit, caller.searched, caller.goalAtSpot});
        }
    }
    return rows;
}

class GroundPlacementTest : public ::testing::TestWithParam<GroundRow> {};

TEST_P(GroundPlacementTest, PutsDownOnTheGridAndUnitsWhereTheyCanStand)
{
    const GroundRow& row = GetParam();
    KindHarness game(GroundSetup(row.spot, row.goalAtSpot));
    SWorld& world = game.Server();
    if (row.spot.pit) MakePits(world);
    // The heroines wait out of every row's way.
    for (int32_t player = 0; player < 3; ++player)
        game.PlaceHeroine(player, kFieldMiddleX + 32.0f * player, kFieldMiddleZ + 96.0f, 1.0f, 0.0f);
    const std::vector<PlacedThing> placed = row.act(game, row.spot);
    if (row.mustPlace) EXPECT_FALSE(placed.empty());
    for (const PlacedThing& each : placed) {
        const std::string where = "(" + std::to_string(each.x) + ", " + std::to_string(each.z) + ")";
        EXPECT_NE(world.GetCellAt(each.x, each.z), nullptr) << where << " is off the grid";
        if (each.unit == nullptr) continue;
        EXPECT_FALSE(OverAPit(world, each.x, each.z, each.unit->flying)) << where << " is over a pit";
        EXPECT_GT(each.unit->hp, 0.0f) << where;
        if (!row.searched) continue;
        for (const SObject* near :
             world.QueryObjects(kGroundBit, kGroundBit, each.x, each.z, each.unit->placementRadius, each.unit)) {
            EXPECT_NE(near, nullptr) << where << " is inside a wall or the border";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Callers, GroundPlacementTest, ::testing::ValuesIn(GroundRows()),
                         [](const auto& info) { return info.param.caller + info.param.spot.name; });

}  // namespace
}  // namespace KwM::Game

// Every point a world gives what it puts down itself, by every path that does, in each world that
// puts it down: on the stage's grid at each of the field's four edges, and for a unit never over a
// pit, on a wall or against one, beside a pit and beside a thick wall too.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GroundChecks.h"
#include "ServerWorldFixtures.h"
#include "model/command/ServerCommands.h"
#include "model/common/CollisionGroups.h"
#include "model/enemy/EnemyFairies.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/SEnemyBrontaric.h"
#include "model/enemy/SEnemyCannon.h"
#include "model/enemy/SEnemyFenlo.h"
#include "model/enemy/SEnemyKestrin.h"
#include "model/enemy/SEnemyPemmel.h"
#include "model/enemy/SEnemyZombieFairy.h"
#include "model/factory/Generator.h"
#include "model/player/ClientPlayerKestrin.h"
#include "model/player/DunwickBarricade.h"
#include "model/player/DunwicksMinion.h"
#include "model/player/PlayerDorvelle.h"
#include "model/player/PlayerTamsel.h"
#include "model/player/PlayerTressily.h"
#include "model/player/PlayerZelphine.h"
#include "model/player/SPlayerTressily.h"
#include "model/player/SPlayerZelphine.h"
#include "model/player/ServerPlayerDunwick.h"
#include "model/player/ServerPlayerKestrin.h"
#include "model/server/SWorld.h"
#include "model/testing/KindHarness.h"
#include "model/testing/Placing.h"
#include "model/trap/SBarricade.h"
#include "model/trap/SRestartFloor.h"
#include "model/trap/SWarpFloor.h"
#include "model/trap/SummonerTraps.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// The casters, one a player: Zelphine's gates and throw, Dunwick's barricade and minion, Tamsel's
// fairy. The rows of the trio and of Kestrin play her alone, as player 0.
constexpr int32_t kZelphinePlayer = 0;
constexpr int32_t kDunwickPlayer = 1;
constexpr int32_t kTamselPlayer = 2;
constexpr int32_t kTilesAcross = 16;
constexpr int32_t kTilesDown = 10;
constexpr float kCastAhead = 64.0f;  // how far ahead every cast lands
constexpr float kFieldMiddleX = 256.0f;
constexpr float kFieldMiddleZ = 160.0f;
// A pit row makes pits of the 3 x 3 tiles around this one, a wall row walls.
constexpr int32_t kPitTileX = 10;
constexpr int32_t kPitTileZ = 5;
constexpr float kPitZ = kPitTileZ * 32.0f + 16.0f;
constexpr int32_t kWallTileX = 4;
constexpr int32_t kWallTileZ = 5;

// Where a row acts: the middle of the second tile from an edge, facing out over it, so that a cast
// lands half a tile beyond it; or, beside a pit or a wall, the middle of the second ground tile
// before the block, facing it, its casts landing in the block's middle tile.
struct GroundSpot {
    const char* name;
    float x, z;
    float facingX, facingZ;
    uint8_t block;  // the type of the 3 x 3 tiles the spot faces, or ground for an edge
};

constexpr uint8_t kNoBlock = Common::StageCell::kGround;
constexpr GroundSpot kWest{"West", 48.0f, kFieldMiddleZ, -1.0f, 0.0f, kNoBlock};
constexpr GroundSpot kEast{"East", kTilesAcross * 32.0f - 48.0f, kFieldMiddleZ, 1.0f, 0.0f, kNoBlock};
constexpr GroundSpot kNorth{"North", kFieldMiddleX, 48.0f, 0.0f, -1.0f, kNoBlock};
constexpr GroundSpot kSouth{"South", kFieldMiddleX, kTilesDown * 32.0f - 48.0f, 0.0f, 1.0f, kNoBlock};
constexpr GroundSpot kPit{"Pit", (kPitTileX - 2) * 32.0f + 16.0f, kPitZ, 1.0f, 0.0f, Common::StageCell::kPit};
constexpr GroundSpot kWall{"Wall", (kWallTileX + 2) * 32.0f + 16.0f, kWallTileZ * 32.0f + 16.0f, -1.0f,
                           0.0f,   Common::StageCell::kWall};

// What a path put down, read where it was put down: a unit (checked for its ground and for walls)
// or a thing that stands still (a gate, a barricade, a shell: checked for the grid).
struct PlacedThing {
    std::string what;
    float x, z;
    bool unit;
    bool flying;
    float radius;
    bool alive;
};

PlacedThing Thing(const char* what, const SObject& thing)
{
    return {what, thing.x, thing.z, false, false, 0.0f, true};
}

PlacedThing Unit(const char* what, const SCharactor& unit)
{
    return {
        what, unit.x, unit.z, true, unit.flying, unit.placementRadius, unit.hp > 0.0f && unit.GetWorld() != nullptr};
}

// The server's copy of the player's heroine; one that fell is gone.
PlacedThing HeroineCopy(const KindHarness& game, int32_t player, const char* what)
{
    const SPlayer* heroine = game.Server().FindObjectByOwner(player, 0);
    if (heroine == nullptr) return {what, 0.0f, 0.0f, true, false, 0.0f, false};
    return Unit(what, *heroine);
}

// The player's heroine in her own client, held: one that fell leaves that world.
ReferencePtr<Player> HeldHeroine(const KindHarness& game, int32_t player)
{
    return ReferencePtr<Player>::Share(&game.ClientHeroine(player));
}

PlacedThing ClientUnit(const char* what, const Charactor& unit)
{
    return {what, unit.x, unit.z, true, false, unit.clearanceRadius, unit.hp > 0.0f && unit.GetWorld() != nullptr};
}

using PlaceAct = std::function<std::vector<PlacedThing>(KindHarness&, const GroundSpot&)>;

struct GroundRow {
    std::string caller;
    GroundSpot spot;
    PlaceAct act;
    // Whether at least one thing must have been put down; a path with no room left puts nothing.
    bool mustPlace;
    // A unit placed through the door stands clear of walls; one moved by its own body (a
    // knock-back) may lean against the border.
    bool searched;
    std::vector<uint8_t> heroines;  // by player
    bool goalAtSpot;                // the stage's first goal, beside which Brontaric puts its allies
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
        {u"PlayerZelphine_Bullet_Spell_Radius", 48.0f},
        {u"PlayerZelphine_Bullet_Spell_ExistingTime", 10.0f},
        {u"PlayerDunwick_Bullet_Sub1_DistanceForward", kCastAhead},
        {u"PlayerDunwick_Bullet_Sub1_ExistingTime", 30.0f},
        {u"PlayerDunwick_Bullet_Sub1_MP", 0.0f},
        {u"PlayerDunwick_Bullet_Sub2_DistanceForward", kCastAhead},
        {u"PlayerDunwick_Bullet_Sub2_ExistingTime", 30.0f},
        {u"PlayerDunwick_Bullet_Sub2_MP", 0.0f},
        {u"PlayerTamsel_Bullet_Sub2_DistanceForward", kCastAhead},
        {u"PlayerTamsel_Bullet_Sub2_MP", 0.0f},
        {u"PlayerTamsel_Bullet_Sub2_ExistingTime", 10.0f},
        {u"PlayerTressily_Bullet_Sub2_MP", 0.0f},
        {u"PlayerTressily_Bullet_Sub2_CoolTime", 0.0f},
        {u"PlayerKestrin_Bullet_Sub1_Height", 2.0f * kCastAhead},
        {u"PlayerKestrin_Bullet_Sub1_DistanceForward", 0.0f},
        {u"PlayerKestrin_Bullet_Sub1_MP", 0.0f},
        {u"PlayerKestrin_Bullet_Sub1_CoolTime", 0.0f},
        {u"PlayerKestrin_Bullet_Spell_CoolTime", 0.0f},
        {u"RestartFloor_CoolTime", 10.0f},
        {u"EnemyZombieFairy_Speed", 0.0f},
        {u"EnemyDunwicksMinion_SearchingRadius", 0.0f},
        {u"EnemyKestrin_Speed", 0.0f},
        {u"EnemyKestrin_SearchingRadius", 0.0f},
        {u"EnemyKestrin_Bullet_Sub1_Height", 400.0f},
        {u"EnemyKestrin_Bullet_Sub1_DistanceForward", 0.0f},
        {u"EnemyBrontaric_Speed", 0.0f},
        {u"EnemyBrontaric_SearchingRadius", 0.0f},
        {u"EnemyCannon_Speed", 0.0f},
        {u"EnemyCannon_SearchingRadius", 0.0f},
        {u"EnemyFenlo_Speed", 0.0f},
        {u"EnemyQuenby_Speed", 0.0f},
        {u"EnemyPemmel_Speed", 0.0f},
    };
}

// Beyond the edge, or into the middle of the pits or the wall, by the cast's length.
std::pair<float, float> Beyond(const GroundSpot& spot)
{
    return {spot.x + kCastAhead * spot.facingX, spot.z + kCastAhead * spot.facingZ};
}

// An open field (its border tiles ground, as F05's east edge) with the row's heroines, and the pit
// or wall block its spot faces drawn in before the worlds are built.
KindHarness::Setup GroundSetup(const GroundRow& row)
{
    const GroundSpot& spot = row.spot;
    KindHarness::Setup setup;
    setup.heroines = row.heroines;
    setup.width = kTilesAcross;
    setup.height = kTilesDown;
    setup.openEdges = true;
    setup.dataDirectory = KW_DEMO_DATA_DIR;
    setup.parameters = CasterValues();
    if (spot.block != kNoBlock) {
        const auto [x, z] = Beyond(spot);
        const auto middleX = static_cast<int32_t>(x / 32.0f);
        const auto middleZ = static_cast<int32_t>(z / 32.0f);
        for (int32_t tz = middleZ - 1; tz <= middleZ + 1; ++tz) {
            for (int32_t tx = middleX - 1; tx <= middleX + 1; ++tx) setup.tiles.push_back({tx, tz, spot.block});
        }
        // Kestrin's dash from 48 before the spot ends in the middle of the block.
        setup.parameters.emplace_back(u"EnemyKestrin_Bullet_Sub1_Height", 2.0f * kCastAhead);
    }
    // Brontaric's allies walk out to three entrances; its first goal is where the row acts, or the
    // ground tile before the block.
    setup.entrances = std::vector<Common::StageRect>{
        {32.0f, 32.0f, 32.0f, 64.0f}, {32.0f, 128.0f, 32.0f, 64.0f}, {32.0f, 224.0f, 32.0f, 64.0f}};
    const float goalX = spot.block != kNoBlock ? spot.x + (kCastAhead - 32.0f) * spot.facingX : spot.x;
    setup.goals = std::vector<Common::StagePoint>{row.goalAtSpot ? Common::StagePoint{goalX, spot.z}
                                                                 : Common::StagePoint{416.0f, 96.0f}};
    return setup;
}

// The heroine of the player at the spot, facing out, her cast fired and landed.
void CastAt(KindHarness& game, int32_t player, const GroundSpot& spot, int32_t type)
{
    game.PlaceHeroine(player, spot.x, spot.z, spot.facingX, spot.facingZ);
    ASSERT_TRUE(game.Fire(player, type));
    // Until the cast has landed and she may cast again.
    game.Step(30);
}

std::vector<PlacedThing> EnemiesOf(const KindHarness& game, uint8_t kind, bool hostile = false)
{
    std::vector<PlacedThing> found;
    for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
        auto* enemy = static_cast<SEnemy*>(object.get());
        if (enemy != nullptr && enemy->GetEnemyKind() == kind && enemy->hostile == hostile && enemy->hp > 0.0f) {
            found.push_back(Unit("enemy", *enemy));
        }
    }
    return found;
}

template <class Bullet>
std::vector<PlacedThing> BulletsOf(const KindHarness& game, const char* what)
{
    std::vector<PlacedThing> found;
    for (const ServerBullet* bullet : game.ServerBullets()) {
        if (dynamic_cast<const Bullet*>(bullet) != nullptr) found.push_back(Thing(what, *bullet));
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
    return BulletsOf<KwM::Player::SPlayerZelphineBulletSub1>(game, "gate");
}

// A gate in the middle, the other at the spot; the throw carries the enemies at the first to the
// second: two of them, which the same tick puts down, and never on one point.
std::vector<PlacedThing> Throw(KindHarness& game, const GroundSpot& spot)
{
    const GroundSpot middle{"", kFieldMiddleX - 96.0f - kCastAhead, kFieldMiddleZ + 32.0f, 1.0f, 0.0f, kNoBlock};
    CastAt(game, kZelphinePlayer, middle, 1);
    CastAt(game, kZelphinePlayer, spot, 1);
    DummyEnemy& first = Bystander(game, kFieldMiddleX - 96.0f, kFieldMiddleZ + 32.0f);
    DummyEnemy& second = Bystander(game, kFieldMiddleX - 96.0f, kFieldMiddleZ + 36.0f);
    const ReferencePtr<SObject> held[] = {ReferencePtr<SObject>::Share(&first), ReferencePtr<SObject>::Share(&second)};
    game.PlaceHeroine(kZelphinePlayer, kFieldMiddleX, kFieldMiddleZ - 96.0f, 1.0f, 0.0f);
    EXPECT_TRUE(game.Fire(kZelphinePlayer, 2));
    game.Step(6);
    std::vector<PlacedThing> placed;
    for (const DummyEnemy* thrown : {&first, &second}) {
        if (std::hypot(thrown->x - middle.x - kCastAhead, thrown->z - middle.z) > 32.0f) {
            placed.push_back(Unit("thrown enemy", *thrown));
        }
    }
    if (placed.size() == 2u) {
        EXPECT_GE(std::hypot(placed[0].x - placed[1].x, placed[0].z - placed[1].z), 2.0f * SCharactor::kBodyRadius)
            << "thrown onto one point";
    }
    return placed;
}

std::vector<PlacedThing> Barricade(KindHarness& game, const GroundSpot& spot)
{
    CastAt(game, kDunwickPlayer, spot, 1);
    std::vector<PlacedThing> found;
    for (const ReferencePtr<SObject>& trap : game.Server().GetField(0)->Group(kObjectTrap)) {
        if (dynamic_cast<const KwM::Player::ServerDunwickBarricade*>(trap.get()) != nullptr) {
            found.push_back(Thing("barricade", *trap));
            EXPECT_EQ(StageAt(game.Server(), trap->x, trap->z, 0.0f, true, false), "") << "barricade";
        }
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

std::vector<PlacedThing> Warp(KindHarness& game, const GroundSpot& spot)
{
    DummyEnemy& enemy = Bystander(game);
    const auto [x, z] = Beyond(spot);
    enemy.Warp(x, z);
    return {Unit("warped enemy", enemy)};
}

std::vector<PlacedThing> SpawnBeyond(KindHarness& game, const GroundSpot& spot)
{
    const auto enemy = MakeReference<DummyEnemy>();
    const auto [x, z] = Beyond(spot);
    if (!game.Server().SpawnEnemyNear(enemy.get(), x, z, -1, 64.0f)) return {};
    return {Unit("spawned enemy", *enemy)};
}

// A decoy bought on a ground tile ringed by pits, away from the goal, while others stand all over
// the tile: the nearer rings of the search for its place lie over the pits, and it may find none.
std::vector<PlacedThing> BoughtSummon(KindHarness& game, const GroundSpot&)
{
    constexpr int32_t kIslandX = 4;
    constexpr int32_t kIslandZ = 7;
    Common::Stage& stage = *game.Server().GetStage();
    for (int32_t z = kIslandZ - 1; z <= kIslandZ + 1; ++z) {
        for (int32_t x = kIslandX - 1; x <= kIslandX + 1; ++x) {
            const bool island = x == kIslandX && z == kIslandZ;
            stage.cells[static_cast<size_t>(z * stage.gridWidth + x)].type =
                island ? Common::StageCell::kGround : Common::StageCell::kPit;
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
        if (enemy != nullptr && dynamic_cast<DummyEnemy*>(enemy) == nullptr) found.push_back(Unit("decoy", *enemy));
    }
    EXPECT_EQ(game.Server().GetField(0)->money < 10000, !found.empty())
        << "paid only for a summon that found its place";
    return found;
}

// Brontaric's three allies beside its first goal, which lies at the spot (or 32 before the block),
// all put down in one tick: no two on one point.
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
    for (size_t i = 0; i < found.size(); ++i) {
        for (size_t j = i + 1; j < found.size(); ++j) {
            EXPECT_GE(std::hypot(found[i].x - found[j].x, found[i].z - found[j].z), 2.0f * SCharactor::kBodyRadius)
                << "allies " << i << " and " << j << " overlap";
        }
    }
    return found;
}

// Kestrin dashes out over the edge, or from 48 before the spot into the middle of the block.
std::vector<PlacedThing> Dash(KindHarness& game, const GroundSpot& spot)
{
    const bool block = spot.block != kNoBlock;
    SEnemy* kestrin =
        game.SpawnEnemy(KwM::Enemy::SEnemyKestrin::kKind, block ? spot.x - 48.0f * spot.facingX : spot.x, spot.z);
    EXPECT_NE(kestrin, nullptr);
    if (kestrin == nullptr) return {};
    kestrin->invincible = true;
    kestrin->facingX = spot.facingX;
    kestrin->facingZ = spot.facingZ;
    kestrin->UseSkill(KwM::Enemy::ServerBoss::kSkill);
    game.Step(2);
    return {Unit("Kestrin", *kestrin)};
}

std::vector<PlacedThing> KnockBack(KindHarness& game, const GroundSpot& spot)
{
    DummyEnemy& enemy = Bystander(game, spot.x, spot.z);
    const ReferencePtr<SObject> held = ReferencePtr<SObject>::Share(&enemy);  // in case it leaves the world
    enemy.knockBackX = 40.0f * spot.facingX;
    enemy.knockBackZ = 40.0f * spot.facingZ;
    game.Step(30);
    return {Unit("knocked enemy", enemy)};
}

// A still enemy whose way in (its spawn point) lies beyond the edge or in the block, as the test's
// hand sets it, and which a path then sends back there.
DummyEnemy& EnteredBeyond(KindHarness& game, const GroundSpot& spot, float x, float z)
{
    DummyEnemy& enemy = Bystander(game, x, z);
    std::tie(enemy.spawnX, enemy.spawnZ) = Beyond(spot);
    return enemy;
}

// Zelphine's Spell sends the enemies near her back to their way in.
std::vector<PlacedThing> SpellToSpawn(KindHarness& game, const GroundSpot& spot)
{
    DummyEnemy& enemy = EnteredBeyond(game, spot, kFieldMiddleX + 24.0f, kFieldMiddleZ);
    game.PlaceHeroine(kZelphinePlayer, kFieldMiddleX, kFieldMiddleZ, 1.0f, 0.0f);
    game.SetSpellGauge(SWorld::kSpellGaugeMax);
    game.Step(2);
    EXPECT_TRUE(game.Fire(kZelphinePlayer, 3));
    game.Step(10);
    return {Unit("enemy sent back", enemy)};
}

// The restart floor sends the enemy on it back to its way in.
std::vector<PlacedThing> RestartFloor(KindHarness& game, const GroundSpot& spot)
{
    game.SetMoney(10000);
    EXPECT_NE(game.PlaceTrap(KwM::Trap::SRestartFloor::kKind, kFieldMiddleX + 16.0f, kFieldMiddleZ + 16.0f), nullptr);
    DummyEnemy& enemy = EnteredBeyond(game, spot, kFieldMiddleX + 16.0f, kFieldMiddleZ + 16.0f);
    game.StepUntil([&] { return enemy.x != kFieldMiddleX + 16.0f || enemy.z != kFieldMiddleZ + 16.0f; }, 60);
    return {Unit("enemy sent back", enemy)};
}

// An enemy that may come again, caught at the goal, goes back to its way in.
std::vector<PlacedThing> ReturnFromGoal(KindHarness& game, const GroundSpot& spot)
{
    const Common::StagePoint goal = game.Server().GetGoal(0);
    DummyEnemy& enemy = EnteredBeyond(game, spot, goal.x, goal.y);
    enemy.canRestart = true;
    const ReferencePtr<SObject> held = ReferencePtr<SObject>::Share(&enemy);
    game.Step(2);
    if (enemy.GetWorld() == nullptr) return {};
    return {Unit("enemy come again", enemy)};
}

// The cannon's shell, with nothing targeted, falls 32 ahead of it: the cannon stands 32 before
// where the casts land.
template <class Shot>
std::vector<PlacedThing> DroppedShot(KindHarness& game, const GroundSpot& spot, uint8_t kind, const char* what)
{
    const auto [x, z] = Beyond(spot);
    SEnemy* enemy = game.SpawnEnemy(kind, x - 32.0f * spot.facingX, z - 32.0f * spot.facingZ);
    EXPECT_NE(enemy, nullptr);
    if (enemy == nullptr) return {};
    enemy->invincible = true;
    enemy->facingX = spot.facingX;
    enemy->facingZ = spot.facingZ;
    enemy->UseSkill(0);
    return BulletsOf<Shot>(game, what);
}

std::vector<PlacedThing> CannonShell(KindHarness& game, const GroundSpot& spot)
{
    return DroppedShot<KwM::Enemy::SEnemyCannonBullet>(game, spot, KwM::Enemy::SEnemyCannon::kKind, "shell");
}

std::vector<PlacedThing> BrontaricDrop(KindHarness& game, const GroundSpot& spot)
{
    return DroppedShot<KwM::Enemy::SEnemyBrontaricBullet>(game, spot, KwM::Enemy::SEnemyBrontaric::kKind, "blast");
}

// The heroine's client after she has been moved far from (x, z) (or after `limit` steps), read at
// once, before a fall could take her; then her server copy, which follows her report.
std::vector<PlacedThing> MovedHeroine(KindHarness& game, int32_t player, float x, float z, int32_t limit,
                                      const char* what)
{
    const ReferencePtr<Player> client = HeldHeroine(game, player);
    game.StepUntil([&] { return std::hypot(client->x - x, client->z - z) > 16.0f; }, limit);
    const PlacedThing landed = ClientUnit(what, *client);
    game.Step(10);
    return {landed, HeroineCopy(game, player, what)};
}

// A warp floor where the heroine stands and its partner at the spot, its ring points before the
// outward one taken: the first free point of its rings lies beyond the edge or in the block. Her
// own client moves her, and the server follows.
std::vector<PlacedThing> Carry(KindHarness& game, const GroundSpot& spot)
{
    const auto addFloor = [&game](float x, float z) {
        const ReferencePtr<STrap> floor =
            game.Server().GetGenerator()->serverTraps.Create(KwM::Trap::SWarpFloor::kKind);
        Placing::At(*floor, x, 0.0f, z);
        game.Server().AddObject(floor.get(), 0);
    };
    // On the edge's tile, or at the spot before the block.
    const float partnerX = spot.block != kNoBlock ? spot.x : spot.x + 32.0f * spot.facingX;
    const float partnerZ = spot.block != kNoBlock ? spot.z : spot.z + 32.0f * spot.facingZ;
    constexpr float kRing[][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    for (const auto& direction : kRing) {
        if (direction[0] == spot.facingX && direction[1] == spot.facingZ) break;
        Bystander(game, partnerX + 32.0f * direction[0], partnerZ + 32.0f * direction[1]);
    }
    addFloor(partnerX, partnerZ);
    addFloor(kFieldMiddleX - 96.0f, kFieldMiddleZ + 32.0f);
    game.Step();
    game.PlaceHeroine(kZelphinePlayer, kFieldMiddleX - 96.0f, kFieldMiddleZ + 32.0f, 1.0f, 0.0f);
    const ReferencePtr<Player> client = HeldHeroine(game, kZelphinePlayer);
    if (!game.StepUntil([&] { return client->x != kFieldMiddleX - 96.0f || client->z != kFieldMiddleZ + 32.0f; }, 60)) {
        return {};
    }
    // Where she lands, before a fall could take her; the server follows her report.
    const PlacedThing landed = ClientUnit("carried heroine (her client)", *client);
    game.Step(10);
    return {landed, HeroineCopy(game, kZelphinePlayer, "carried heroine (server)")};
}

// Zelphine's gate cast to the spot, another in the middle: stepping into the newer carries her to
// the older, by her own client and on the server alike.
std::vector<PlacedThing> GateWarp(KindHarness& game, const GroundSpot& spot)
{
    CastAt(game, kZelphinePlayer, spot, 1);
    CastAt(game, kZelphinePlayer, {"", kFieldMiddleX - kCastAhead, kFieldMiddleZ + 64.0f, 1.0f, 0.0f, kNoBlock}, 1);
    game.PlaceHeroine(kZelphinePlayer, kFieldMiddleX, kFieldMiddleZ + 64.0f, 1.0f, 0.0f);
    return MovedHeroine(game, kZelphinePlayer, kFieldMiddleX, kFieldMiddleZ + 64.0f, 20, "heroine through the gate");
}

// The fairy trio gathers beside its steered child: at a corner of the field with the child facing
// out, the points beside and ahead lie beyond two edges; beside a block, one side lies in it.
std::vector<PlacedThing> Gather(KindHarness& game, const GroundSpot& spot)
{
    auto& server = static_cast<KwM::Player::SPlayerTressily&>(game.ServerHeroine(0));
    auto& client = static_cast<KwM::Player::PlayerTressily&>(game.ClientHeroine(0));
    EXPECT_TRUE(game.Sync());
    float x = spot.x;
    float z = spot.z;
    float facingX = spot.facingX;
    float facingZ = spot.facingZ;
    if (spot.block == kNoBlock) {
        // In the corner on the edge's tile to the right of the way out, where the second child
        // goes: 16 in from both edges.
        const float sideX = facingZ;
        const float sideZ = -facingX;
        x = sideX < 0.0f ? 16.0f : sideX > 0.0f ? kTilesAcross * 32.0f - 16.0f : x + 32.0f * facingX;
        z = sideZ < 0.0f ? 16.0f : sideZ > 0.0f ? kTilesDown * 32.0f - 16.0f : z + 32.0f * facingZ;
    } else {
        // At the spot facing along the block's side: the left child's point lies in it.
        x = spot.x;
        facingX = spot.facingZ;
        facingZ = -spot.facingX;
    }
    for (int32_t slot = 0; slot < 3; ++slot) {
        KwM::Player::SPlayerTressilyChild& child = *server.Child(slot);
        const float childX = slot == 0 ? x : kFieldMiddleX + 40.0f * static_cast<float>(slot);
        const float childZ = slot == 0 ? z : kFieldMiddleZ + 80.0f;
        Placing::At(child, childX, 0.0f, childZ);
        Charactor& mirror = *game.Mirror(0, child);
        Placing::At(mirror, childX, 0.0f, childZ);
        mirror.facingX = facingX;
        mirror.facingZ = facingZ;
    }
    EXPECT_TRUE(game.Fire(0, 2));
    game.Step(30);
    std::vector<PlacedThing> placed;
    for (int32_t slot = 1; slot < 3; ++slot) {
        if (const KwM::Player::PlayerTressilyChild* child = client.Child(slot)) {
            placed.push_back(ClientUnit("gathered child (its client)", *child));
        } else {
            placed.push_back({"gathered child (its client)", 0.0f, 0.0f, true, false, 0.0f, false});
        }
    }
    return placed;
}

// Kestrin's own dash, which her client moves her by.
std::vector<PlacedThing> HeroineDash(KindHarness& game, const GroundSpot& spot)
{
    const float x = spot.block != kNoBlock ? spot.x - 48.0f * spot.facingX : spot.x;
    game.PlaceHeroine(0, x, spot.z, spot.facingX, spot.facingZ);
    EXPECT_TRUE(game.Fire(0, 1));
    return MovedHeroine(game, 0, x, spot.z, 20, "dashing heroine");
}

// Kestrin's copy comes 32 to her left: on the edge's tile (or at the spot before the block)
// facing along it, her left is beyond the edge (or in the block).
std::vector<PlacedThing> KestrinCopy(KindHarness& game, const GroundSpot& spot)
{
    const bool block = spot.block != kNoBlock;
    const float x = block ? spot.x : spot.x + 32.0f * spot.facingX;
    const float z = block ? spot.z : spot.z + 32.0f * spot.facingZ;
    game.PlaceHeroine(0, x, z, spot.facingZ, -spot.facingX);
    game.SetSpellGauge(SWorld::kSpellGaugeMax);
    game.Step(2);
    EXPECT_TRUE(game.Fire(0, 3));
    game.Step(10);
    std::vector<PlacedThing> placed;
    for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectHeroine)) {
        if (dynamic_cast<const KwM::Player::ServerPlayerKestrinCopy*>(object.get()) != nullptr) {
            placed.push_back(Unit("Kestrin's copy", static_cast<const SCharactor&>(*object)));
        }
    }
    return placed;
}

enum Must : uint8_t { kNotThere, kMust, kMay };

std::vector<GroundRow> GroundRows()
{
    const std::vector<uint8_t> casters = {KwM::Player::PlayerZelphine::kKind, KwM::Player::ServerPlayerDunwick::kKind,
                                          KwM::Player::PlayerTamsel::kKind};
    const std::vector<uint8_t> trio = {KwM::Player::PlayerTressily::kKind};
    const std::vector<uint8_t> kestrin = {KwM::Player::ClientPlayerKestrin::kKind};
    const struct {
        const char* caller;
        PlaceAct act;
        bool searched;
        Must edges;  // a bought trap stands on the grid by the placement rule
        Must pit;    // a search with no room but over the pits or in the wall may put nothing
        Must wall;
        std::vector<uint8_t> heroines;
        bool goalAtSpot;  // Brontaric's allies come beside the goal
    } callers[] = {
        {"Gate", Gate, false, kMust, kMust, kMust, casters, false},
        {"Throw", Throw, true, kMust, kMust, kMay, casters, false},
        {"Barricade", Barricade, false, kMust, kMust, kMay, casters, false},
        {"Minion", Minion, true, kMust, kMay, kMay, casters, false},
        {"Fairy", TamselsFairy, true, kMust, kMust, kMay, casters, false},
        {"Warp", Warp, true, kMust, kMust, kMay, casters, false},
        {"Spawn", SpawnBeyond, true, kMust, kMust, kMay, casters, false},
        {"BoughtSummon", BoughtSummon, true, kNotThere, kMay, kNotThere, casters, false},
        {"AllyPlacement", Allies, true, kMust, kMust, kMust, casters, true},
        {"Dash", Dash, true, kMust, kMust, kMust, casters, false},
        {"KnockBack", KnockBack, false, kMust, kNotThere, kNotThere, casters, false},
        {"SpellToSpawn", SpellToSpawn, true, kMust, kMust, kMay, casters, false},
        {"RestartFloor", RestartFloor, true, kMust, kMust, kMay, casters, false},
        {"ReturnFromGoal", ReturnFromGoal, true, kMust, kMust, kMay, casters, false},
        {"CannonShell", CannonShell, false, kMust, kMust, kMust, casters, false},
        {"BrontaricDrop", BrontaricDrop, false, kMust, kMust, kMust, casters, false},
        {"WarpFloorCarry", Carry, true, kMust, kMust, kMay, casters, false},
        {"GateWarp", GateWarp, true, kMust, kMust, kMust, casters, false},
        {"Gather", Gather, true, kMust, kMust, kMust, trio, false},
        {"HeroineDash", HeroineDash, true, kMust, kMust, kMust, kestrin, false},
        {"KestrinCopy", KestrinCopy, true, kMust, kMust, kMust, kestrin, false},
    };
    std::vector<GroundRow> rows;
    for (const auto& caller : callers) {
        const auto add = [&](const GroundSpot& spot, Must must) {
            if (must != kNotThere)
                rows.push_back({caller.caller, spot, caller.act, must == kMust, caller.searched, caller.heroines,
                                caller.goalAtSpot});
        };
        for (const GroundSpot& spot : {kWest, kEast, kNorth, kSouth}) add(spot, caller.edges);
        add(kPit, caller.pit);
        add(kWall, caller.wall);
    }
    return rows;
}

class GroundPlacementTest : public ::testing::TestWithParam<GroundRow> {};

TEST_P(GroundPlacementTest, PutsDownOnTheGridAndUnitsWhereTheyCanStand)
{
    const GroundRow& row = GetParam();
    KindHarness game(GroundSetup(row));
    SWorld& world = game.Server();
    // The heroines wait out of every row's way.
    for (int32_t player = 0; player < static_cast<int32_t>(row.heroines.size()); ++player)
        game.PlaceHeroine(player, kFieldMiddleX + 32.0f * player, kFieldMiddleZ + 96.0f, 1.0f, 0.0f);
    const std::vector<PlacedThing> placed = row.act(game, row.spot);
    if (row.mustPlace) {
        EXPECT_FALSE(placed.empty()) << "nothing put down";
    }
    for (const PlacedThing& each : placed) {
        const std::string where = each.what + " at (" + std::to_string(each.x) + ", " + std::to_string(each.z) + ")";
        EXPECT_NE(world.GetCellAt(each.x, each.z), nullptr) << where << " is off the grid";
        if (!each.unit) continue;
        EXPECT_TRUE(each.alive) << where << " fell or left";
        EXPECT_EQ(StageAt(world, each.x, each.z, each.radius, each.flying, row.searched), "") << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Callers, GroundPlacementTest, ::testing::ValuesIn(GroundRows()),
                         [](const auto& info) { return info.param.caller + info.param.spot.name; });

// Deep in a thick wall (7 x 7 tiles) no point within the warp's reach will hold a unit: one warped
// there, or thrown onto a gate Zelphine opened there from inside the wall, stays where it stood.
TEST(ThickWallTest, AUnitSentDeepIntoAThickWallStaysWhereItStood)
{
    constexpr float kMiddleX = 7 * 32.0f + 16.0f;
    constexpr float kMiddleZ = 4 * 32.0f + 16.0f;
    const auto thickWall = [] {
        KindHarness::Setup setup =
            GroundSetup({"", kWest, nullptr, true, true, {KwM::Player::PlayerZelphine::kKind}, false});
        for (int32_t z = 1; z <= 7; ++z) {
            for (int32_t x = 4; x <= 10; ++x) setup.tiles.push_back({x, z, Common::StageCell::kWall});
        }
        return setup;
    };
    const struct {
        const char* name;
        std::function<void(KindHarness&, DummyEnemy&)> send;
    } cases[] = {
        {"warped", [](KindHarness&, DummyEnemy& enemy) { enemy.Warp(kMiddleX, kMiddleZ); }},
        {"thrown",
         [](KindHarness& game, DummyEnemy& enemy) {
             // The first gate by the enemy, the second cast from inside the wall into its middle.
             CastAt(game, 0, {"", enemy.x - kCastAhead, enemy.z, 1.0f, 0.0f, kNoBlock}, 1);
             CastAt(game, 0, {"", kMiddleX - kCastAhead, kMiddleZ, 1.0f, 0.0f, kNoBlock}, 1);
             game.PlaceHeroine(0, 400.0f, 288.0f, 1.0f, 0.0f);
             EXPECT_TRUE(game.Fire(0, 2));
             game.Step(6);
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        KindHarness game(thickWall());
        DummyEnemy& enemy = game.AddEnemy(128.0f, 272.0f);
        ASSERT_TRUE(game.Sync());
        each.send(game, enemy);
        EXPECT_EQ(StageAt(game.Server(), enemy.x, enemy.z, enemy.placementRadius, false), "")
            << "at (" << enemy.x << ", " << enemy.z << ")";
        EXPECT_EQ((std::pair<float, float>(enemy.x, enemy.z)), std::pair(128.0f, 272.0f));
    }
}

// A unit put down over a pit (a flier thrown onto a gate there): the server's door and the
// client's judge it by the unit's own ground rule, so that it stands in the same place in both
// worlds before the server's tell arrives: a flier over the pit, a walker where it stood.
TEST(PitLandingTest, BothWorldsJudgeAUnitByItsOwnGround)
{
    const auto [pitX, pitZ] = Beyond(kPit);
    constexpr float kStoodX = 160.0f;
    constexpr float kStoodZ = 192.0f;
    const struct {
        const char* name;
        uint8_t kind;
        bool flying;
        std::pair<float, float> landing;
    } cases[] = {
        {"flier", KwM::Enemy::EnemyFlyingFairy::kKind, true, {pitX, pitZ}},
        {"walker", 0, false, {kStoodX, kStoodZ}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        KindHarness game(GroundSetup({"", kPit, nullptr, true, true, {0}, false}));
        const auto enemy = MakeReference<DummyEnemy>();
        enemy->kind = each.kind;
        enemy->flying = each.flying;
        Placing::At(*enemy, kStoodX, 0.0f, kStoodZ);
        ASSERT_TRUE(game.Server().AddObject(enemy.get(), 0));
        ASSERT_TRUE(game.Sync());
        Charactor* mirror = game.Mirror(0, *enemy);
        ASSERT_NE(mirror, nullptr);
        ASSERT_EQ(static_cast<const Enemy*>(mirror)->flying, each.flying) << "the mirror's kind";

        EXPECT_EQ(game.Server().PutUnit(*enemy, pitX, pitZ, 0.0f), each.flying);
        EXPECT_EQ(game.Client(0).PutUnit(*mirror, {{pitX, pitZ}}), each.flying);
        EXPECT_EQ((std::pair<float, float>(enemy->x, enemy->z)), each.landing) << "server";
        EXPECT_EQ((std::pair<float, float>(mirror->x, mirror->z)), each.landing) << "client";
    }
}

// Fenlo in the stage's mode 1 calls four allies to the first goal in one tick: each stands apart
// from the others, though none of their bodies is filed before the next update.
TEST(OneTickTest, FenlosFourAlliesStandApart)
{
    KindHarness game(GroundSetup({"", kWest, nullptr, true, true, {0}, true}));
    SEnemy* fenlo = game.SpawnEnemy(KwM::Enemy::SEnemyFenlo::kKind, 160.0f, 224.0f);
    ASSERT_NE(fenlo, nullptr);
    fenlo->mode = 1;
    fenlo->invincible = true;
    game.Step(2);
    std::vector<const SEnemy*> allies;
    for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
        const auto* enemy = static_cast<const SEnemy*>(object.get());
        if (enemy != nullptr && !enemy->homeSide) allies.push_back(enemy);
    }
    ASSERT_EQ(allies.size(), 4u);
    for (size_t i = 0; i < allies.size(); ++i) {
        for (size_t j = i + 1; j < allies.size(); ++j) {
            EXPECT_GE(std::hypot(allies[i]->x - allies[j]->x, allies[i]->z - allies[j]->z),
                      2.0f * SCharactor::kBodyRadius)
                << "allies at (" << allies[i]->x << ", " << allies[i]->z << ") and (" << allies[j]->x << ", "
                << allies[j]->z << ")";
        }
    }
}

// Sent back by a skill, each enemy is told to the clients where the server put it, and those sent
// to one point in one tick stand apart: Zelphine's Spell sends three to one way in, Dorvelle's
// rewind sends one back where it stood, where a barricade has been built since.
struct SentBackTest : ::testing::Test {
    static void ExpectToldWhere(const KindHarness& game, const SEnemy& enemy)
    {
        bool told = false;
        for (const Command_S2C_WarpCharacter* warp : game.ServerSent<Command_S2C_WarpCharacter>()) {
            // Where the server put it, which its body may have left by a step or two since.
            told =
                told || (warp->objectId == enemy.objectId && std::hypot(warp->x - enemy.x, warp->y - enemy.z) < 4.0f);
        }
        EXPECT_TRUE(told) << "the clients were not told of the enemy at (" << enemy.x << ", " << enemy.z << ")";
    }
};

TEST_F(SentBackTest, ZelphinesSpellSendsEachToItsWayInApartAndTellsTheClients)
{
    KindHarness game(GroundSetup({"", kWest, nullptr, true, true, {KwM::Player::PlayerZelphine::kKind}, false}));
    std::vector<DummyEnemy*> sent;
    for (int32_t i = 0; i < 3; ++i) {
        DummyEnemy& enemy = Bystander(game, kFieldMiddleX + 20.0f, kFieldMiddleZ - 16.0f + 16.0f * i);
        enemy.spawnX = 96.0f;
        enemy.spawnZ = 96.0f;
        sent.push_back(&enemy);
    }
    game.PlaceHeroine(0, kFieldMiddleX, kFieldMiddleZ, 1.0f, 0.0f);
    game.SetSpellGauge(SWorld::kSpellGaugeMax);
    game.Step(2);
    ASSERT_TRUE(game.Fire(0, 3));
    game.Step(10);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_LT(std::hypot(sent[i]->x - 96.0f, sent[i]->z - 96.0f), 64.0f) << "enemy " << i << " was not sent back";
        ExpectToldWhere(game, *sent[i]);
        for (size_t j = i + 1; j < sent.size(); ++j) {
            EXPECT_GE(std::hypot(sent[i]->x - sent[j]->x, sent[i]->z - sent[j]->z), 2.0f * SCharactor::kBodyRadius)
                << "enemies " << i << " and " << j << " stand on one point";
        }
    }
}

TEST_F(SentBackTest, DorvellesRewindSendsItBesideTheBarricadeBuiltSinceAndTellsTheClients)
{
    KindHarness::Setup setup =
        GroundSetup({"", kWest, nullptr, true, true, {KwM::Player::PlayerDorvelle::kKind}, false});
    setup.parameters.insert(setup.parameters.end(), {{u"PlayerDorvelle_Bullet_Sub2_Radius", 64.0f},
                                                     {u"PlayerDorvelle_Bullet_Sub2_DistanceForward", 0.0f},
                                                     {u"PlayerDorvelle_Bullet_Sub2_ExistingTime", 30.0f},
                                                     {u"PlayerDorvelle_Bullet_Sub2_MP", 0.0f},
                                                     {u"PlayerDorvelle_Bullet_Sub2_CoolTime", 0.0f}});
    KindHarness game(setup);
    constexpr float kStoodX = 240.0f;
    constexpr float kStoodZ = 176.0f;
    game.PlaceHeroine(0, 200.0f, kStoodZ, 1.0f, 0.0f);
    DummyEnemy& enemy = game.AddEnemy(kStoodX, kStoodZ);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 2));
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    game.Step(2);
    // It walks off (by the test's hand), and a barricade goes up on its tile.
    Placing::At(enemy, 100.0f, 0.0f, 260.0f);
    game.Step();
    game.SetMoney(10000);
    ASSERT_NE(game.PlaceTrap(KwM::Trap::SBarricade::kKind, kStoodX, kStoodZ), nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return game.ServerBullets().empty(); }, 40));
    game.Step(Demo::StageScene::kStateInterval);  // until the tell goes out with the next batch
    EXPECT_LT(std::hypot(enemy.x - kStoodX, enemy.z - kStoodZ), 64.0f) << "not rewound";
    EXPECT_TRUE(std::fabs(enemy.x - kStoodX) >= 16.0f + SCharactor::kBodyRadius ||
                std::fabs(enemy.z - kStoodZ) >= 16.0f + SCharactor::kBodyRadius)
        << "inside the barricade at (" << enemy.x << ", " << enemy.z << ")";
    ExpectToldWhere(game, enemy);
}

// A heroine whose start is crowded (enemies held there) comes back when her time is up, at the
// nearest free point beside the crowd, and walks on from there.
TEST(RespawnTest, AHeroineWhoseStartIsCrowdedComesBackBesideTheCrowd)
{
    KindHarness game({.heroines = {0}, .dataDirectory = KW_DEMO_DATA_DIR, .parameters = {}});
    SWorld& world = game.Server();
    const Common::StagePoint start = world.GetStage()->GetStartPoint(0);
    const std::vector<ReferencePtr<DummyEnemy>> crowd = game.AddCrowd(start.x, start.y, 64.0f);
    world.RemoveObject(&game.ServerHeroine(0), 0);
    world.GetField(0)->respawnCountdowns[0] = 0;
    ASSERT_TRUE(game.StepUntil([&] { return world.FindObjectByOwner(0, 0) != nullptr; }, 2)) << "she stays out";
    const SPlayer& back = game.ServerHeroine(0);
    EXPECT_EQ(StageAt(world, back.x, back.z, back.placementRadius, false), "");
    for (const ReferencePtr<DummyEnemy>& bystander : crowd) {
        ASSERT_GE(std::hypot(back.x - bystander->x, back.z - bystander->z), 2.0f * SCharactor::kBodyRadius)
            << "put down on a body of the crowd at (" << back.x << ", " << back.z << ")";
    }
    ASSERT_TRUE(game.Sync());
    const float away = std::hypot(back.x - start.x, back.z - start.y);
    EXPECT_GT(game.Walk(0, (back.x - start.x) / away, (back.z - start.y) / away, 30), 20.0f) << "she is stuck";
}

// The door's check can fail: a unit the test's hand puts in the wall or against the border is
// named with its point and the wall's tile.
TEST(GroundCheckTest, NamesTheWallOrBorderAUnitStandsIn)
{
    KindHarness game(GroundSetup({"", kWall, nullptr, true, true, {0}, false}));
    SWorld& world = game.Server();
    EXPECT_EQ(StageAt(world, 144.0f, 176.0f, 7.0f, false), "on the wall tile (4, 5)");
    EXPECT_EQ(StageAt(world, 196.0f, 176.0f, 7.0f, false), "against the wall tile (5, 5)");
    EXPECT_EQ(StageAt(world, 196.0f, 176.0f, 7.0f, false, false), "");
    EXPECT_EQ(StageAt(world, 4.0f, 100.0f, 7.0f, false), "against the border");
    EXPECT_EQ(StageAt(world, -4.0f, 100.0f, 7.0f, false), "off the grid");
    EXPECT_EQ(StageAt(world, 208.0f, 176.0f, 7.0f, false), "");
}

}  // namespace
}  // namespace KwM::Game

/*
 * Builds the server's world from a stage and the room's setups, guards how objects enter and leave
 * it, and answers questions about its ground. Initialize turns the grid cells into collision
 * bodies and field cells, rings them with border bodies, sets the starting life, shield and money,
 * and then places the stage's traps and warp floors through AddObject. Tile heights are stored row
 * by row in the order of the stage's cells, so one index serves both. ResetStageEvents ends this:
 * it lets go of the stage and the fields, after which AddObject and RemoveObject do nothing and
 * the ground queries give their answers for no stage.
 */
#include "model/server/SWorld.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "base/Assert.h"
#include "model/common/CollisionGroups.h"
#include "model/factory/Generator.h"
#include "model/rules/GroundRule.h"
#include "model/server/SCharactor.h"
#include "model/server/SEnemy.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"

namespace KwM::Game {
namespace {

constexpr uint8_t kWarpFloorKind = 19;
// One tile's width: a summoner's enemy looks for a free point on its tile's centre or on rings
// closer than this.
constexpr float kStageTrapSpawnRadius = 32.0f;

// The tutorial's first stages start without power-up drops; the tutorial enables them.
bool StartsWithoutPowerUps(int32_t stageId, int32_t difficulty)
{
    // The route is a character code above bit 16 and the chapter is the second byte; the lowest
    // byte is not tested. For 0x460200 the route is 0x46 ('F') and the chapter 2, so drops start
    // disabled on difficulties 0 and 1.
    const int32_t route = stageId >> 16;
    const int32_t chapter = (stageId >> 8) & 0xff;
    return route == 'F' && chapter <= 2 && difficulty < 2;
}

}  // namespace

SWorld::SWorld()
{
    // The fixed default seed first, then a nondeterministic one for the game.
    std::random_device device;
    random.seed(device());
}

SWorld::~SWorld() = default;

// The order matters: the clamped difficulty picks the starting values and the traps, and field 0
// must exist before anything is added to it.
bool SWorld::Initialize(Common::Stage* newStage, Common::StageUserParameter* parameter)
{
    KW_ASSERT(newStage != nullptr && parameter != nullptr);
    stage = ReferencePtr<Common::Stage>::Share(newStage);
    stageUserParameter = ReferencePtr<Common::StageUserParameter>::Share(parameter);
    // A factory given through UseGenerator is kept, so its extra kinds are there when the stage's
    // traps are made.
    if (!generator) generator = std::make_shared<Generator>();
    // The room's value comes from a peer: one outside the stage's four difficulties would read past
    // their records.
    stage->currentDifficulty = std::clamp(parameter->difficulty, 0, Common::Stage::kDifficultyCount - 1);
    // This only ever switches the drops off; on other stages the flag keeps the value it had.
    if (StartsWithoutPowerUps(stage->stageId, stage->currentDifficulty)) powerUpDropsEnabled = false;
    // Only a heroine that exists replaces player 0's choice (the stage default means none).
    if (!parameter->clearedBefore && !parameter->setups.empty() &&
        stage->storyHeroine <= Common::Stage::kLastStoryHeroine) {
        // This writes into the shared parameter object itself, so whoever else holds it sees the
        // changed heroine.
        parameter->setups[0].heroine = stage->storyHeroine;
    }

    fields.clear();
    fields.push_back(std::make_unique<Field>(*this));
    Field& field = *fields[0];
    BuildField(field);

    // One height for each cell, all flat at first. The cast comes before the multiplication so
    // that the product is computed as size_t.
    tileHeights.assign(static_cast<size_t>(stage->gridWidth) * stage->gridHeight, 0.0f);
    putThisTick.SetGrid(stage->gridWidth, stage->gridHeight, kTileSize);
    StartLifeAndMoney(field);
    entrances = stage->entrances;
    entranceOpen.assign(entrances.size(), true);
    goals = stage->goals;
    // Traps come last because a summoner's enemy is put down by a search for a free point, which
    // needs the ground, the bodies and the grid of this tick's points.
    PlaceStageTraps();
    PlaceWarpFloors();
    return true;
}

void SWorld::BuildField(Field& field)
{
    field.rts.reset(new RTS::World(kTileSize));
    for (int32_t layer = 0; layer < 3; ++layer) field.rts->GetFieldGroup(layer);
    field.money = 0;
    field.life = 0;
    field.index = 0;
    const size_t players = stageUserParameter->setups.size();
    field.respawnCountdowns.assign(players, 0);
    // One flat array for all players: slot 3 of player 2 is element 2 * 4 + 3 = 11.
    field.powerUpCounters.assign(players * kPowerUpSlots, 0);
    field.startFlags.assign(players, false);

    for (int32_t ty = 0; ty < stage->gridHeight; ++ty) {
        for (int32_t tx = 0; tx < stage->gridWidth; ++tx) BuildTile(field, tx, ty, stage->GetCell(tx, ty));
    }
    // Centres of the tiles just outside the grid. With 10 columns the right border is centred at
    // 10 * 32 + 16 = 336 and covers 320 to 352; the left and top ones are centred at -16.
    const float right = stage->gridWidth * kTileSize + kTileSize / 2.0f;
    const float bottom = stage->gridHeight * kTileSize + kTileSize / 2.0f;
    const float before = -kTileSize / 2.0f;
    const auto border = [&](float x, float y, const BodyBits& body) { field.AddStageBody(x, y, kTileSize, body); };
    for (int32_t ty = 0; ty < stage->gridHeight; ++ty) {
        border(right, TileCentre(ty, kTileSize), kServerStageBodies.sideBorder);
        border(before, TileCentre(ty, kTileSize), kServerStageBodies.sideBorder);
    }
    for (int32_t tx = 0; tx < stage->gridWidth; ++tx) {
        border(TileCentre(tx, kTileSize), bottom, kServerStageBodies.endBorder);
        border(TileCentre(tx, kTileSize), before, kServerStageBodies.endBorder);
    }
}

void SWorld::BuildTile(Field& field, int32_t tx, int32_t ty, const Common::StageCell& cell)
{
    const auto block = [&](const BodyBits& body) {
        field.AddStageBody(TileCentre(tx, kTileSize), TileCentre(ty, kTileSize), kTileSize, body);
    };
    const uint32_t high = static_cast<uint32_t>(cell.valueB);
    RTS::World& rts = *field.rts;
    switch (cell.type) {
    // Walls and obstacles are bodies alone; a blocking obstacle also writes a field cell carrying
    // its value B.
    case Common::StageCell::kWall: block(kServerStageBodies.wall); break;
    case Common::StageCell::kObstacle: block(kServerStageBodies.obstacle); break;
    case Common::StageCell::kBlockingObstacle:
        block(kServerStageBodies.blockingObstacle);
        rts.WriteFieldCell(4, tx, ty, 0, high);
        break;
    case Common::StageCell::kGround: {
        // B * 2^32 + A with A signed: a negative A borrows one from the high half.
        const uint64_t key = (static_cast<uint64_t>(high) << 32) + static_cast<uint64_t>(static_cast<int64_t>(cell.valueA));
        // With A = -1 and B = 5 the sum is 0x4FFFFFFFF, so the low half written is 0xFFFFFFFF and
        // the high half is 4, not 5.
        rts.WriteFieldCell(7, tx, ty, static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32));
        break;
    }
    // Neither kind gets a body, so the stage's collision does not stop anything here; the tile is
    // marked in the field cells alone.
    case Common::StageCell::kPit:
    case Common::StageCell::kSpecialGround:
        rts.WriteFieldCell(4, tx, ty, 0, high);
        rts.WriteFieldCell(3, tx, ty, 0, 0);
        break;
    default:
        KW_ASSERT(0);
    }
}

int32_t SWorld::BestUpgrade(int32_t value) const
{
    // Starting from 0 means that a room without setups yields 0 and that a negative level never
    // counts.
    int32_t best = 0;
    for (const Common::PlayerSetup& setup : stageUserParameter->setups) best = std::max(best, setup.upgrades[value]);
    return best;
}

void SWorld::StartLifeAndMoney(Field& field)
{
    const Common::StageDifficulty& difficulty = stage->GetCurrentDifficulty();
    // The best single level counts, not the sum: with a maximum life of 20 and players at levels 1
    // and 3, the field starts with 20 + 2 * 3 = 26.
    field.life = difficulty.maxLife + 2 * BestUpgrade(kPlayerUpgradeLifeBonus);
    shield = BestUpgrade(kPlayerUpgradeShield);
    // Keeps the full amount apart, since losses of life are taken from the shield itself.
    shieldPerWave = shield;
    field.money = difficulty.money;
}

void SWorld::PlaceStageTraps()
{
    const int32_t difficulty = stage->currentDifficulty;
    for (const Common::PlacedTrap& record : stage->placedTraps) {
        // The index is within the record's flags because Initialize has clamped the difficulty.
        if (!record.enabled[difficulty]) continue;
        ReferencePtr<STrap> trap = generator->serverTraps.Create(record.kind);
        if (!trap) {
            std::fprintf(stderr, "SWorld: no server trap class for kind %d; the stage's trap at tile (%d, %d) is left out\n",
                         record.kind, record.tileX, record.tileY);
            continue;
        }
        // Empty upgrades and levels: a stage trap belongs to no player, so it gets the kind's
        // values without anyone's bonuses. This is done before the summoner branch, so it covers
        // both paths.
        trap->ApplyReinforcement({}, {});
        const float x = TileCentre(record.tileX, kTileSize);
        const float z = TileCentre(record.tileY, kTileSize);
        if (trap->summoner) {
            // A summoner never enters the world itself: its enemy does.
            if (ReferencePtr<SEnemy> enemy = trap->MakeSummonedEnemy()) {
                SpawnEnemyNear(enemy.get(), x, z, -1, kStageTrapSpawnRadius);
            }
            continue;
        }
        // A trap's body never moves once it is made, so the position is set before the trap enters
        // the field.
        PutAt(*trap, x, 0.0f, z);
        static constexpr float kFacings[4][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
        // Directions 0 to 3 face +x, +z, -x and -z; any other value leaves the facing as the trap
        // was made with.
        if (record.direction >= 0 && record.direction < 4) {
            trap->facingX = kFacings[record.direction][0];
            trap->facingZ = kFacings[record.direction][1];
        }
        trap->trapSlot = -1;
        AddObject(trap.get(), 0);
    }
}

void SWorld::PlaceWarpFloors()
{
    for (const Common::WarpFloor& record : stage->warpFloors) {
        ReferencePtr<STrap> trap = generator->serverTraps.Create(kWarpFloorKind);
        if (!trap) {
            std::fprintf(stderr, "SWorld: no server trap class for the warp floor; the one at tile (%d, %d) is left out\n",
                         record.tileX, record.tileY);
            continue;
        }
        PutAt(*trap, TileCentre(record.tileX, kTileSize), 0.0f, TileCentre(record.tileY, kTileSize));
        // The link is set before the floor is added, so the trap never stands in the field without
        // its pair's value.
        trap->kindValues[0] = record.link;
        AddObject(trap.get(), 0);
    }
}

void SWorld::ResetStageEvents()
{
    // The events are reset while the stage is still held. The finalized flag then goes up before
    // the fields are cleared, so a RemoveObject call made while the objects go away returns at
    // once. A second call finds no stage and skips the reset.
    if (stage) stage->ResetEvents();
    finalized = true;
    stage = nullptr;
    stageUserParameter = nullptr;
    fields.clear();
}

bool SWorld::AddObject(SObject* object, int32_t fieldNumber)
{
    // False also covers an unknown field number and an object the field itself refuses, so a
    // caller that needs the object in the world must check the result.
    if (object == nullptr || finalized) return false;
    Field* field = GetField(fieldNumber);
    return field != nullptr && field->Add(object);
}

void SWorld::RemoveObject(SObject* object, int32_t fieldNumber)
{
    if (finalized) return;
    // One that leaves holds no point of this tick's any more.
    putThisTick.Drop(object);
    // An unknown field number removes nothing, but the object's point for this tick has been
    // dropped by then.
    if (Field* field = GetField(fieldNumber)) field->Remove(object);
}

SWorld::Field* SWorld::GetField(int32_t number) const
{
    // Both ends are checked, so an object's unset field number of -1 gives null instead of a read
    // outside the list.
    return number >= 0 && number < static_cast<int32_t>(fields.size()) ? fields[number].get() : nullptr;
}

const Common::StageCell* SWorld::GetCellAt(float x, float z) const
{
    return stage ? Rules::CellAt(*stage, x, z) : nullptr;
}

void SWorld::KeepOnGrid(float& x, float& z) const
{
    if (stage) Rules::KeepOnGrid(*stage, x, z);
}

bool SWorld::CanStandAt(float x, float z, bool flying) const
{
    return stage && Rules::CanStandAt(*stage, x, z, flying);
}

float SWorld::GetTileHeight(float x, float z) const
{
    const Common::StageCell* cell = GetCellAt(x, z);
    if (cell == nullptr) return 0.0f;
    // The cell's offset in the stage's array is the height's index: on a grid 10 wide, tile (3, 2)
    // is element 23. This holds only while GetCellAt returns pointers into that array and both
    // keep the same row order.
    return tileHeights[static_cast<size_t>(cell - stage->cells.data())];
}

void SWorld::SetTileHeight(int32_t tileX, int32_t tileY, float height)
{
    // The stage is tested first because the other tests read its size; a tile outside the grid is
    // ignored.
    if (!stage || tileX < 0 || tileY < 0 || tileX >= stage->gridWidth || tileY >= stage->gridHeight) return;
    tileHeights[static_cast<size_t>(tileY) * stage->gridWidth + tileX] = height;
}

float SWorld::Random()
{
    // Scales a 32-bit draw by 2^32, so 2147483648 gives 0.5. Each call uses up one draw: under a
    // fixed seed, an added or reordered call changes every later result.
    return static_cast<float>(random()) / 4294967296.0f;
}

}  // namespace KwM::Game

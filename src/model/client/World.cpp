/*
 * Builds the client's copy of one game from a stage and the players' setups, advances it step by
 * step, answers lookups and collision queries about it, and takes it down again. Initialize has to
 * run first: it creates field 0, which the steps, the queries and most lookups work on. The shape
 * queries fill one shared result list and one body count, and the yes-or-no tests read that count
 * straight after their query. Shutdown raises the closing flag before it drops anything, which
 * shuts the way in and out for objects.
 */
#include "model/client/World.h"

#include <algorithm>
#include <random>

#include "base/Assert.h"
#include "data/SaveData.h"
#include "data/StageKey.h"
#include "model/client/Charactor.h"
#include "model/client/Minimap.h"
#include "model/client/Object.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "model/client/Tutorial.h"
#include "model/common/CollisionGroups.h"
#include "model/common/GameState.h"
#include "model/factory/Generator.h"
#include "model/rules/GroundRule.h"

namespace KwM::Game {
namespace {

// Null means that the tile puts no body into the collision world, and BuildField skips it. The
// pointers lead to shared constants, so the caller owns nothing.
const BodyBits* BlockingBodyOf(uint8_t tileType)
{
    switch (tileType) {
    case Common::StageCell::kWall: return &kClientStageBodies.wall;
    case Common::StageCell::kObstacle: return &kClientStageBodies.obstacle;
    case Common::StageCell::kBlockingObstacle: return &kClientStageBodies.blockingObstacle;
    default: return nullptr;
    }
}

}  // namespace

World::World() : conversation(std::make_shared<Conversation>())
{
    conversation->Reset();
    // Each play, and each peer, draws its own spreads.
    std::random_device device;
    random.Seed(device());
}

World::~World() = default;

namespace {

// What the lessons watch of player 0's own heroine.
std::optional<Tutorial::Heroine> ReadTutorialHeroine(World& world)
{
    const Player* player = world.FindPlayer(0);
    // The empty optional tells an absent heroine apart from one who stands at the origin.
    if (player == nullptr) return std::nullopt;
    Tutorial::Heroine heroine;
    heroine.x = player->x;
    heroine.y = player->y;
    heroine.z = player->z;
    heroine.facingX = player->facingX;
    heroine.facingZ = player->facingZ;
    heroine.attackState = player->ActingAttackState();
    heroine.menuSlot = player->menuSlot;
    heroine.lastRequestedSkill = player->lastRequestedSkill;
    heroine.skillRequests = player->skillRequests;
    heroine.aimedLastStep = player->AimedLastStep();
    return heroine;
}

}  // namespace

bool World::Initialize(Common::Stage* newStage, Common::StageUserParameter* parameter, int32_t mapWidth,
                       int32_t mapHeight, int32_t localPlayer)
{
    KW_ASSERT(newStage != nullptr && parameter != nullptr);
    stageUserParameter = ReferencePtr<Common::StageUserParameter>::Share(parameter);
    localPlayerNumber = localPlayer;
    stage = ReferencePtr<Common::Stage>::Share(newStage);
    // The room's value comes from a peer: one outside the stage's four difficulties would read past
    // their records.
    stage->currentDifficulty = std::clamp(parameter->difficulty, 0, Common::Stage::kDifficultyCount - 1);
    // Only a heroine that exists replaces player 0's choice, as on the server.
    if (!parameter->clearedBefore && !parameter->setups.empty() &&
        stage->storyHeroine <= Common::Stage::kLastStoryHeroine) {
        // This writes into the caller's parameter object, not into a copy, and must happen before
        // the setups are read for the trap costs below.
        parameter->setups[0].heroine = stage->storyHeroine;
    }
    // The online flag is read here, so it has to be set before Initialize is called.
    if (Tutorial::HasTutorial(static_cast<uint32_t>(stage->stageId), online)) {
        tutorial = std::make_shared<Tutorial>(*this, StageKey::Chapter(static_cast<uint32_t>(stage->stageId)));
        tutorial->readHeroine = ReadTutorialHeroine;
    }
    // ComputeTrapCosts makes its prototypes with the generator, so it must exist by then.
    generator = std::make_shared<Generator>();

    fields.clear();
    fields.push_back(std::make_unique<Field>(*this));
    BuildField(*fields[0]);
    const Common::StageDifficulty& difficulty = stage->GetCurrentDifficulty();
    fields[0]->life = difficulty.maxLife;
    fields[0]->money = difficulty.money;
    ComputeTrapCosts();
    entrances = stage->entrances;
    goals = stage->goals;
    minimapWidth = mapWidth;
    minimapHeight = mapHeight;
    minimap = std::make_unique<Minimap>();
    minimap->BuildGrid(*this, mapWidth, mapHeight);
    // Told last, so that a listener already finds the field, the trap costs, the goals and the
    // minimap in place.
    if (callbacks.worldReady) callbacks.worldReady(*this);
    return true;
}

void World::BuildField(Field& field)
{
    const size_t players = stageUserParameter->setups.size();
    field.respawnCountdowns.assign(players, 0);
    field.spellGauges.assign(players, 0);
    field.startFlags.assign(players, false);
    // One flat list with four slots for each player: player 1's slot 2 is at 1 * 4 + 2 = 6.
    // AttackLevel reads it with the same formula.
    field.powerUpCounters.assign(players * kPowerUpSlots, 0);
    field.rts.reset(new RTS::World(kTileSize));
    // The client never searches paths: the layers exist for the bodies' registrations only.
    for (int32_t layer = 0; layer < 3; ++layer) field.rts->GetFieldGroup(layer);

    const auto add = [&](float x, float y, const BodyBits& body) { field.AddStageBody(x, y, kTileSize, body); };
    for (int32_t ty = 0; ty < stage->gridHeight; ++ty) {
        for (int32_t tx = 0; tx < stage->gridWidth; ++tx) {
            if (const BodyBits* body = BlockingBodyOf(stage->GetCell(tx, ty).type)) {
                add(TileCentre(tx, kTileSize), TileCentre(ty, kTileSize), *body);
            }
        }
    }
    // The border bodies are centred half a tile outside the grid: at -16 on the near sides, and on
    // a grid 20 tiles wide at 20 * 32 + 16 = 656 on the far one. The loops run over the grid's own
    // rows and columns, so the four corners outside it get no body.
    const float before = -kTileSize / 2.0f;
    for (int32_t ty = 0; ty < stage->gridHeight; ++ty) {
        add(stage->gridWidth * kTileSize + kTileSize / 2.0f, TileCentre(ty, kTileSize), kClientStageBodies.sideBorder);
        add(before, TileCentre(ty, kTileSize), kClientStageBodies.sideBorder);
    }
    for (int32_t tx = 0; tx < stage->gridWidth; ++tx) {
        add(TileCentre(tx, kTileSize), stage->gridHeight * kTileSize + kTileSize / 2.0f, kClientStageBodies.endBorder);
        add(TileCentre(tx, kTileSize), before, kClientStageBodies.endBorder);
    }
}

// Each slot's cost, as a throw-away trap of its kind reinforced by the player's levels tells it.
void World::ComputeTrapCosts()
{
    const auto& setups = stageUserParameter->setups;
    trapCosts.assign(setups.size() * kTrapSlots, 0);
    for (size_t player = 0; player < setups.size(); ++player) {
        for (int32_t slot = 0; slot < kTrapSlots; ++slot) {
            const uint8_t kind = setups[player].trapIds[slot];
            // A kind without a client trap keeps the cost 0 from the assignment above.
            if (!generator->clientTraps.Has(kind)) continue;
            const ReferencePtr<Trap> prototype = generator->clientTraps.Create(kind);
            // The cost has to be read after the reinforcement, or it would ignore the player's
            // upgrades and the slot's level.
            prototype->ApplyReinforcement(setups[player].upgrades, setups[player].trapLevels[slot]);
            trapCosts[player * kTrapSlots + slot] = prototype->GetCost();
        }
    }
}

void World::Step()
{
    // The test for equality on a counter that only rises here makes the event count once per
    // world. Steps spent in a pause count too, since the counter rises outside the pause test.
    if (stepCount == kOnlinePlayStep && online) SaveData::Instance().CountEvent(kOnlinePlayEvent);
    putThisStep.clear();
    // Only a pause holds the objects still here; a boss cut-in does not skip this block.
    if (!paused && !fields.empty()) {
        Field& field = *fields[0];
        field.rts->Update();
        field.UpdateObjects();
        if (tutorial && (phase == kStatePreparation || phase == kStateWave)) tutorial->Update();
        // The markers follow the objects' update, so that they are worked out from this step's
        // state and not the last one's.
        minimap->UpdateMarkers();
        conversation->StorePreviousValues();
    }
    if (phase == kStateCleared || phase == kStateFailed) --resultCountdown;
    ++stepCount;
}

void World::Shutdown()
{
    // Set before anything is dropped: an object that calls AddObject or RemoveObject while it is
    // being destroyed is then turned away at once.
    closing = true;
    outgoingCommands.clear();
    localEcho.clear();
    // From here on IsBuilt is false, GetTileType answers wall and CanStandAt refuses every point.
    stage = nullptr;
    minimap.reset();
    // The objects' removal is reported while the fields go; by then the world has no field left to
    // hand out. The objects' references on the world may be the last ones but the caller's.
    const auto keep = ReferencePtr<World>::Share(this);
    std::vector<std::unique_ptr<Field>> dropped = std::move(fields);
    fields.clear();
    dropped.clear();
    SaveData::Instance().Save();
}

bool World::AddObject(Object* object, int32_t fieldNumber)
{
    if (object == nullptr || closing) return false;
    // Written before the field is looked up, so the object already knows its field when Add runs.
    // An object refused for an unknown field keeps the number.
    object->fieldNumber = fieldNumber;
    Field* field = GetField(fieldNumber);
    return field != nullptr && field->Add(object);
}

void World::RemoveObject(Object* object, int32_t fieldNumber)
{
    if (closing) return;
    if (Field* field = GetField(fieldNumber)) field->Remove(object);
}

void World::ReplayObjectsToListeners()
{
    if (callbacks.phaseChanged) callbacks.phaseChanged(*this);
    Field* field = GetField(0);
    if (field == nullptr || !callbacks.objectAdded) return;
    for (const ObjectType type : {kObjectEnemy, kObjectHeroine, kObjectTrap}) {
        for (const ReferencePtr<Object>& object : field->Group(type)) {
            // The callback is tested again for each object because a listener may take it out
            // while it is being called. Empty entries of the group are passed over.
            if (object && callbacks.objectAdded) callbacks.objectAdded(*object);
        }
    }
}

World::Field* World::GetField(int32_t number) const
{
    // Callers rely on null for a number outside the list: the list is empty before Initialize and
    // while Shutdown destroys the objects.
    if (number < 0 || static_cast<size_t>(number) >= fields.size()) return nullptr;
    return fields[static_cast<size_t>(number)].get();
}

Charactor* World::FindCharactorById(int32_t objectId) const
{
    for (const auto& field : fields) {
        for (const ObjectType type : {kObjectHeroine, kObjectEnemy}) {
            for (const ReferencePtr<Object>& object : field->Group(type)) {
                // The cast is unchecked, so the groups searched here may hold nothing but
                // Charactors. A character without a body is passed over, even when its id matches.
                auto* character = static_cast<Charactor*>(object.get());
                if (character != nullptr && character->GetBody() != nullptr && character->objectId == objectId) {
                    return character;
                }
            }
        }
    }
    return nullptr;
}

const Common::StageRect& World::GetEntrance(int32_t index) const
{
    // The index is the caller's duty, as no fallback entrance is returned. The reference points
    // into the entrances list and lasts only as long as that list is unchanged.
    KW_ASSERT(index < static_cast<int32_t>(entrances.size()));
    KW_ASSERT(index >= 0);
    return entrances[static_cast<size_t>(index)];
}

namespace {

int32_t PlayerValue(const std::vector<int32_t>& values, int32_t playerNumber)
{
    // An unknown player reads as 0, so the getters below need no test of their own for a number
    // that is too large.
    if (playerNumber < 0 || static_cast<size_t>(playerNumber) >= values.size()) return 0;
    return values[static_cast<size_t>(playerNumber)];
}

}  // namespace

int32_t World::GetRespawnCountdown(int32_t playerNumber, int32_t fieldNumber) const
{
    const Field* field = GetField(fieldNumber);
    return field == nullptr ? 0 : PlayerValue(field->respawnCountdowns, playerNumber);
}

int32_t World::GetSpellGauge(int32_t playerNumber, int32_t fieldNumber) const
{
    const Field* field = GetField(fieldNumber);
    return field == nullptr ? 0 : PlayerValue(field->spellGauges, playerNumber);
}

int32_t World::AttackLevel(int32_t playerNumber, int32_t type) const
{
    const Field* field = GetField(0);
    // The slot needs its own bounds because the list is flat: player 0 with type 5 would otherwise
    // read index 5, which is player 1's slot 1.
    if (field == nullptr || playerNumber < 0 || type < 0 || type >= kPowerUpSlots) return 0;
    return PlayerValue(field->powerUpCounters, playerNumber * kPowerUpSlots + type);
}

int32_t World::GetTrapCost(int32_t playerNumber, int32_t slot) const
{
    // As with the attack levels, a slot past the end would land in the next player's costs.
    if (slot < 0 || slot >= kTrapSlots || playerNumber < 0) return 0;
    return PlayerValue(trapCosts, playerNumber * kTrapSlots + slot);
}

const std::vector<Object*>& World::GatherResults()
{
    // Field 0 is used without a test, so both queries return early when there are no fields.
    RTS::World& rts = fields[0]->GetRTSWorld();
    rts.GatherCollisions();
    queryResults.clear();
    // Counted before the bodies without an owner are dropped: a query that meets one wall and one
    // enemy counts 2 but lists one object.
    queryBodyCount = rts.CollidedOwners().size();
    for (void* owner : rts.CollidedOwners()) {
        // The stage's own bodies have no owner.
        if (owner != nullptr) queryResults.push_back(static_cast<Object*>(owner));
    }
    return queryResults;
}

const std::vector<Object*>& World::QueryObjects(int32_t category, int32_t mask, float x, float y, float radius)
{
    // Reset before the early return, so that a world without fields answers with nothing rather
    // than with the previous query's findings.
    queryResults.clear();
    queryBodyCount = 0;
    if (fields.empty()) return queryResults;
    RTS::CollisionWorld& collision = fields[0]->GetRTSWorld().GetCollisionWorld();
    // The collision world's own list takes the hits and is read back in GatherResults; clearing it
    // keeps an earlier query's hits out.
    collision.Results().clear();
    collision.QueryCircle(x, y, radius, RTS::CollisionFilter{category, mask}, collision.Results());
    return GatherResults();
}

const std::vector<Object*>& World::QueryBox(int32_t category, int32_t mask, float x, float y, float width,
                                            float height, float angleDegrees)
{
    queryResults.clear();
    queryBodyCount = 0;
    if (fields.empty()) return queryResults;
    RTS::CollisionWorld& collision = fields[0]->GetRTSWorld().GetCollisionWorld();
    collision.Results().clear();
    // Degrees become radians here: 90 gives 90 / 180 * 3.1415 = 1.57075.
    collision.QueryBox(x, y, width, height, angleDegrees / 180.0f * 3.1415f, RTS::CollisionFilter{category, mask},
                       collision.Results());
    return GatherResults();
}

bool World::AnyObjectAt(float x, float y, int32_t category, int32_t mask, float radius)
{
    QueryObjects(category, mask, x, y, radius);
    // The count is used instead of the list because a wall has no owner and would leave the list
    // empty.
    return queryBodyCount > 0;
}

bool World::AnyInBox(int32_t category, int32_t mask, float x, float y, float width, float height)
{
    QueryBox(category, mask, x, y, width, height, 0.0f);
    return queryBodyCount > 0;
}

bool World::IsFreeFor(float x, float y, const Charactor* character)
{
    // A missing character or body gives the same answer as a blocked point. Otherwise the test
    // runs a query and so overwrites the shared result list.
    if (character == nullptr || character->GetBody() == nullptr) return false;
    QueryObjects(character->GetCollisionGroup(), character->GetCollisionMask(), x, y, character->clearanceRadius);
    return queryBodyCount == 0;
}

bool World::CanStandAt(float x, float z, bool flying) const
{
    return stage && Rules::CanStandAt(*stage, x, z, flying);
}

uint8_t World::GetTileType(float x, float y) const
{
    constexpr uint8_t kOutside = Common::StageCell::kWall;
    if (!stage) return kOutside;
    // Truncation toward zero: a point up to a tile left of or above the field still reads its
    // first column or row. Points beyond (and NaN) are outside before any conversion.
    const float tileX = x * 0.03125f;
    const float tileY = y * 0.03125f;
    // Written as a negated "inside" test because each comparison with NaN is false; testing for
    // "outside" directly would let NaN through to the integer conversion.
    if (!(tileX > -1.0f && tileY > -1.0f && tileX < stage->gridWidth && tileY < stage->gridHeight)) return kOutside;
    return stage->GetCell(static_cast<int32_t>(tileX), static_cast<int32_t>(tileY)).type;
}

}  // namespace KwM::Game

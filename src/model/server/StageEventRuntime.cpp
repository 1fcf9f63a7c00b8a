// The run-time steps of the stage events: what each kind does on the server world's ticks, and how
// an event goes back to waiting when a boss loop rewinds or the game ends.

#include <algorithm>

#include "model/command/ServerCommands.h"
#include "model/factory/Generator.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"
#include "model/stage/Stage.h"
#include "model/stage/StageEventAddLevel.h"
#include "model/stage/StageEventAlert.h"
#include "model/stage/StageEventBossLoopEnd.h"
#include "model/stage/StageEventEnemy.h"
#include "model/stage/StageEventLessThan.h"
#include "model/stage/StageEventWaveEnd.h"
#include "model/stage/StageEventWaveStart.h"

namespace KwM::Game::Common {
namespace {

constexpr uint8_t kStateWave = 3;
constexpr uint8_t kStateConversation = 1;
// How far from the drawn point an enemy may be put when that point is taken.
constexpr float kEnemySpawnRadius = 30.0f;

const StageEventLane& LaneOf(SWorld& world, int32_t lane)
{
    static const StageEventLane kNoEvents;
    const auto& lanes = world.GetStage()->GetCurrentDifficulty().lanes;
    return lane >= 0 && lane < static_cast<int32_t>(lanes.size()) ? lanes[static_cast<size_t>(lane)] : kNoEvents;
}

// Whether an event of the lane with the id is not done yet. Ids may repeat, and then every event
// of the id holds back what waits for it; an id that names no event holds back nothing.
bool IsPending(const StageEventLane& lane, int32_t id)
{
    return std::any_of(lane.begin(), lane.end(),
                       [id](const StageEventPtr& event) { return event->id == id && !event->done; });
}

// On the enemy side, alive, and one the wave waits for.
bool IsCountedEnemy(const SEnemy& enemy)
{
    return enemy.hostile && enemy.GetBody() != nullptr && enemy.countsForWave;
}

}  // namespace

void StageEvent::Update(SWorld& world, int32_t lane)
{
    Step(world, lane);
    Advance(world, lane);
}

void StageEvent::Advance(SWorld& world, int32_t lane)
{
    if (triggered) {
        ++tickCount;
        if (tickCount >= delay) active = true;
        return;
    }
    const StageEventLane& events = LaneOf(world, lane);
    for (const int32_t prerequisite : prerequisites) {
        if (IsPending(events, prerequisite)) return;
    }
    triggered = true;
}

void StageEvent::Reset()
{
    active = false;
    triggered = false;
    done = false;
    tickCount = 0;
}

StageEventEnemy::StageEventEnemy() = default;
StageEventEnemy::~StageEventEnemy() = default;

void StageEventEnemy::Step(SWorld& world, int32_t)
{
    if (!IsActing()) return;
    if (nextSpawnTime < 0.0f) nextSpawnTime = static_cast<float>(tickCount);
    if (entrance < 0 || entrance >= static_cast<int32_t>(world.entranceOpen.size()) ||
        !world.entranceOpen[static_cast<size_t>(entrance)]) {
        done = true;
        return;
    }
    const Generator& generator = *world.GetGenerator();
    while (nextSpawnTime <= static_cast<float>(tickCount) && spawnedCount < count) {
        const StageRect area = world.GetEntrance(entrance);
        ReferencePtr<SEnemy> enemy = generator.serverEnemies.Create(enemyKind);
        if (!enemy) return;
        const float r1 = world.Random();
        const float r2 = world.Random();
        const float x = r1 * (area.width - 32.0f) + area.x + 16.0f;
        const float y = r2 * (area.height - 32.0f) + area.y + 16.0f;
        // A taken place is tried again on the next tick.
        if (!world.SpawnEnemyNear(enemy.get(), x, y, parameterIndex, kEnemySpawnRadius)) return;
        enemy->routeIndex = goal;
        if (enemy->isBoss) bossSpawned = true;
        spawnedEnemies.push_back(enemy);
        ++spawnedCount;
        nextSpawnTime += static_cast<float>(duration) / static_cast<float>(count);
    }
    if (static_cast<int32_t>(spawnedEnemies.size()) < count) return;
    for (const ReferencePtr<SEnemy>& enemy : spawnedEnemies) {
        if (enemy->GetBody() != nullptr) return;
    }
    done = true;
}

void StageEventEnemy::Reset()
{
    if (bossSpawned) return;
    spawnedEnemies.clear();
    spawnedCount = 0;
    StageEvent::Reset();
}

void StageEventEnemy::Skip(SWorld& world)
{
    if (ReferencePtr<SEnemy> probe = world.GetGenerator()->serverEnemies.Create(enemyKind)) {
        const int32_t unspawned = count - spawnedCount;
        for (int32_t i = 0; i < unspawned; ++i) world.AddPoints(probe->money, true);
    }
    done = true;
}

void StageEventWaveStart::Step(SWorld& world, int32_t)
{
    if (IsActing() && world.gameState == kStateWave) done = true;
}

void StageEventWaveEnd::Step(SWorld& world, int32_t)
{
    if (!IsActing() || world.gameState != kStateWave) return;
    ++world.waveIndex;
    world.SetState(kStateConversation);
    world.GetStage()->CloseWave(world, moneyBonus);
    // A rewound wave end pays nothing again.
    moneyBonus = 0;
}

void StageEventAddLevel::Step(SWorld& world, int32_t)
{
    // The counter rises once, and the event finishes so that what waits for it goes on.
    if (!IsActing() || once) return;
    once = true;
    ++world.stageLevel;
    done = true;
}

void StageEventAddLevel::Reset()
{
    once = false;
    StageEvent::Reset();
}

void StageEventLessThan::Step(SWorld& world, int32_t lane)
{
    if (!IsActing()) return;
    SWorld::Field* field = world.GetField(lane);
    if (field == nullptr) return;
    int32_t left = 0;
    for (const ReferencePtr<SObject>& object : field->Group(kObjectEnemy)) {
        if (object && IsCountedEnemy(static_cast<const SEnemy&>(*object))) ++left;
    }
    if (threshold >= left) {
        reached = true;
        done = true;
    }
}

void StageEventLessThan::Reset()
{
    reached = false;
    StageEvent::Reset();
}

void StageEventAlert::Step(SWorld& world, int32_t)
{
    if (!IsActing()) return;
    const StageRect area = world.GetEntrance(entrance);
    auto& alert = world.Queue<Command_S2C_Alert>();
    alert.x = area.x + area.width * 0.5f;
    alert.y = area.y + area.height * 0.5f;
    sent = true;
    done = true;
}

void StageEventAlert::Reset()
{
    sent = false;
    StageEvent::Reset();
}

void StageEventBossLoopEnd::Step(SWorld& world, int32_t)
{
    if (!IsActing()) return;
    SWorld::Field* field = world.GetField(0);
    if (field != nullptr) {
        for (const ReferencePtr<SObject>& object : field->Group(kObjectEnemy)) {
            if (!object) continue;
            const auto& enemy = static_cast<const SEnemy&>(*object);
            if (enemy.GetBody() != nullptr && enemy.isBoss) {
                world.GetStage()->RewindBossLoop();
                return;
            }
        }
    }
    done = true;
}

}  // namespace KwM::Game::Common

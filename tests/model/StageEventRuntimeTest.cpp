/*
 * Tests how stage events wait, act, finish and rewind at run time, and how a stage with circular
 * waits is refused at load. A test fills lane 0 of the first difficulty with Use, creates the
 * world with Build, then advances the events with Update or the whole world with the holder's
 * ticks. Results are read from the events' own flags, the commands queued by the world and the
 * number of enemies in the field. The stage and its events are shared between the fixture and the
 * world, so tearing the world down also changes the events a test still holds.
 */
#include <gtest/gtest.h>

#include "SWorldTickFixtures.h"
#include "base/BinaryWriter.h"
#include "model/stage/StageEventAddLevel.h"
#include "model/stage/StageEventAlert.h"
#include "model/stage/StageEventBossLoopEnd.h"
#include "model/stage/StageEventBossLoopStart.h"
#include "model/stage/StageEventEnemy.h"
#include "model/stage/StageEventLessThan.h"
#include "model/stage/StageEventWaveEnd.h"
#include "model/stage/StageEventWaveStart.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using Common::StageEvent;

// Makes an event ready to be put in a lane. The prerequisites are ids, not pointers, so an event
// can name one that is created later or does not exist.
template <class T>
ReferencePtr<T> Event(int32_t id, std::vector<int32_t> after = {}, int32_t delay = 0)
{
    auto event = MakeReference<T>();
    event->id = id;
    event->prerequisites = std::move(after);
    event->delay = delay;
    return event;
}

// The spawner sends count enemies spread over duration updates; a duration of 0 sends them
// together.
ReferencePtr<Common::StageEventEnemy> EventSpawner(int32_t id, int32_t count, int32_t duration,
                                                   std::vector<int32_t> after = {})
{
    auto event = Event<Common::StageEventEnemy>(id, std::move(after));
    event->count = count;
    event->duration = duration;
    return event;
}

// A drawn stage whose first difficulty runs the given events.
class StageEventRuntimeTest : public ::testing::Test {
protected:
    // Replaces the lanes of difficulty 0 with a single one, leaving the other difficulties as they
    // were. waveCount is derived from the wave-end events, so it cannot disagree with the lane.
    void Use(std::initializer_list<Common::StageEventPtr> events)
    {
        stage->currentDifficulty = 0;
        auto& difficulty = stage->difficulties[0];
        difficulty.lanes.assign(1, Common::StageEventLane(events));
        difficulty.waveCount = 0;
        for (const auto& event : events) difficulty.waveCount += event->GetKind() == StageEvent::kWaveEnd;
    }
    // Passes over the lane in order without ticking the world, so an event can already see what an
    // earlier one did in the same pass. Counts of updates in the tests are counts of these passes.
    void Update(int32_t times = 1)
    {
        for (int32_t i = 0; i < times; ++i) {
            for (const auto& event : stage->difficulties[0].lanes[0]) event->Update(world(), 0);
        }
    }
    // Valid only after Build, as the holder is null until then.
    SWorld& world() { return holder->world; }
    // On a second call the new world is constructed before the assignment destroys the old one.
    // Tests that loop therefore install a fresh stage first, so that the old world's teardown does
    // not reset the events of the new one.
    void Build()
    {
        holder = std::make_unique<TickWorld>(stage);
        holder->scene.Setups().setups[0].heroine = Common::kNoHeroineChosen;
    }
    // Updating the events does not empty the outgoing queue, so this is a running total since
    // Build.
    size_t Alerts() const
    {
        size_t count = 0;
        for (const auto& command : holder->world.GetOutgoingEvents()) count += command->GetId() == Command_S2C_Alert::kId;
        return count;
    }

    // Declared before the holder so that it is destroyed after it: the world is torn down while
    // the fixture still keeps the stage alive.
    ReferencePtr<Common::Stage> stage = MakeOpenStage();
    std::unique_ptr<TickWorld> holder;
};

TEST_F(StageEventRuntimeTest, EventActsTwoUpdatesAfterItsDelay)
{
    for (const int32_t delay : {0, 1, 5}) {
        stage = MakeOpenStage();
        Use({Event<Common::StageEventAlert>(1, {}, delay)});
        Build();
        // A delay of 0 acts at the same time as a delay of 1, on update 3, and a delay of 5 acts
        // on update 7. The checks on both sides of that update pin it exactly, and the three
        // updates after it show that the event does not act again.
        const int32_t actsAt = delay <= 1 ? 3 : delay + 2;
        Update(actsAt - 1);
        EXPECT_EQ(Alerts(), 0u) << "delay " << delay;
        Update();
        EXPECT_EQ(Alerts(), 1u) << "delay " << delay;
        Update(3);
        EXPECT_EQ(Alerts(), 1u) << "delay " << delay;
    }
}

TEST_F(StageEventRuntimeTest, TearDownPutsTheEventsBackToWaiting)
{
    auto alert = Event<Common::StageEventAlert>(1);
    Use({alert});
    Build();
    Update(3);
    ASSERT_TRUE(alert->done);
    // Destroying the holder tears down the world. The alert outlives it through the test's own
    // reference, so its cleared state can be read.
    holder.reset();
    EXPECT_FALSE(alert->done || alert->sent || alert->triggered || alert->active);
    EXPECT_EQ(alert->tickCount, 0);
}

TEST_F(StageEventRuntimeTest, SpawnsSpreadOverTheDuration)
{
    struct Case {
        int32_t duration;
        std::vector<size_t> countsAtUpdates;  // after updates 3, 32, 33, 63, 93
    };
    // Four enemies over 120 updates come 120 / 4 = 30 apart, on updates 3, 33, 63 and 93, so
    // update 32 still shows one. With a duration of 0 all four come on update 3.
    for (const Case& c : {Case{120, {1, 1, 2, 3, 4}}, Case{0, {4, 4, 4, 4, 4}}}) {
        stage = MakeOpenStage();
        Use({EventSpawner(1, 4, c.duration)});
        Build();
        std::vector<size_t> counts;
        int32_t done = 0;
        for (const int32_t at : {3, 32, 33, 63, 93}) {
            // The list holds absolute update numbers, so only the difference is run: 3, 29, 1, 30
            // and 30.
            Update(at - done);
            done = at;
            holder->field.FlushPending();
            counts.push_back(holder->Count(kObjectEnemy));
        }
        EXPECT_EQ(counts, c.countsAtUpdates) << "duration " << c.duration;
    }
}

TEST_F(StageEventRuntimeTest, SpawnerIsDoneWhenItsEnemiesHaveLeftOrItsEntranceIsClosed)
{
    auto spawner = EventSpawner(1, 2, 0);
    Use({spawner});
    Build();
    // With its entrance closed the spawner must finish without sending anything, or events waiting
    // on it would be held for good.
    world().entranceOpen[0] = false;
    Update(3);
    EXPECT_TRUE(spawner->done);
    EXPECT_EQ(holder->Count(kObjectEnemy), 0u);

    // Reset takes the spawner back to waiting, so it needs three updates again before it spawns.
    spawner->Reset();
    world().entranceOpen[0] = true;
    Update(3);
    ASSERT_EQ(holder->Count(kObjectEnemy), 2u);
    EXPECT_FALSE(spawner->done);
    for (const auto& enemy : spawner->spawnedEnemies) world().RemoveObject(enemy.get(), 0);
    Update();
    EXPECT_TRUE(spawner->done);
}

TEST_F(StageEventRuntimeTest, WaveEndWaitsForTheWaveThenPaysOnce)
{
    auto end = Event<Common::StageEventWaveEnd>(1);
    end->moneyBonus = 70;
    // The second wave end makes waveCount 2, so the first one does not close the last wave. It
    // waits on id 1 and so cannot finish ahead of it.
    Use({Event<Common::StageEventWaveStart>(0), end, Event<Common::StageEventWaveEnd>(2, {1})});
    Build();
    holder->Tick();
    ASSERT_EQ(world().gameState, kStatePreparation);
    // The first wave end has no prerequisites, yet ten ticks of preparation must not finish it:
    // the wave has to be started first.
    holder->Ticks(10);
    EXPECT_EQ(world().waveIndex, 0);
    holder->StartWave();
    holder->Ticks(3);
    EXPECT_EQ(world().waveIndex, 1);
    EXPECT_EQ(world().gameState, kStateConversation);
    // The field held 300 and gets the bonus of 70. The bonus is then set to 0, which keeps it from
    // being paid twice.
    EXPECT_EQ(holder->field.money, 370);
    EXPECT_EQ(end->moneyBonus, 0);
}

TEST_F(StageEventRuntimeTest, AddLevelFinishesAndReleasesWhatWaitsOnIt)
{
    auto level = Event<Common::StageEventAddLevel>(1);
    auto alert = Event<Common::StageEventAlert>(2, {1});
    Use({level, alert});
    Build();
    Update(8);
    EXPECT_TRUE(level->done);
    EXPECT_EQ(world().stageLevel, 1);
    EXPECT_TRUE(alert->done);
}

// Two events share id 1: what names 1 waits until both are done, not only the first.
TEST_F(StageEventRuntimeTest, RepeatedIdHoldsBackUntilEveryEventOfItIsDone)
{
    auto later = Event<Common::StageEventAlert>(1, {}, 10);
    auto waiting = Event<Common::StageEventAlert>(2, {1});
    Use({Event<Common::StageEventAlert>(1), later, waiting});
    Build();
    // With a delay of 10 the later event acts on update 12. After 11 updates the other event of id
    // 1 has sent its alert, and the waiting one must still not be triggered.
    Update(11);
    EXPECT_EQ(Alerts(), 1u);
    EXPECT_FALSE(waiting->triggered);
    Update();
    ASSERT_TRUE(later->done);
    // The waiting event stands behind the later one in the lane, so it is already triggered in
    // pass 12 and sends the third alert in pass 14.
    Update(2);
    EXPECT_EQ(Alerts(), 3u);
}

TEST_F(StageEventRuntimeTest, LessThanWaitsUntilNoCountedEnemyIsLeft)
{
    auto less = Event<Common::StageEventLessThan>(1);
    Use({less});
    Build();
    const auto enemy = holder->AddEnemy(200.0f, 100.0f);
    const auto turned = holder->AddEnemy(250.0f, 100.0f);
    // An enemy that is no longer hostile is not counted, so the event finishes below although this
    // one is still in the field.
    turned->hostile = false;
    Update(5);
    EXPECT_FALSE(less->done);
    world().RemoveObject(enemy.get(), 0);
    Update();
    EXPECT_TRUE(less->reached);
    EXPECT_TRUE(less->done);
}

TEST_F(StageEventRuntimeTest, BossLoopRewindsWhileTheBossLivesButNeverRespawnsIt)
{
    // The lookup answers 1 for the key built from the name and "_IsBoss", and the fallback for any
    // other, so this parameter differs from the defaults in that flag alone.
    stage->AddEnemyParameter(u"Boss", [](const std::u16string& key, float fallback) {
        return key == u"Boss_IsBoss" ? 1.0f : fallback;
    });
    ASSERT_TRUE(stage->enemyParameters[0].isBoss);
    auto boss = EventSpawner(2, 1, 0, {1});
    boss->parameterIndex = 0;
    auto minions = EventSpawner(3, 1, 0, {1});
    auto loopEnd = Event<Common::StageEventBossLoopEnd>(4, {3});
    Use({Event<Common::StageEventBossLoopStart>(1), boss, minions, loopEnd});
    Build();
    Update(4);
    ASSERT_TRUE(boss->bossSpawned);
    ASSERT_EQ(holder->Count(kObjectEnemy), 2u);
    // Only the minion leaves. Its spawner can then finish and release the loop end, while the
    // living boss keeps the loop going.
    world().RemoveObject(minions->spawnedEnemies[0].get(), 0);
    // The minions' event finishes, the loop end acts three updates later and rewinds; the minions
    // trigger, become active and spawn again in the three after.
    Update(7);
    EXPECT_FALSE(loopEnd->done);
    EXPECT_EQ(boss->spawnedCount, 1);
    EXPECT_EQ(minions->spawnedCount, 1);  // spawned again after the rewind
    EXPECT_EQ(holder->Count(kObjectEnemy), 2u);

    // With the boss gone the loop end has no reason to rewind, so once the minions have left as
    // well it finishes.
    world().RemoveObject(boss->spawnedEnemies[0].get(), 0);
    for (const auto& enemy : minions->spawnedEnemies) world().RemoveObject(enemy.get(), 0);
    Update(10);
    EXPECT_TRUE(loopEnd->done);
}

TEST_F(StageEventRuntimeTest, SnapshotWaveMarksEventsThroughThatWaveEnd)
{
    auto first = Event<Common::StageEventWaveEnd>(2);
    auto second = Event<Common::StageEventWaveEnd>(4);
    auto third = EventSpawner(5, 1, 0);
    Use({EventSpawner(1, 1, 0), first, EventSpawner(3, 1, 0), second, third});
    // The lane holds three waves, split by the ends at indexes 1 and 3. Marking two waves covers
    // indexes 0 to 3 and leaves the last spawner to run, whose entrance is what GetWaveEntrances
    // reports for wave 2, counted from 0.
    stage->MarkWavesDone(2);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(stage->difficulties[0].lanes[0][i]->done) << i;
    EXPECT_FALSE(third->done);
    std::vector<int32_t> entrances;
    stage->GetWaveEntrances(entrances, 2);
    EXPECT_EQ(entrances, std::vector<int32_t>{0});
}

// A ring of waits would hold its events for ever. The spawner (id 1) waits for id 3; an event
// waits on every event of an id it names, so a ring through the second event of an id is one too.
TEST(StageEventLoadTest, RingOfPrerequisitesIsRejectedAtLoad)
{
    struct Waiter {
        int32_t id;
        std::vector<int32_t> waitsFor;
    };
    // The spawner waits on id 3 in each case. In "chain" the wave end waits on id 9, which no
    // event has, and that alone does not reject the stage. In "ring" 1 waits on 3, 3 on 2 and 2 on
    // 1. In the last case the alert of id 3 is free, but the wave end of the same id waits on 1
    // and closes the ring.
    const struct {
        const char* name;
        Waiter alert, waveEnd;
        bool loads;
    } cases[] = {
        {"chain", {2, {1}}, {3, {9}}, true},
        {"ring", {2, {1}}, {3, {2}}, false},
        {"repeatedIdWithoutRing", {3, {}}, {3, {}}, true},
        {"ringThroughSecondOfId", {3, {}}, {3, {1}}, false},
    };
    for (const auto& c : cases) {
        auto stage = MakeOpenStage();
        stage->storyHeroine = Common::Stage::kDefaultStoryHeroine;
        stage->AddEnemyParameter(u"Fairy", [](const std::u16string&, float fallback) { return fallback; });
        auto spawner = EventSpawner(1, 1, 0, {3});
        spawner->parameterIndex = 0;
        for (auto& difficulty : stage->difficulties) {
            difficulty.lanes.assign(
                1, Common::StageEventLane{spawner, Event<Common::StageEventAlert>(c.alert.id, c.alert.waitsFor),
                                          Event<Common::StageEventWaveEnd>(c.waveEnd.id, c.waveEnd.waitsFor)});
        }
        // The stage goes through its saved form because the rings are looked for in Load. The
        // lookup returns the fallback for each key, so the result does not depend on the shared
        // parameter table.
        RTS::BinaryWriter out;
        stage->Save(out, Common::Stage::kNewestVersion);
        auto loaded = MakeReference<Common::Stage>();
        EXPECT_EQ(loaded->Load(out.Data(), [](const std::u16string&, float fallback) { return fallback; }), c.loads)
            << c.name << ": " << loaded->GetLoadError();
    }
}

}  // namespace
}  // namespace KwM::Game

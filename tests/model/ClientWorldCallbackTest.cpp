/*
 * Checks when and in which order the client world tells the presentation about its objects, and
 * what its step counters do. A recorder turns the callbacks into text lines; the tests change or
 * step the world and compare the lines. Changes requested while the world updates its objects are
 * applied after that pass, and a removed object has already lost its index when its removal is
 * reported, which is why removals read like "enemy-1".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientWorldFixtures.h"
#include "data/SaveData.h"
#include "model/common/Listening.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// Records every callback of the presentation as one line.
struct Recorder {
    std::vector<std::string> lines;
    // Declared after the lines, so it is destroyed before them; the lambdas it registers write
    // into them.
    Listening listening;

    void Attach(World& world)
    {
        listening = Listening([this, &world](Listening::Ears& ears) {
            ears.Listen(world.callbacks.phaseChanged, [this](World&) { lines.push_back("phase"); });
            ears.Listen(world.callbacks.objectAdded, [this](Object& o) { lines.push_back("added " + Name(o)); });
            ears.Listen(world.callbacks.objectRemoved, [this](Object& o) { lines.push_back("removed " + Name(o)); });
        });
    }
    static std::string Name(const Object& object)
    {
        // Indexed by the object type, so the order must match the ObjectType enumeration.
        static const char* const kTypes[] = {"heroine", "enemy", "trap", "bullet", "item"};
        return std::string(kTypes[object.GetObjectType()]) + std::to_string(object.GetIndex());
    }
};

// An object that adds another object, or removes one, while the world updates it.
class Spawner : public ClientTestBullet {
public:
    // Requests its changes in the middle of a pass. The spawned object loses this reference at
    // once, so the world must hold the object until it is added. The removal is asked for twice on
    // purpose: it may be reported just once. Both members are cleared so that later steps do not
    // repeat the requests.
    void Update() override
    {
        ClientBaseBullet::Update();
        if (spawn) {
            GetWorld()->AddObject(spawn.get(), 0);
            spawn = nullptr;
        }
        if (victim != nullptr) {
            GetWorld()->RemoveObject(victim, 0);
            GetWorld()->RemoveObject(victim, 0);
            victim = nullptr;
        }
    }

    ReferencePtr<Object> spawn;
    Object* victim = nullptr;
};

struct ClientWorldCallbackTest : ClientWorldTest {
    ClientWorldCallbackTest() { recorder.Attach(world); }

    // It goes before the world is shut down, as a battle scene goes before its session.
    Recorder recorder;
};

// The new enemy becomes enemy1 because the old one still occupies index 0 when the addition is
// applied. The removal follows and reports index -1.
TEST_F(ClientWorldCallbackTest, AdditionsAndRemovalsDuringAPassAreReportedAfterItInRequestOrder)
{
    auto* spawner = AddTo<Spawner>(world, 16.0f, 16.0f);
    auto* enemy = AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 7);
    // Keeps the enemy alive after its removal for the last check.
    const auto held = ReferencePtr<Object>::Share(enemy);
    spawner->spawn = MakeReference<ClientTestEnemy>();
    // A character needs a server id before it is added, otherwise the world stops at an assertion.
    static_cast<ClientTestEnemy&>(*spawner->spawn).objectId = 8;
    spawner->victim = enemy;
    recorder.lines.clear();
    world.Step();
    // The enemy updates in the same pass (enemies come before bullets), then both changes apply.
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"added enemy1", "removed enemy-1"}));
    EXPECT_EQ(enemy->GetWorld(), nullptr);
}

TEST_F(ClientWorldCallbackTest, FreedIndicesAreReusedFirstFreedFirst)
{
    Object* enemies[3];
    for (int32_t i = 0; i < 3; ++i) enemies[i] = AddTo<ClientTestEnemy>(world, 16.0f + 32.0f * i, 16.0f, i + 1);
    // Indices 2 and then 0 become free, so the next two enemies get 2 and 0 in that order; with
    // none left to reuse, the third gets the new index 3.
    world.RemoveObject(enemies[2], 0);
    world.RemoveObject(enemies[0], 0);
    EXPECT_EQ(AddTo<ClientTestEnemy>(world, 16.0f, 48.0f, 10)->GetIndex(), 2);
    EXPECT_EQ(AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 11)->GetIndex(), 0);
    EXPECT_EQ(AddTo<ClientTestEnemy>(world, 80.0f, 48.0f, 12)->GetIndex(), 3);
}

// The objects are added in a mixed order, so the expected lines show the order of the replay by
// type and not the order of addition.
TEST_F(ClientWorldCallbackTest, ReplayReportsPhaseThenEnemiesHeroinesAndTrapsButNoBulletsOrItems)
{
    AddTo<ClientTestTrap>(world, 80.0f, 80.0f);
    AddTo<ClientTestBullet>(world, 16.0f, 16.0f);
    AddTo<ClientTestHeroine>(world, 48.0f, 16.0f, 1);
    AddTo<ItemPowerUp>(world, 16.0f, 48.0f);
    AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 2);
    AddTo<ClientTestEnemy>(world, 80.0f, 48.0f, 3);
    recorder.lines.clear();
    world.ReplayObjectsToListeners();
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"phase", "added enemy0", "added enemy1", "added heroine0",
                                                        "added trap0"}));
}

// The fixture's holder calls Shutdown once more when the test ends, so a second call must do no
// harm.
TEST_F(ClientWorldCallbackTest, ShutdownReportsEveryObjectLeavingAndThenRefusesObjects)
{
    AddTo<ClientTestHeroine>(world, 48.0f, 16.0f, 1);
    AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 2);
    recorder.lines.clear();
    world.Shutdown();
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"removed heroine-1", "removed enemy-1"}));
    EXPECT_EQ(world.GetField(0), nullptr);
    auto late = MakeReference<ClientTestEnemy>();
    late->objectId = 3;
    EXPECT_FALSE(world.AddObject(late.get(), 0));
    world.Step();  // a step after the tear-down touches nothing
}

TEST_F(ClientWorldCallbackTest, ClosedListeningsAreNotCalledWhenTheWorldGoesAfterItsScene)
{
    AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 2);
    bool called = false;
    Listening damage([&](Listening::Ears& ears) {
        ears.Listen(world.callbacks.damage, [&](Charactor&, int32_t) { called = true; });
    });
    // Both listenings are closed while the world still exists; the shutdown then removes the enemy
    // without calling either of them.
    damage.Close();
    recorder.listening.Close();
    recorder.lines.clear();
    world.Shutdown();
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_FALSE(called);
}

// EXPECT_DEATH runs the statement in a child process, so the world of this process stays as it
// was. The text is matched against what the child prints on stderr.
TEST_F(ClientWorldCallbackTest, CharacterWithoutServerIdIsABrokenInvariant)
{
    auto enemy = MakeReference<ClientTestEnemy>();
    EXPECT_DEATH(world.AddObject(enemy.get(), 0), "objectId != -1");
}

TEST_F(ClientWorldCallbackTest, ResultCountdownRunsInTheEndPhasesAndOnlineEventCountsOnce)
{
    SaveData& save = SaveData::Instance();
    // The save data is a singleton that other tests also change, so the test compares with the
    // value found here. The minimum covers a counter that already stands at its limit.
    const int32_t before = save.eventCounters[World::kOnlinePlayEvent];
    world.online = true;
    world.resultCountdown = 300;
    world.phase = kStateWave;
    for (int32_t i = 0; i < 700; ++i) world.Step();
    EXPECT_EQ(save.eventCounters[World::kOnlinePlayEvent], std::min(before + 1, save.eventLimits[World::kOnlinePlayEvent]));
    // 700 steps in the wave phase leave the countdown alone; the two steps after the phase becomes
    // cleared take it from 300 to 298.
    EXPECT_EQ(world.resultCountdown, 300);
    world.phase = kStateCleared;
    world.Step();
    world.Step();
    EXPECT_EQ(world.resultCountdown, 298);
    EXPECT_EQ(world.stepCount, 702);
}

TEST_F(ClientWorldCallbackTest, OfflineWorldNeverCountsTheOnlineEvent)
{
    SaveData& save = SaveData::Instance();
    const int32_t before = save.eventCounters[World::kOnlinePlayEvent];
    for (int32_t i = 0; i < 700; ++i) world.Step();
    EXPECT_EQ(save.eventCounters[World::kOnlinePlayEvent], before);
}

}  // namespace
}  // namespace KwM::Game

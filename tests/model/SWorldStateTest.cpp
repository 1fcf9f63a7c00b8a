/*
 * Checks the two forms in which the world's state leaves it: the command batches for the players
 * and the snapshot of wave, money, counters and traps. The batch tests tick a world, collect its
 * commands and pick out one kind with All, some of them after a trip through the encoder and back.
 * The snapshot tests share a fixture with three traps on a one-wave stage and load either a saved
 * file or bytes built by hand. After a successful load they tick once before they count the traps.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "SWorldTickFixtures.h"
#include "StderrCapture.h"
#include "base/BinaryWriter.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// Picks the commands of one type in batch order. The pointers refer to commands that the batch
// owns, so they must not be used after the batch is cleared.
template <class T>
std::vector<const T*> All(const CommandList& batch)
{
    std::vector<const T*> found;
    for (const auto& command : batch) {
        if (const T* typed = CommandCast<T>(command.get())) found.push_back(typed);
    }
    return found;
}

// Every batch of the first thirty seconds of a demo stage, encoded, with the players starting each
// wave at once.
std::vector<std::vector<uint8_t>> PlayDemoBatches(uint32_t seed)
{
    auto stage = LoadDemoStage(StageId(u'F', 6));
    Demo::SceneSetup setup;
    setup.players = 2;
    setup.seed = seed;
    Demo::StageScene scene(*stage, setup);
    std::vector<std::vector<uint8_t>> batches;
    for (int32_t tick = 0; tick < 1800; ++tick) {
        CommandList commands;
        if (scene.World().gameState == kStateConversation) commands.emplace_back(Demo::MakeCommand<Command_C2S_EndConversation>());
        if (scene.World().gameState == kStatePreparation) {
            // The wave waits for both players, so a press is sent for each of them.
            for (int32_t player = 0; player < 2; ++player) {
                auto starting = Demo::MakeCommand<Command_C2S_Starting>();
                starting->playerNumber = player;
                commands.emplace_back(std::move(starting));
            }
        }
        scene.Tick(commands);
        // Keeps the batch of every sixth tick, ten for each second. The new empty entry is the
        // buffer that the encoder fills.
        if (scene.Ticks() % 6 == 0) Command::WriteCommands(scene.LastBatch(), batches.emplace_back());
    }
    return batches;
}

TEST(SWorldStateTest, BatchesDecodeAndRepeatForAFixedSeed)
{
    // The stage's enemies read their values from the demo data.
    ASSERT_TRUE(Demo::LoadDemoParameters(KW_DEMO_DATA_DIR));
    ASSERT_TRUE(LoadDemoStage(StageId(u'F', 6)));
    const auto first = PlayDemoBatches(7);
    // The second run builds its own stage and scene from the same seed, so equal bytes also show
    // that nothing carries over from the first run.
    EXPECT_EQ(first, PlayDemoBatches(7));
    size_t creations = 0;
    for (const auto& bytes : first) {
        CommandList decoded;
        std::string error;
        ASSERT_TRUE(Command::ReadCommands(bytes, decoded, &error)) << error;
        ASSERT_FALSE(decoded.empty());
        // The general state has to lead every batch.
        EXPECT_EQ(decoded[0]->GetId(), Command_S2C_State::kId);
        creations += All<Command_S2C_CharactorStateCreated>(decoded).size();
    }
    // Makes sure the waves really sent enemies; equal but nearly empty batches would prove little.
    EXPECT_GT(creations, 10u);
}

TEST(SWorldStateTest, ObjectsAreAnnouncedOnceWhileAliveAndEventsComeLast)
{
    TickWorld w(MakeOpenStage());
    w.Tick();
    CommandList batch;
    // This first collection announces the heroine, so the second one below may carry only its
    // state.
    w.world.CollectStateCommands(batch);
    ASSERT_EQ(All<Command_S2C_CharactorStateCreated>(batch).size(), 1u);  // the heroine
    EXPECT_EQ(All<Command_S2C_CharactorState>(batch).size(), 1u);

    // Added and dead between two collections, so no batch may ever announce it.
    const auto dead = w.AddEnemy(200.0f, 100.0f);
    dead->hp = 0.0f;
    const auto trap = Demo::MakeCommand<Command_C2S_Pause>();  // an event queued by the tick
    auto shortLived = MakeReference<Demo::DemoTrap>();
    Placing::At(*shortLived, 176.0f, 0.0f, 16.0f);
    // Joins and leaves before the next collection, and must stay unannounced too.
    w.world.AddObject(shortLived.get(), 0);
    w.world.RemoveObject(shortLived.get(), 0);
    w.Tick(TickWorld::One(trap));
    batch.clear();
    w.world.CollectStateCommands(batch);
    EXPECT_TRUE(All<Command_S2C_CharactorStateCreated>(batch).empty());
    EXPECT_EQ(All<Command_S2C_CharactorState>(batch).size(), 1u);
    EXPECT_EQ(batch.back()->GetId(), Command_S2C_Pause::kId);
    // Collecting also empties the event queue, so that no event is sent twice.
    EXPECT_TRUE(w.world.GetOutgoingEvents().empty());
}

TEST(SWorldStateTest, ValuesBeyondTheirFieldsTravelSaturated)
{
    // The first value that does not fit is reported once in the process, by whichever test sends
    // one first: kept out of the run's output, not checked here.
    StderrCapture warnings;
    TickWorld w(MakeOpenStage());
    w.Tick();
    // Each value here is above what its field can carry, and the ceilings differ: money stops at
    // 65534, life at 254 and shield at 255.
    w.field.money = 100000;
    w.field.life = 300;
    w.world.shield = 256;
    SPlayer* heroine = w.world.FindObjectByOwner(0, 0);
    heroine->hp = 70000.5f;
    const auto enemy = w.AddEnemy(200.0f, 100.0f);
    // Rounding down would send 0 for an enemy that is still alive.
    enemy->hp = 0.25f;
    // A position this far out must not stop the batch from being written and read back below.
    Placing::At(*enemy, 1e9f, enemy->y, enemy->z);
    CommandList batch;
    w.world.CollectStateCommands(batch);

    const auto* state = All<Command_S2C_State>(batch).at(0);
    EXPECT_EQ(state->money, 65534);
    EXPECT_EQ(state->life, 254);
    EXPECT_EQ(state->shield, 255);
    const auto created = All<Command_S2C_CharactorStateCreated>(batch);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0]->hpOrSize, 65534);
    EXPECT_EQ(created[1]->hpOrSize, 1);  // rounded up
    std::vector<uint8_t> bytes;
    Command::WriteCommands(batch, bytes);
    CommandList decoded;
    ASSERT_TRUE(Command::ReadCommands(bytes, decoded));
    // The world allows debts, but the players are sent 0.
    w.field.money = -5;
    batch.clear();
    w.world.CollectStateCommands(batch);
    EXPECT_EQ(All<Command_S2C_State>(batch).at(0)->money, 0);
}

class SWorldSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.Tick();
        for (const float x : {112.0f, 176.0f, 240.0f}) {
            auto trap = MakeReference<Demo::DemoTrap>();
            Placing::At(*trap, x, 0.0f, 16.0f);
            trap->facingZ = 1.0f;
            w.world.AddObject(trap.get(), 0);
        }
        // The money and counter values are ones a fresh world does not have by chance, so a load
        // that restores them can be told from one that does nothing.
        w.world.waveIndex = 0;
        w.field.money = 1234;
        w.field.powerUpCounters[2] = 3;
    }
    // Removing a file that does not exist is no error, so tests that never save need no special
    // care.
    void TearDown() override { std::filesystem::remove(path); }

    ReferencePtr<Common::Stage> stage = [] {
        auto drawn = MakeOpenStage();
        drawn->currentDifficulty = 0;
        // With a single wave, the indexes 0 and 1 load and 2 is refused.
        drawn->difficulties[0].waveCount = 1;
        return drawn;
    }();
    TickWorld w{stage};
    // The process id keeps test processes that run side by side from sharing one file.
    std::string path = (std::filesystem::temp_directory_path() / ("snapshot_" + std::to_string(::getpid()))).string();
};

TEST_F(SWorldSnapshotTest, SnapshotOfThreeTrapsRoundTrips)
{
    ASSERT_TRUE(w.world.SaveState(path));
    // Seven words of 4 bytes make 28, and three traps of five words each add 60, which gives 88.
    EXPECT_EQ(std::filesystem::file_size(path), 88u);
    w.field.money = 0;
    w.field.powerUpCounters[2] = 0;
    ASSERT_TRUE(w.world.LoadState(path));
    EXPECT_EQ(w.field.money, 1234);
    EXPECT_EQ(w.field.powerUpCounters[2], 3);
    w.Tick();
    ASSERT_EQ(w.Count(kObjectTrap), 3u);  // the old three went, the loaded three came
    for (const auto& object : w.field.Group(kObjectTrap)) {
        if (!object) continue;
        EXPECT_EQ(static_cast<const STrap&>(*object).facingZ, 1.0f);
        EXPECT_EQ(static_cast<const STrap&>(*object).trapSlot, 0);
    }
}

TEST_F(SWorldSnapshotTest, BadSnapshotsChangeNothing)
{
    // Lays out a snapshot by hand: the wave comes first and the trap count last of seven words,
    // followed by five words per trap. The count and the number of records are separate so that
    // they can disagree.
    const auto snapshot = [](int32_t wave, int32_t count, size_t trapRecords) {
        RTS::BinaryWriter out;
        for (const int32_t value : {wave, 99, 0, 0, 0, 0, count}) out.WriteInt32(value);
        for (size_t i = 0; i < trapRecords * 5; ++i) out.WriteInt32(0);
        return out.Data();
    };
    // In turn: a wave past the end, a negative wave, three traps announced but one present, a
    // negative count, a count whose byte size overflows 32 bits, and 10 bytes where the header
    // alone needs 28.
    for (const auto& bytes : {snapshot(2, 0, 0), snapshot(-1, 0, 0), snapshot(0, 3, 1), snapshot(0, -1, 0),
                              snapshot(0, 0x7fffffff, 0), std::vector<uint8_t>(10, 0)}) {
        EXPECT_FALSE(w.world.LoadStateBytes(bytes));
        // The bytes hold 99, so 1234 shows that a snapshot is checked before anything is taken
        // from it.
        EXPECT_EQ(w.field.money, 1234);
        EXPECT_EQ(w.Count(kObjectTrap), 3u);
    }
    // A trap off the field or of a kind without a class is left out; the rest loads.
    RTS::BinaryWriter out;
    for (const int32_t value : {1, 10, 0, 0, 0, 0, 2}) out.WriteInt32(value);
    out.WriteInt32(1);
    for (const float value : {-500.0f, 16.0f, 1.0f, 0.0f}) out.WriteFloat(value);
    out.WriteInt32(300);
    for (const float value : {176.0f, 16.0f, 1.0f, 0.0f}) out.WriteFloat(value);
    EXPECT_TRUE(w.world.LoadStateBytes(out.Data()));
    w.Tick();
    // Both records were dropped, and the three traps from before the load are gone as well.
    EXPECT_EQ(w.Count(kObjectTrap), 0u);
    EXPECT_EQ(w.world.waveIndex, 1);
}

TEST_F(SWorldSnapshotTest, RemotePeersCannotWriteTheSnapshot)
{
    w.world.offline = false;
    // The state file has a relative name, so the test moves to the temporary directory to look for
    // it there.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    // A file left by an earlier run would make the check fail for the wrong reason.
    std::filesystem::remove(SWorld::kStateFileName);
    w.Tick(TickWorld::One(Demo::MakeCommand<Command_C2S_Cheat_SaveState>()));
    EXPECT_FALSE(std::filesystem::exists(SWorld::kStateFileName));
    // The working directory belongs to the whole process, so later tests would otherwise run in
    // the wrong place.
    std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace KwM::Game

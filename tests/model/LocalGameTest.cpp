#include <gtest/gtest.h>

#include <optional>

#include "ServerWorldFixtures.h"
#include "TutorialFixtures.h"
#include "data/StageResult.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "model/demo/DemoKinds.h"
#include "model/factory/Generator.h"
#include "model/testing/LocalGame.h"
#include "model/testing/NoticeKit.h"

namespace KwM::Game {
namespace {

using namespace Testing;

constexpr uint8_t kRecordedTrapKind = 1;
constexpr Common::TrapLevels kSlotLevels{3, 1, 4};

// Trap classes of both sides that keep the level record they were reinforced with.
class RecordingTrap : public Trap {
public:
    uint8_t GetTrapKind() const override { return kRecordedTrapKind; }
    void ApplyReinforcement(const Common::CommonUpgrades&, const Common::TrapLevels& record) override { levels = record; }
    std::optional<Common::TrapLevels> levels;
};

// A floor trap, so that both sides test the place alike.
class RecordingServerTrap : public Demo::DemoTrap {
public:
    RecordingServerTrap() { tower = false; }
    void ApplyReinforcement(const Common::CommonUpgrades&, const Common::TrapLevels& record) override { levels = record; }
    std::optional<Common::TrapLevels> levels;
};

// Generated stage F02 played by player 0, whose slot 1 holds the recording trap kind at kSlotLevels,
// without the chapter's lessons (they would hold the waves back).
struct LocalGameTest : ::testing::Test {
    // The process's text tables are built once, at the first lookup: the texts go in first.
    bool textsLoaded = (LoadTutorialTexts(), true);
    LocalGame game{KW_DEMO_DATA_DIR, StageId(u'F', 2), PlayerSlots()};
    World& client = game.Client();

    static Demo::SceneSetup PlayerSlots()
    {
        Demo::SceneSetup setup;
        setup.trapSlots = {{2, kRecordedTrapKind, 7, 8}};
        return setup;
    }

    void SetUp() override
    {
        ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
        client.tutorial = nullptr;
        for (auto& setup : game.Scene().Setups().setups) setup.trapLevels[1] = kSlotLevels;
        for (auto& setup : client.GetStageUserParameter()->setups) setup.trapLevels[1] = kSlotLevels;
        client.GetGenerator()->clientTraps.SetCreator(kRecordedTrapKind, &Construct<RecordingTrap, Trap>);
        game.Server().GetGenerator()->serverTraps.SetCreator(kRecordedTrapKind, &Construct<RecordingServerTrap, STrap>);
        ASSERT_TRUE(game.StepUntil([&] { return client.FindPlayer(0) != nullptr; }, 60));
    }

    // Input of a player who skips conversations and starts each wave.
    void Play(int32_t step)
    {
        if (client.phase == kStateConversation && step % 10 == 0) client.SendEndConversation();
        if (client.phase == kStatePreparation && step % 10 == 0) client.SendStarting();
        game.Step();
    }

    // Places slot 1 at the first free point on a ring round the heroine; whether the client sent it.
    bool PlaceTrapNearHeroine()
    {
        const Player& heroine = *client.FindPlayer(0);
        for (float distance : {64.0f, 96.0f, 128.0f}) {
            for (const auto& [dx, dz] : {std::pair{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}}) {
                if (client.AddTrap(0, 1, heroine.x + dx * distance, heroine.z + dz * distance, 1.0f, 0.0f)) return true;
            }
        }
        return false;
    }

    const std::vector<ReferencePtr<Object>>& ClientTraps() const { return client.GetField(0)->Group(kObjectTrap); }
};

TEST_F(LocalGameTest, PlacedTrapHasAServerTrapAndAMirrorWithTheSlotsReinforcement)
{
    ASSERT_TRUE(PlaceTrapNearHeroine());
    ASSERT_TRUE(game.StepUntil([&] { return !ClientTraps().empty(); }, 30));
    const auto* mirror = dynamic_cast<const RecordingTrap*>(ClientTraps().front().get());
    ASSERT_NE(mirror, nullptr);
    const auto* placed = dynamic_cast<const RecordingServerTrap*>(game.Server().FindTrapById(mirror->objectId));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->trapSlot, 1);
    EXPECT_EQ(placed->ownerPlayerNumber, 0);
    EXPECT_EQ(mirror->ownerPlayerNumber, 0);
    EXPECT_EQ(placed->levels, kSlotLevels);
    EXPECT_EQ(mirror->levels, kSlotLevels);
}

TEST_F(LocalGameTest, StageIsPlayedToItsResultWithThePlacedTrap)
{
    std::optional<Common::StageResult> result;
    Testing::Fill(client.callbacks.stageResult, [&](Common::StageResult reached) { result = reached; });
    ASSERT_TRUE(PlaceTrapNearHeroine());
    for (int32_t step = 0; step < 60 * 150 && !result; ++step) Play(step);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(game.Server().gameState, kStateCleared);
    EXPECT_FALSE(ClientTraps().empty());
    EXPECT_GT(game.Delivered(), 0);
    EXPECT_EQ(result->rank, game.Server().rank);
}

TEST_F(LocalGameTest, ObjectTheServerRemovedLeavesTheClient)
{
    int32_t enemyId = -1;
    for (int32_t step = 0; step < 60 * 60 && enemyId < 0; ++step) {
        Play(step);
        for (const auto& object : client.GetField(0)->Group(kObjectEnemy)) {
            if (object) enemyId = static_cast<const Charactor&>(*object).objectId;
        }
    }
    ASSERT_GE(enemyId, 0);
    for (int32_t step = 0; step < 60 * 120 && game.Server().FindCharacterById(enemyId) != nullptr; ++step) Play(step);
    ASSERT_EQ(game.Server().FindCharacterById(enemyId), nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return client.FindCharactorById(enemyId) == nullptr; }, 2 * Demo::StageScene::kStateInterval + 1));
}

}  // namespace
}  // namespace KwM::Game

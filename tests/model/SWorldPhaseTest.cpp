/*
 * Checks the rules for life, shield, money, rank and defeat counts, and how they act in the phases
 * from conversation to wave to result. All tests but the first build a TickWorld on an open stage,
 * bring it to a phase with ticks, commands or SetState, and then mostly call the world directly.
 * Results show in its fields and in the queue of outgoing events, which some tests empty first so
 * that only later events count.
 */
#include <gtest/gtest.h>

#include <limits>

#include "SWorldTickFixtures.h"

namespace KwM::Game {
namespace {

using namespace Testing;

TEST(SWorldPhaseTest, RankFollowsTheShareOfLifeLeft)
{
    struct Case {
        int32_t life;
        int32_t maxLife;
        int32_t rank;
    };
    // The cases sit close to each step: 22 of 25 (0.88) rates 3 but 17 of 20 (0.85) only 2, and 15
    // of 25 (0.60) rates 2 but 14 of 25 (0.56) only 1. A maximum of zero must not lead to a
    // division and rates 3.
    for (const Case& c : {Case{18, 20, 3}, Case{17, 20, 2}, Case{22, 25, 3}, Case{21, 25, 2}, Case{15, 25, 2},
                          Case{14, 25, 1}, Case{30, 20, 3}, Case{0, 0, 3}, Case{0, 20, 1}}) {
        EXPECT_EQ(SWorld::RateStage(c.life, c.maxLife), c.rank) << c.life << " of " << c.maxLife;
    }
}

TEST(SWorldPhaseTest, LastConversationClearsTheStageWithAchievementBeforeTheResult)
{
    auto stage = MakeOpenStage(20);
    stage->conversations[0] = u"Opening";
    TickWorld w(stage);
    w.Tick();
    ASSERT_EQ(w.world.gameState, kStateConversation);
    // 17 of 20 is 0.85, just too little for rank 3.
    w.field.life = 17;
    w.world.TakeOutgoingEvents();
    w.Tick(TickWorld::One(Demo::MakeCommand<Command_C2S_EndConversation>()));

    EXPECT_EQ(w.world.gameState, kStateCleared);
    EXPECT_EQ(w.world.rank, 2);
    const auto ids = w.EventIds();
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], Command_S2C_Achievement::kId);
    EXPECT_EQ(ids[1], Command_S2C_DetermineStageResult::kId);
    const auto* result = CommandCast<Command_S2C_DetermineStageResult>(w.world.GetOutgoingEvents()[1].get());
    EXPECT_TRUE(result->cleared);
    EXPECT_EQ(result->rank, 2);
}

TEST(SWorldPhaseTest, LifeRunningOutFailsTheStageAndClearsTheEnemies)
{
    TickWorld w(MakeOpenStage(20));
    w.StartWave();
    ASSERT_EQ(w.world.gameState, kStateWave);
    w.AddEnemy(200.0f, 100.0f);
    w.world.shield = 3;
    w.world.TakeOutgoingEvents();

    // The shield takes 3 of the 5, and the other 2 come off the life of 20.
    w.world.AddLife(-5);
    EXPECT_EQ(w.world.shield, 0);
    EXPECT_EQ(w.field.life, 18);
    w.world.AddLife(-100);

    EXPECT_EQ(w.field.life, 0);
    EXPECT_EQ(w.world.gameState, kStateFailed);
    EXPECT_EQ(w.Count(kObjectEnemy), 0u);
    const auto* result = CommandCast<Command_S2C_DetermineStageResult>(w.world.GetOutgoingEvents().back().get());
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->cleared);
    EXPECT_EQ(result->rank, 0);
    // Only a wave costs life.
    w.world.AddLife(-5);
    EXPECT_EQ(w.field.life, 0);
}

TEST(SWorldPhaseTest, LifeChangesOnlyDuringAWave)
{
    TickWorld w(MakeOpenStage(20));
    w.Tick();
    ASSERT_EQ(w.world.gameState, kStatePreparation);
    w.world.AddLife(-5);
    EXPECT_EQ(w.field.life, 20);
    w.StartWave();
    w.world.AddLife(3);
    EXPECT_EQ(w.field.life, 23);
    // Returning ends the wave, so the loss that follows no longer counts.
    w.Tick(TickWorld::One(Demo::MakeCommand<Command_C2S_Return>()));
    w.world.AddLife(-5);
    EXPECT_EQ(w.field.life, 23);
}

TEST(SWorldPhaseTest, MoneyBonusAndSaturation)
{
    TickWorld w(MakeOpenStage(20, 0));
    // Level 5 adds a tenth, but only to gains that ask for it: 100 becomes 110, then a plain 100
    // makes 210. The loss of 300 is not scaled and may leave a debt of 90.
    w.scene.Setups().setups[0].upgrades[SWorld::kPlayerUpgradeMoneyBonus] = 5;
    w.world.AddPoints(100, true);
    EXPECT_EQ(w.field.money, 110);
    w.world.AddPoints(100, false);
    EXPECT_EQ(w.field.money, 210);
    w.world.AddPoints(-300, true);
    EXPECT_EQ(w.field.money, -90);
    // Only 10 below the limit, so a plain sum would overflow.
    w.field.money = std::numeric_limits<int32_t>::max() - 10;
    w.world.AddPoints(1000, true);
    EXPECT_EQ(w.field.money, std::numeric_limits<int32_t>::max());
}

TEST(SWorldPhaseTest, DefeatAchievementsAtExactCounts)
{
    TickWorld w(MakeOpenStage());
    // The counts run from 499 to 511. Each award belongs to one exact count and must not come
    // again at the counts after it.
    w.world.totalDefeats = 498;
    for (int i = 0; i < 13; ++i) w.world.CountDefeat();
    int eleven = 0;
    int twelve = 0;
    for (const auto& command : w.world.GetOutgoingEvents()) {
        if (const auto* achievement = CommandCast<Command_S2C_Achievement>(command.get())) {
            eleven += achievement->achievementNumber == 11;
            twelve += achievement->achievementNumber == 12;
        }
    }
    EXPECT_EQ(eleven, 1);
    EXPECT_EQ(twelve, 1);
}

TEST(SWorldPhaseTest, PreparationRefillsTheShieldAndRemovesVanishingEnemies)
{
    auto stage = MakeOpenStage();
    TickWorld w(stage);
    w.StartWave();
    // Set once the wave is running, so the 4 must come from the next preparation.
    w.world.shieldPerWave = 4;
    w.AddEnemy(200.0f, 100.0f);
    w.world.SetState(kStatePreparation);
    w.Tick();
    EXPECT_EQ(w.world.shield, 4);
    EXPECT_EQ(w.Count(kObjectEnemy), 0u);
}

}  // namespace
}  // namespace KwM::Game

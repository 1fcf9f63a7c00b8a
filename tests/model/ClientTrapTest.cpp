/*
 * Steps a small client world by hand to check how a trap lives: its trigger and cool-down timing,
 * the attack command it queues, how collision queries meet it and how it is destroyed. The fixture
 * builds the world; the tests place traps in it, set their fields and then read callbacks,
 * outgoing commands or query results.
 */
#include <gtest/gtest.h>

#include "ClientWorldFixtures.h"
#include "model/command/ClientCommands.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

struct ClientTrapTest : ClientWorldTest {
};

TEST_F(ClientTrapTest, CycleExecutesAfterTheDelayAndTriggersAgainAfterTheCoolTime)
{
    struct Case {
        int32_t delay;
        int32_t coolTime;
        std::vector<int32_t> executionSteps;
    };
    // Step numbers from 0; the trigger happens in step 0. A timer does not count the step it
    // starts in, and the step that ends a cycle starts none.
    const Case cases[] = {{10, 60, {11, 84}}, {0, 5, {0, 7, 14}}};
    // With delay 10 the execution comes at step 11. After a cool time of 60 the next trigger is 62
    // steps later, at step 73, and its execution 11 steps after that, at 84. With delay 0 the
    // trigger executes at once, so the period is 5 + 2 = 7.
    for (const Case& c : cases) {
        auto* trap = AddTo<ClientTestTrap>(world, 48.0f, 48.0f, 3);
        trap->executingDelay = c.delay;
        trap->coolTime = c.coolTime;
        std::vector<int32_t> executions;
        int32_t step = 0;
        Testing::Fill(trap->onExecuted, [&] { executions.push_back(step); });
        for (; step < 100 && executions.size() < c.executionSteps.size() + 1; ++step) world.Step();
        // The loop may record one execution more than expected. The minimum keeps a list that is
        // too short as it is; a plain resize would pad it with zeros.
        executions.resize(std::min(executions.size(), c.executionSteps.size()));
        EXPECT_EQ(executions, c.executionSteps) << "delay " << c.delay;
        EXPECT_TRUE(world.outgoingCommands.empty());  // no report flag: nothing sent
        world.RemoveObject(trap, 0);
    }
}

TEST_F(ClientTrapTest, ReportingTrapSendsItsExecutionAndIdleTrapWaits)
{
    auto* trap = AddTo<ClientTestTrap>(world, 48.0f, 48.0f, 3);
    trap->reportsExecution = true;
    trap->targetInReach = false;
    world.Step();
    EXPECT_EQ(trap->triggerTimer, Trap::kIdle);
    trap->targetInReach = true;
    world.Step();
    ASSERT_EQ(world.outgoingCommands.size(), 1u);
    const auto* attack = CommandCast<Command_C2S_Attack>(world.outgoingCommands[0].get());
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->objectId, 3);
    EXPECT_EQ(attack->skillNumber, -1);
}

TEST_F(ClientTrapTest, BarricadeMeetsEnemiesAndFloorMeetsNoCharacter)
{
    AddTo<ClientTestTrap>(world, 48.0f, 48.0f, 3);  // a floor
    // Built by hand, since AddTo would add the trap before the barricade flag could be set.
    auto stone = MakeReference<ClientTestTrap>();
    stone->barricade = true;
    stone->objectId = 4;
    Placing::At(*stone, 80.0f, 0.0f, 48.0f);
    world.AddObject(stone.get(), 0);
    EXPECT_TRUE(world.AnyObjectAt(80.0f, 48.0f, kHostileEnemyCategory, kBarricadeBlockedMask, 4.0f));
    EXPECT_FALSE(world.AnyObjectAt(48.0f, 48.0f, kHostileEnemyCategory, kBarricadeBlockedMask, 4.0f));
    EXPECT_FALSE(world.AnyObjectAt(48.0f, 48.0f, 21, 13, 4.0f));
}

TEST_F(ClientTrapTest, DestroyedTrapIsReportedOnceAndLeaves)
{
    auto* trap = AddTo<ClientTestTrap>(world, 48.0f, 48.0f, 3);
    // Keeps the trap alive once the world lets go of it, so that the last checks can still read
    // it.
    const auto held = ReferencePtr<Trap>::Share(trap);
    int32_t destroyed = 0;
    Testing::Fill(trap->onDestroyed, [&](Trap&, const VanishingProperty&) { ++destroyed; });
    trap->SetHP(-3.0f);
    trap->SetHP(-4.0f);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(trap->GetWorld(), nullptr);
    EXPECT_EQ(trap->GetBody(), nullptr);
}

}  // namespace
}  // namespace KwM::Game

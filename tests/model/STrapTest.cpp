#include <gtest/gtest.h>

#include "ServerWorldFixtures.h"
#include "model/command/ServerCommands.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// A floor trap whose target the test puts in reach or takes away.
class CycleTrap : public TestTrap {
public:
    bool CanFire() override { return targetInReach; }

    bool targetInReach = true;
};

class STrapTest : public ::testing::Test {
protected:
    ReferencePtr<CycleTrap> Place(int32_t delay, int32_t coolTime)
    {
        auto trap = MakeReference<CycleTrap>();
        trap->executingDelay = delay;
        trap->coolTime = coolTime;
        Placing::At(*trap, Centre(2), 0.0f, Centre(2));
        EXPECT_TRUE(world.AddObject(trap.get(), 0));
        return trap;
    }

    // The ticks at which the trigger and the execution timers start (read as 0 after the update).
    static void Run(STrap& trap, int ticks, std::vector<int>& triggers, std::vector<int>& executions)
    {
        for (int tick = 0; tick < ticks; ++tick) {
            const int32_t triggerBefore = trap.triggerTimer;
            const int32_t executionBefore = trap.executionTimer;
            trap.Update();
            if (trap.triggerTimer == 0 && triggerBefore != 0) triggers.push_back(tick);
            if (trap.executionTimer == 0 && executionBefore != 0) executions.push_back(tick);
        }
    }

    ReferencePtr<Common::Stage> stage = MakeStage({".....", ".....", ".....", ".....", "....."});
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(1);
    WorldHolder holder{*stage, *parameter};
    SWorld& world = *holder.world;
};

TEST_F(STrapTest, TriggerCycleTimeline)
{
    // Triggered in the first tick; the trigger timer counts from the next tick and the execution
    // starts once it has reached the delay; the execution timer runs the cool time, then the
    // cycle ends and the next tick triggers again.
    struct Case {
        int32_t delay;
        int32_t coolTime;
        std::vector<int> triggers;
        std::vector<int> executions;
    };
    const Case cases[] = {
        {10, 60, {0, 73, 146}, {11, 84}},
        // A delay of 0 executes in the tick of the trigger, also in a new trap's first update:
        // the trap takes its cool time when it enters the world.
        {0, 60, {0, 62, 124}, {0, 62, 124}},
    };
    for (const Case& c : cases) {
        const auto trap = Place(c.delay, c.coolTime);
        std::vector<int> triggers;
        std::vector<int> executions;
        Run(*trap, 150, triggers, executions);
        EXPECT_EQ(triggers, c.triggers) << c.delay;
        EXPECT_EQ(executions, c.executions) << c.delay;
        world.RemoveObject(trap.get(), 0);
    }
}

TEST_F(STrapTest, IdleWithoutATargetAndResetByTheWorld)
{
    const auto trap = Place(5, 30);
    trap->targetInReach = false;
    for (int tick = 0; tick < 10; ++tick) trap->Update();
    EXPECT_EQ(trap->triggerTimer, -1);
    trap->targetInReach = true;
    for (int tick = 0; tick < 10; ++tick) trap->Update();
    EXPECT_NE(trap->executionTimer, -1);
    trap->ResetCycle();
    EXPECT_EQ(trap->triggerTimer, -1);
    EXPECT_EQ(trap->executionTimer, -1);
}

TEST_F(STrapTest, DamageHasNoFloorAndTheTrapGoesAtItsNextUpdate)
{
    const auto trap = Place(0, 10);
    DamageInfo info;
    info.attack = -40;
    trap->Damage(true, 0, 0, info);
    EXPECT_EQ(trap->hp, 100.0f);  // a negative attack repairs nothing
    info.attack = 150;
    trap->Damage(true, 0, 0, info);
    EXPECT_EQ(trap->hp, -50.0f);
    const auto damage = SentBy<Command_S2C_Damage>(world);
    ASSERT_EQ(damage.size(), 2u);
    EXPECT_EQ(damage[1]->damage, 150);
    trap->Damage(true, 0, 0, info);  // already destroyed
    EXPECT_EQ(trap->hp, -50.0f);
    ASSERT_NE(trap->GetWorld(), nullptr);
    trap->Update();
    EXPECT_EQ(trap->GetWorld(), nullptr);
}

TEST_F(STrapTest, TimedEffectsAreAnnouncedAndExpire)
{
    const auto trap = Place(0, 10);
    const auto shown = MakeReference<STrapAffecter>(2, 4);
    const auto hidden = MakeReference<STrapAffecter>(1, 0);
    EXPECT_TRUE(trap->AddAffecter("Shown", shown.get()));
    EXPECT_FALSE(trap->AddAffecter("Shown", hidden.get()));
    EXPECT_TRUE(trap->AddAffecter("Hidden", hidden.get()));
    trap->Update();
    EXPECT_EQ(trap->FindAffecter("Hidden"), nullptr);
    EXPECT_NE(trap->FindAffecter("Shown"), nullptr);
    trap->Update();
    EXPECT_EQ(trap->FindAffecter("Shown"), nullptr);
    ASSERT_EQ(SentBy<Command_S2C_IncVisualAffecter>(world).size(), 1u);
    ASSERT_EQ(SentBy<Command_S2C_DecVisualAffecter>(world).size(), 1u);
    EXPECT_EQ(SentBy<Command_S2C_DecVisualAffecter>(world)[0]->type, 4);
}

TEST_F(STrapTest, QueryAroundFindsHostileEnemiesOnly)
{
    const auto trap = Place(0, 10);
    auto hostile = MakeReference<TestEnemy>();
    hostile->hp = 10.0f;
    ASSERT_TRUE(world.PlaceNear(hostile.get(), Centre(2) + 10.0f, Centre(2), 0.0f));
    auto turned = MakeReference<TestEnemy>();
    turned->hp = 10.0f;
    turned->hostile = false;
    ASSERT_TRUE(world.PlaceNear(turned.get(), Centre(2) - 10.0f, Centre(2), 0.0f));
    const std::vector<SObject*> found = trap->QueryAround(0.0f, 0.0f, 64.0f);
    EXPECT_EQ(found, std::vector<SObject*>{hostile.get()});
    EXPECT_TRUE(trap->QueryAround(96.0f, 0.0f, 32.0f).empty());
}

}  // namespace
}  // namespace KwM::Game

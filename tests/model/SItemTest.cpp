/*
 * Drives power-up items against heroines in a small world built for two setups. Each test adds
 * heroines and items through the world, runs one Update per item, and reads the result from three
 * places: whether the item still has a world, the field's power-up counters, and the commands
 * sent. The counters form one flat list with kPowerUpSlots entries per player, so the player
 * number selects the block and the look selects the entry.
 */
#include <gtest/gtest.h>

#include "ServerWorldFixtures.h"
#include "model/command/ServerCommands.h"
#include "model/server/SItemPowerUp.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

class SItemTest : public ::testing::Test {
protected:
    ReferencePtr<TestHeroine> Heroine(int32_t playerNumber, float x)
    {
        auto heroine = MakeReference<TestHeroine>();
        heroine->hp = 100.0f;
        heroine->playerNumber = playerNumber;
        Placing::At(*heroine, x, 0.0f, Centre(1));
        EXPECT_TRUE(world.AddObject(heroine.get(), 0));
        return heroine;
    }

    ReferencePtr<SItemPowerUp> PowerUp(float x, int32_t age)
    {
        // Detach gives up the created reference and Adopt takes it over, so the count is not
        // raised twice. The downcast relies on kKind producing an SItemPowerUp.
        auto item = ReferencePtr<SItemPowerUp>::Adopt(static_cast<SItemPowerUp*>(
            world.GetGenerator()->serverItems.Create(SItemPowerUp::kKind).Detach()));
        item->age = age;
        Placing::At(*item, x, 0.0f, Centre(1));
        EXPECT_TRUE(world.AddObject(item.get(), 0));
        return item;
    }

    // Members initialise in declaration order: holder dereferences stage and parameter, and world
    // binds to what holder built, so this order must stay.
    ReferencePtr<Common::Stage> stage = MakeStage({"......", "......", "......"});
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(2);
    WorldHolder holder{*stage, *parameter};
    SWorld& world = *holder.world;
};

TEST_F(SItemTest, TheLookAtPickupChoosesTheRaisedSlot)
{
    struct Case {
        int32_t age;
        int32_t slot;
    };
    // Four looks of 120 ticks each: the Spell, Sub1, Sub2, the normal attack, then round again.
    const Case cases[] = {{0, 3}, {119, 3}, {120, 1}, {240, 2}, {359, 2}, {360, 0}, {480, 3}};
    const auto heroine = Heroine(1, Centre(1));
    for (const Case c : cases) {
        const std::vector<int32_t> before = holder.field().powerUpCounters;
        const auto item = PowerUp(Centre(1) + 5.0f, c.age);
        // The look comes from the age before this update raises it: 119 still yields slot 3
        // although the age ends at 120.
        item->Update();
        EXPECT_EQ(item->GetWorld(), nullptr) << c.age;
        EXPECT_EQ(item->age, c.age + 1);
        std::vector<int32_t> expected = before;
        ++expected[static_cast<size_t>(1 * SWorld::kPowerUpSlots + c.slot)];
        EXPECT_EQ(holder.field().powerUpCounters, expected) << c.age;
        const auto* got = SentBy<Command_S2C_GetItem>(world).back();
        EXPECT_EQ(got->playerNumber, 1);
        EXPECT_EQ(got->itemKind, 0);
        EXPECT_EQ(got->statIndex, c.slot) << c.age;
    }
}

TEST_F(SItemTest, OnlyTheFirstHeroineNearItPicksItUp)
{
    const auto far = Heroine(0, Centre(4));
    // Both stand 10 away, so distance cannot decide. The winner alone has player number 1, which
    // exposes a pickup by either other heroine.
    const auto first = Heroine(1, Centre(1) + 10.0f);
    const auto second = Heroine(0, Centre(1) - 10.0f);
    const auto item = PowerUp(Centre(1), 0);
    item->Update();
    ASSERT_EQ(SentBy<Command_S2C_GetItem>(world).size(), 1u);
    EXPECT_EQ(SentBy<Command_S2C_GetItem>(world)[0]->playerNumber, 1);

    // Out of reach it stays and only changes its look.
    const auto waiting = PowerUp(Centre(3), 239);
    waiting->Update();
    EXPECT_NE(waiting->GetWorld(), nullptr);
    // 239 / 120 is 1; the raised age of 240 would already give 2.
    EXPECT_EQ(waiting->displayFrame, 1);
}

TEST_F(SItemTest, AHeroineOutsideTheSetupsGetsNoCounter)
{
    // With two setups the list has 8 entries, while player 7 would start at 28. The item is still
    // consumed, but nothing may be written.
    const auto stranger = Heroine(7, Centre(1));
    const std::vector<int32_t> before = holder.field().powerUpCounters;
    const auto item = PowerUp(Centre(1), 0);
    item->Update();
    EXPECT_EQ(item->GetWorld(), nullptr);
    EXPECT_EQ(holder.field().powerUpCounters, before);
}

}  // namespace
}  // namespace KwM::Game

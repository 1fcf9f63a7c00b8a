#include <gtest/gtest.h>

#include <array>

#include "model/rules/SlotRule.h"

namespace KwM::Game::Rules {
namespace {

// The client greys out the slots the server would refuse a purchase from: an empty one, and one
// holding a kind that only a stage or a heroine's skill puts down (free warp floors otherwise).
TEST(SlotRuleTest, OnlyASlotOfTheSetupHoldingAKindForSaleIsEnabled)
{
    Common::PlayerSetup setup;
    setup.trapIds = {1, 0, 17, 0};
    const struct {
        int32_t slot;
        bool enabled;
    } cases[] = {{-1, false}, {0, true}, {1, false}, {2, true}, {3, false}, {Common::kTrapSlotCount, false}};
    for (const auto& c : cases) EXPECT_EQ(IsTrapSlotEnabled(setup, c.slot), c.enabled) << c.slot;

    setup.trapIds = {19, 20, 21, 18};
    for (int32_t slot = 0; slot < Common::kTrapSlotCount; ++slot) EXPECT_FALSE(IsTrapSlotEnabled(setup, slot)) << slot;
}

TEST(SlotRuleTest, SlotsHoldKindsForSaleOrNothing)
{
    for (int kind = 0; kind < 256; ++kind) {
        EXPECT_EQ(IsTrapKindForSale(static_cast<uint8_t>(kind)), kind >= 1 && kind <= 17) << kind;
    }
    EXPECT_TRUE(AreTrapKindsForSale({0, 0, 0, 0}));
    EXPECT_TRUE(AreTrapKindsForSale({2, 0, 17, 1}));
    EXPECT_FALSE(AreTrapKindsForSale({2, 19, 0, 0}));
    EXPECT_FALSE(AreTrapKindsForSale({20, 0, 0, 0}));
    EXPECT_FALSE(AreTrapKindsForSale({0, 0, 0, 200}));
}

// The levels go with their kind: a kind held twice gives its slots' levels in their old order, and
// a kind the setup did not hold (a peer's change that the host let through) comes without levels.
TEST(SlotRuleTest, RearrangedSlotsKeepEachKindsLevels)
{
    Common::PlayerSetup setup;
    setup.trapIds = {1, 2, 1, 0};
    setup.trapLevels = {Common::TrapLevels{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    const struct {
        std::array<uint8_t, Common::kTrapSlotCount> kinds;
        std::array<Common::TrapLevels, Common::kTrapSlotCount> levels;
    } cases[] = {
        {{0, 1, 2, 1}, {Common::TrapLevels{4, 4, 4}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
        {{2, 0, 1, 1}, {Common::TrapLevels{2, 2, 2}, {4, 4, 4}, {1, 1, 1}, {3, 3, 3}}},
        {{5, 1, 2, 0}, {Common::TrapLevels{}, {1, 1, 1}, {2, 2, 2}, {4, 4, 4}}},
    };
    for (const auto& c : cases) {
        Common::PlayerSetup changed = setup;
        RearrangeTrapSlots(changed, c.kinds);
        EXPECT_EQ(changed.trapIds, c.kinds);
        EXPECT_EQ(changed.trapLevels, c.levels) << testing::PrintToString(c.kinds);
    }
    // The levels of a kind: its own slot's, else the first slot's that holds it, else none.
    EXPECT_EQ(LevelsOfKind(setup, 1, 2), (Common::TrapLevels{3, 3, 3}));
    EXPECT_EQ(LevelsOfKind(setup, 1, 1), (Common::TrapLevels{1, 1, 1}));
    EXPECT_EQ(LevelsOfKind(setup, 2, 0), (Common::TrapLevels{2, 2, 2}));
    EXPECT_EQ(LevelsOfKind(setup, 7, 0), (Common::TrapLevels{}));
}

}  // namespace
}  // namespace KwM::Game::Rules

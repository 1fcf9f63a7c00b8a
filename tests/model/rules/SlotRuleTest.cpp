#include <gtest/gtest.h>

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

}  // namespace
}  // namespace KwM::Game::Rules

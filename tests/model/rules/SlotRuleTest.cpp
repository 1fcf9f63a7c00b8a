#include <gtest/gtest.h>

#include "model/rules/SlotRule.h"

namespace KwM::Game::Rules {
namespace {

// The client greys out the slots the server would refuse a purchase from.
TEST(SlotRuleTest, OnlyASlotOfTheSetupHoldingATrapIsEnabled)
{
    Common::PlayerSetup setup;
    setup.trapIds = {1, 0, 17, 0};
    const struct {
        int32_t slot;
        bool enabled;
    } cases[] = {{-1, false}, {0, true}, {1, false}, {2, true}, {3, false}, {Common::kTrapSlotCount, false}};
    for (const auto& c : cases) EXPECT_EQ(IsTrapSlotEnabled(setup, c.slot), c.enabled) << c.slot;
}

}  // namespace
}  // namespace KwM::Game::Rules

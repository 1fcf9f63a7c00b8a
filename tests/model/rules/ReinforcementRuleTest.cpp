#include <gtest/gtest.h>

#include "model/client/Trap.h"
#include "model/client/World.h"
#include "model/common/TrapKindTable.h"
#include "model/factory/Generator.h"
#include "model/rules/ReinforcementRule.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"
#include "model/testing/KindHarness.h"

namespace KwM::Game::Rules {
namespace {

using Testing::KindHarness;

// Every trap kind's two halves, made by the worlds' factories on the demo values and reinforced by
// the same levels, ask the same price and hold the same HP: the client's placement test takes the
// money the server will, and its HUD offers the refund the server pays.
TEST(ReinforcementRuleTest, BothHalvesOfEveryTrapKindAgreeOnPriceAndHp)
{
    KindHarness game{{.heroines = {0}, .dataDirectory = KW_DEMO_DATA_DIR, .parameters = {}}};
    const Common::TrapLevels levelSets[] = {{0, 0, 0}, {1, 2, 3}, {5, 5, 5}};
    game.SetUpgrade(0, kMobHPUp, 3);
    game.SetUpgrade(0, kResetSpeedUp, 4);
    const Common::PlayerSetup& setup = game.Server().GetStageUserParameter()->setups[0];
    for (const TrapKindRow& row : TrapKindTable()) {
        for (const Common::TrapLevels& levels : levelSets) {
            SCOPED_TRACE(testing::Message() << row.prefix << " at levels " << levels[0] << levels[1] << levels[2]);
            game.SetTrapSlot(0, 0, row.kind, levels);
            const ReferencePtr<Trap> mirror = game.Client(0).MakeTrapPrototype(0, 0);
            const ReferencePtr<STrap> trap = game.Server().GetGenerator()->serverTraps.Create(row.kind);
            ASSERT_TRUE(mirror && trap);
            trap->ApplyReinforcement(setup.upgrades, setup.trapLevels[0]);
            EXPECT_EQ(mirror->GetCost(), trap->GetCost());
            EXPECT_EQ(mirror->maxHp, trap->maxHp);
        }
    }
}

}  // namespace
}  // namespace KwM::Game::Rules

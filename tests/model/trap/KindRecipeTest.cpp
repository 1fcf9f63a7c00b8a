// The recipe of src/model/trap/TrapKinds.h followed for a kind with an id no kind has: its class
// pair with its kKind, its row beside the game's (put in force by the test kit, as a row of the
// trap kind table would be), its registration in both worlds' factories and its data keys. The rest
// follows from the row: a stage may name it, both factories have its rows, its price grows by its
// row's growth, and a player buys and places it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FloorFixture.h"
#include "StderrCapture.h"
#include "base/BinaryWriter.h"
#include "model/client/Trap.h"
#include "model/client/World.h"
#include "model/common/TrapKindTable.h"
#include "model/demo/StageScene.h"
#include "model/factory/Generator.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"
#include "model/stage/Stage.h"
#include "model/testing/StandInKinds.h"
#include "model/testing/UnusedKinds.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// The kind's row, of the first id no trap kind holds: a floor whose first level takes a tenth off its
// price.
constexpr TrapKindRow kStandInRow{.kind = FirstUnusedTrapKind(),
                                  .prefix = "StandInFloor",
                                  .clientClass = "KwM::Game::StandInFloor",
                                  .serverClass = "KwM::Game::SStandInFloor",
                                  .growth = {.costCutPerLevel = 0.1}};
constexpr float kStandInCost = 120.0f;

// The client mirror and the server class, each with its kKind, both reading the row's prefix.
class StandInFloor : public Trap {
public:
    static constexpr uint8_t kKind = kStandInRow.kind;

    StandInFloor() { cost = TruncateToInt32(ReadParameter(kStandInRow.prefix, u"_Cost")); }
    uint8_t GetTrapKind() const override { return kKind; }
};

class SStandInFloor : public STrap {
public:
    static constexpr uint8_t kKind = kStandInRow.kind;

    SStandInFloor() { LoadParameter(kStandInRow.prefix); }
    uint8_t GetTrapKind() const override { return kKind; }
};

// A stage whose clearing unlocks the kind and which places one of it.
std::vector<uint8_t> StageNaming(uint8_t kind)
{
    const ReferencePtr<Common::Stage> stage = Demo::MakeWalledField(20, 12);
    stage->trapUnlocks1 = {1, kind};
    stage->placedTraps.push_back(
        {.tileX = 5, .tileY = 5, .enabled = {true, true, true, true}, .direction = 0, .kind = kind});
    RTS::BinaryWriter out;
    stage->Save(out, Common::Stage::kNewestVersion);
    return out.Data();
}

std::string LoadError(const std::vector<uint8_t>& bytes)
{
    const ReferencePtr<Common::Stage> stage = MakeReference<Common::Stage>();
    return stage->Load(bytes) ? "" : stage->GetLoadError();
}

TEST(KindRecipeStageTest, AStageMayNameTheKindWhileItsRowIsInForce)
{
    const std::vector<uint8_t> stage = StageNaming(kStandInRow.kind);
    EXPECT_EQ(LoadError(stage),
              "stage file: unknown kind " + std::to_string(kStandInRow.kind) + " in the first trap list");
    {
        const StandInTrapKind standIn(kStandInRow);
        EXPECT_EQ(LoadError(stage), "");
    }
    TrapKindRow offStages = kStandInRow;
    offStages.onStages = false;
    const StandInTrapKind standIn(offStages);
    EXPECT_NE(LoadError(stage), "");
}

// The row is in force before the fixture's worlds are built, as the game's rows are.
struct StandInInForce {
    StandInTrapKind standIn{kStandInRow};
};

class KindRecipeTest : protected StandInInForce, public FloorTest {
protected:
    void SetUp() override
    {
        LoadParameters({{u"StandInFloor_Cost", kStandInCost}});
        for (Generator* generator : {game.Server().GetGenerator().get(), game.Client(0).GetGenerator().get()}) {
            // What the kind's line in the trap kinds' class list does in every world's factory.
            ASSERT_TRUE(generator->clientTraps.SetCreator(StandInFloor::kKind, &Construct<StandInFloor, Trap>));
            ASSERT_TRUE(generator->serverTraps.SetCreator(SStandInFloor::kKind, &Construct<SStandInFloor, STrap>));
        }
    }
};

TEST_F(KindRecipeTest, AKindWithANewIdIsPricedByItsRowBoughtPlacedAndMirrored)
{
    StderrCapture missing;  // the stand-in kind has no values in the game's data
    game.SetTrapSlot(0, 0, kStandInRow.kind, {1, 0, 0});
    const ReferencePtr<Trap> prototype = game.Client(0).MakeTrapPrototype(0, 0);
    EXPECT_NE(dynamic_cast<StandInFloor*>(prototype.get()), nullptr);
    const int32_t price = 108;  // the first level takes a tenth off
    EXPECT_EQ(prototype->GetCost(), price);

    STrap* trap = game.BuyTrap(0, 0, kFloorX, kFloorZ);
    ASSERT_NE(trap, nullptr);
    EXPECT_NE(dynamic_cast<SStandInFloor*>(trap), nullptr);
    EXPECT_EQ(trap->GetCost(), price);
    EXPECT_EQ(game.Server().GetField(0)->money, kMoney - price);
    ASSERT_TRUE(game.Sync());
    EXPECT_NE(dynamic_cast<const StandInFloor*>(game.TrapMirror(0, *trap)), nullptr);
}

}  // namespace
}  // namespace KwM::Game

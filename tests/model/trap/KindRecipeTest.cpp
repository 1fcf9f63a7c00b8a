// The recipe of src/model/trap/TrapKinds.h followed once, for a stand-in kind: a class pair with
// its kKind, its registration in both worlds' factories, its row in the kind table and its data
// keys, the rest derived. A test cannot add a row to the kind table, so the stand-in takes the id
// and the row of a kind that is built (the restart floor's), as a kind being rewritten would.
#include <gtest/gtest.h>

#include <string_view>

#include "FloorFixture.h"
#include "data/TextTable.h"
#include "model/client/Trap.h"
#include "model/client/World.h"
#include "model/factory/Generator.h"
#include "model/factory/KindTable.h"
#include "model/server/BulletParameter.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"

namespace KwM::Game {
namespace {

using namespace Testing;

constexpr uint8_t kStandInKind = 13;

// The prefix of the kind's keys, as its row in the kind table names it.
std::string_view Prefix()
{
    const KindRow* row = FindKind(KindFamily::kTrap, kStandInKind);
    return row != nullptr ? row->prefix : "";
}

// 1. The client mirror and the server class, each with its kKind, both reading the row's prefix.
class StandInFloor : public Trap {
public:
    static constexpr uint8_t kKind = kStandInKind;

    StandInFloor() { cost = TruncateToInt32(ReadParameter(Prefix(), u"_Cost")); }
    uint8_t GetTrapKind() const override { return kKind; }
};

class SStandInFloor : public STrap {
public:
    static constexpr uint8_t kKind = kStandInKind;

    SStandInFloor() { LoadParameter(Prefix()); }
    uint8_t GetTrapKind() const override { return kKind; }
};

// 2. Its registration, as the Register line of TrapKinds.cpp makes it in every world's factory.
void Register(Generator& generator)
{
    ASSERT_TRUE(generator.clientTraps.SetCreator(StandInFloor::kKind, &Construct<StandInFloor, Trap>));
    ASSERT_TRUE(generator.serverTraps.SetCreator(SStandInFloor::kKind, &Construct<SStandInFloor, STrap>));
}

TEST_F(FloorTest, AKindAddedByTheRecipeIsMadePlacedPricedAndNamed)
{
    Register(*game.Server().GetGenerator());
    Register(*game.Client(0).GetGenerator());
    // 3. Its row names its prefix; 4. its data keys are read under that prefix.
    ASSERT_EQ(Prefix(), "RestartFloor");
    const int32_t cost = TruncateToInt32(ReadParameter(Prefix(), u"_Cost"));
    ASSERT_GT(cost, 0);

    game.SetTrapSlot(0, 0, kStandInKind, {2, 2, 2});
    const ReferencePtr<Trap> prototype = game.Client(0).MakeTrapPrototype(0, 0);
    EXPECT_NE(dynamic_cast<StandInFloor*>(prototype.get()), nullptr);
    EXPECT_EQ(prototype->GetCost(), cost);  // no level cheapens this kind in the rules' table

    STrap* trap = game.BuyTrap(0, 0, kFloorX, kFloorZ);
    ASSERT_NE(trap, nullptr);
    EXPECT_NE(dynamic_cast<SStandInFloor*>(trap), nullptr);
    EXPECT_EQ(game.Server().GetField(0)->money, kMoney - cost);
    ASSERT_TRUE(game.Sync());
    const Trap* mirror = game.TrapMirror(0, *trap);
    ASSERT_NE(mirror, nullptr);
    EXPECT_NE(dynamic_cast<const StandInFloor*>(mirror), nullptr);

    // 5. Its word by kind names its text keys and its button picture.
    EXPECT_EQ(TextTable::Instance().GetTrapKey(kStandInKind), u"RestartFloor");
    EXPECT_EQ(TextTable::Instance().GetTrapButtonImage(kStandInKind), u"Image/Button/RestartFloor");
}

}  // namespace
}  // namespace KwM::Game

// Traps placed in a local game on F02 with views attached as the battle attaches them: they appear,
// attack when the host says so, and leave with their effects when sold.
#include <gtest/gtest.h>

#include <algorithm>
#include <typeindex>

#include "ViewTestSupport.h"
#include "model/client/Item.h"
#include "model/client/Trap.h"
#include "model/command/ClientCommands.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"
#include "view/FieldProjection.h"
#include "view/Item.h"
#include "view/TrapKinds.h"
#include "view/ViewFactories.h"

namespace Kw::Game::Test {
namespace {

constexpr int32_t kFloorSlot = 1;  // an attacking floor
constexpr int32_t kTowerSlot = 2;  // a flame tower, in place of the demo setup's kind
constexpr uint8_t kFlameTowerKind = 16;

std::shared_ptr<eng::Object2D> MakeTrapView(KwM::Game::Object& object)
{
    switch (object.GetObjectType()) {
    case KwM::Game::kObjectTrap: return CreateTrapView(static_cast<KwM::Game::Trap&>(object));
    case KwM::Game::kObjectItem: return CreateItemView(static_cast<KwM::Game::Item&>(object));
    default: return nullptr;
    }
}

class TrapViewsRunTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        game.Scene().Setups().setups[0].trapIds[kTowerSlot] = kFlameTowerKind;
        client.GetStageUserParameter()->setups[0].trapIds[kTowerSlot] = kFlameTowerKind;
    }

    // One step of the game and one frame, with the input of a player who skips conversations.
    void Step()
    {
        if (client.phase == KwM::Game::kStateConversation && step_ % 10 == 0) client.SendEndConversation();
        ++step_;
        game.Step();
        Frame();
    }
    template <class Condition>
    bool StepUntil(Condition condition, int32_t limit = 120)
    {
        for (int32_t i = 0; i < limit && !condition(); ++i) Step();
        return condition();
    }

    // Places the slot's trap on the first tile (in rows) where the client lets it stand.
    bool Place(int32_t slot)
    {
        const auto* stage = client.GetStage();
        for (int32_t row = 0; row < stage->gridHeight; ++row) {
            for (int32_t column = 0; column < stage->gridWidth; ++column) {
                const float x = (static_cast<float>(column) + 0.5f) * KwM::Game::World::kTileSize;
                const float y = (static_cast<float>(row) + 0.5f) * KwM::Game::World::kTileSize;
                if (client.AddTrap(0, slot, x, y, 1.0f, 0.0f)) return true;
            }
        }
        return false;
    }

    // The view of the trap of a kind in the field, or null.
    std::shared_ptr<Trap> TrapView(const FieldViews& views, uint8_t kind) const
    {
        for (const auto& [object, view] : views.Views()) {
            auto trap = std::dynamic_pointer_cast<Trap>(view);
            if (trap && trap->GetModel().GetTrapKind() == kind) return trap;
        }
        return nullptr;
    }

    void Sell(const Trap& view)
    {
        auto command = KwM::MakeReference<KwM::Game::Command_C2S_SellTrap>();
        command->trapId = view.GetModel().objectId;
        client.SendCommand(command);
    }

private:
    int32_t step_ = 0;
};

TEST_F(TrapViewsRunTest, PlacedTrapsAppearAttackAndLeaveWithTheirEffectsWhenSold)
{
    FieldViews views(client, *field, MakeTrapView);
    ASSERT_TRUE(StepUntil([&] { return client.phase == KwM::Game::kStatePreparation; }, 60 * 60));
    TakeSounds();

    ASSERT_TRUE(Place(kFloorSlot));
    ASSERT_TRUE(StepUntil([&] { return TrapView(views, 2) != nullptr; }));
    ASSERT_TRUE(Place(kTowerSlot));
    ASSERT_TRUE(StepUntil([&] { return TrapView(views, kFlameTowerKind) != nullptr; }));
    Step();
    const auto floor = TrapView(views, 2);
    const auto tower = TrapView(views, kFlameTowerKind);
    EXPECT_EQ(std::type_index(typeid(*floor)), std::type_index(typeid(Kw::Game::TrapView<TrapLooks::kAttackingFloor>)));
    EXPECT_EQ(std::type_index(typeid(*tower)), std::type_index(typeid(Kw::Game::TrapView<TrapLooks::kFlameTower>)));
    for (const auto& view : {floor, tower}) {
        const auto& model = view->GetModel();
        EXPECT_EQ(view->GetLayer(), field);
        EXPECT_TRUE(view->GetIsDrawn());
        const auto ground = Projection::Ground(model.x, model.z);
        EXPECT_FLOAT_EQ(view->GetPosition().X, ground.X);
        EXPECT_FLOAT_EQ(view->GetPosition().Y, ground.Y);
    }
    EXPECT_LT(floor->GetDrawingPriority(), kGroundEffectPriority);
    EXPECT_GE(tower->GetDrawingPriority(), kStandingPriorityBase);
    const auto placedSounds = TakeSounds();
    EXPECT_EQ(std::count(placedSounds.begin(), placedSounds.end(), "SoundEffect/GameBasic/Trap_Created.wav"), 2);

    // The host sets both attacking; its state reaches the client with the next batch.
    for (const auto& view : {floor, tower}) {
        game.Server().FindTrapById(view->GetModel().objectId)->SetActionState(3);
    }
    ASSERT_TRUE(StepUntil([&] { return floor->GetModel().GetStateCode() == 3 && tower->GetModel().GetStateCode() == 3; }));
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(floor->GetAnimationCell(), 4);
    EXPECT_EQ(tower->GetAnimationCell(), 2);
    const auto flame = tower->GetRunningEffect();
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->GetLayer(), field);
    const auto attackSounds = TakeSounds();
    EXPECT_EQ(std::count(attackSounds.begin(), attackSounds.end(), "SoundEffect/GameBasic/Trap_AttackingFloor.wav"), 1);
    EXPECT_EQ(std::count(attackSounds.begin(), attackSounds.end(), "SoundEffect/GameBasic/Fire_Attack.wav"), 1);

    Sell(*floor);
    Sell(*tower);
    ASSERT_TRUE(StepUntil([&] { return views.Views().empty(); }));
    EXPECT_FALSE(floor->HasLayer());
    EXPECT_FALSE(tower->HasLayer());
    EXPECT_TRUE(flame->stopRequested);
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(views.Added(KwM::Game::kObjectTrap), 2);
}

}  // namespace
}  // namespace Kw::Game::Test

/*
 * Covers what trap views do whatever their kind, and the power-up item beside them: place and
 * drawing order, tint, the effect on creation, status looks, and the behaviour when the view or
 * the model goes away. A test changes the model and reads the view. Position, flags and tint are
 * picked up in the view's update, so they need a frame, while status looks come through slots on
 * the model and are changed within the call once the view is on the field. Most tests use the
 * slowing floor, and the item goes through the same steps where the two should agree or differ.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string_view>

#include "TrapViewFixture.h"
#include "model/client/Item.h"
#include "model/common/GameState.h"
#include "model/testing/Placing.h"
#include "view/FieldProjection.h"
#include "view/Item.h"
#include "view/TrapKinds.h"

namespace Kw::Game::Test {
namespace {

// White leaves the picture's own colours as they are; the red tint takes out green and blue and
// keeps the sprite opaque.
constexpr eng::core::Color kWhite{255, 255, 255, 255};
constexpr eng::core::Color kRedTint{255, 0, 0, 255};

using TrapViewTest = TrapViewFixture;
using enum KwM::Game::GameState;

// Flat traps sort just above the ground of their row, towers and walls among the units; an item
// sums its row and band before the truncation, so it falls one below a tower above row 0.
TEST_F(TrapViewTest, PriorityByStandingAndRow)
{
    // With the second coordinate at 0 the screen row equals x. A flat trap gets the truncated row
    // plus 1, so 100.7 gives 101 and -0.5 gives 1. A tower or a blocking trap gets 4096 plus the
    // truncated row: 4196 and 4096. Either flag alone is enough.
    const struct {
        float x;
        bool tower;
        bool blocking;
        int32_t priority;
    } cases[] = {
        {100.7f, false, false, 101}, {100.7f, true, false, 4196}, {100.7f, false, true, 4196},
        {-0.5f, false, false, 1},    {-0.5f, true, false, 4096},
    };
    for (const auto& c : cases) {
        auto& trap = AddTrap(c.x, 0.0f);
        trap.tower = c.tower;
        trap.barricade = c.blocking;
        const auto view = AddView<TrapView<TrapLooks::kSlowingFloor>>(trap);
        Frame();
        EXPECT_FLOAT_EQ(view->GetPosition().X, 2.0f * c.x) << c.x;
        EXPECT_FLOAT_EQ(view->GetPosition().Y, c.x) << c.x;
        EXPECT_EQ(view->GetDrawingPriority(), c.priority) << c.x << " " << c.tower << c.blocking;
    }
    // The item truncates after adding: 4196.7 gives 4196 like the tower, but 4095.5 gives 4095,
    // one less than the tower's 4096.
    for (const auto& [x, priority] : {std::pair{100.7f, 4196}, {-0.5f, 4095}}) {
        const auto view = AddView<ItemPowerUp>(AddModel<KwM::Game::ItemPowerUp>(x, 0.0f, 0.0f));
        Frame();
        EXPECT_EQ(view->GetDrawingPriority(), priority) << x;
    }
}

// The mark is read in every update, so a single frame is enough both to tint the trap and to clear
// it again.
TEST_F(TrapViewTest, SellMarkTintsTheTrapInTheSameFrame)
{
    auto& trap = AddTrap();
    const auto view = AddView<TrapView<TrapLooks::kSlowingFloor>>(trap);
    Frame();
    EXPECT_EQ(view->GetColor(), kWhite);
    trap.highlight = 1;
    Frame();
    EXPECT_EQ(view->GetColor(), kRedTint);
    trap.highlight = 0;
    Frame();
    EXPECT_EQ(view->GetColor(), kWhite);
}

TEST_F(TrapViewTest, CreatedEffectOnceTheGameIsUnderWayAndForItemsAlways)
{
    for (const KwM::Game::GameState phase : {kStateNotStarted, kStateConversation, kStatePreparation, kStateWave}) {
        client.phase = phase;
        auto& trap = AddTrap(64.0f, 32.0f);
        const auto trapView = AddView<TrapView<TrapLooks::kSlowingFloor>>(trap);
        // Relies on the order of the GameState values: the phases from preparation on count as
        // under way, the two before it do not.
        const bool underWay = phase >= kStatePreparation;
        EXPECT_EQ(EffectsOf(u"Effect/TRAP_CREATED.efk").size(), underWay ? 1u : 0u) << int{phase};
        // Taking the sounds also empties the record, so the item's check below sees only its own.
        EXPECT_EQ(TakeSounds(), underWay ? std::vector<std::string>{"SoundEffect/GameBasic/Trap_Created.wav"}
                                         : std::vector<std::string>{})
            << int{phase};
        if (underWay) {
            const auto created = EffectsOf(u"Effect/TRAP_CREATED.efk")[0];
            EXPECT_FLOAT_EQ(created->GetScale().X, 3.0f);
            EXPECT_FLOAT_EQ(created->GetPosition().Y, ProjectLifted(64.0f, 0.0f, 32.0f).Y);
        }

        // Added in the same phase and at the same spot as the trap, yet its effect and sound are
        // expected in all four phases.
        const auto itemView = AddView<ItemPowerUp>(AddModel<KwM::Game::ItemPowerUp>(64.0f, 0.0f, 32.0f));
        EXPECT_EQ(EffectsOf(u"Effect/POWERUP_CREATED.efk").size(), 1u) << int{phase};
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SoundEffect/GameBasic/PowerUp_Created.wav"}) << int{phase};
        // Cleared by hand, because an effect left over from this phase would be counted in the
        // next, where exactly one or none is expected.
        for (const auto& effect : Effects()) {
            effect->Dispose();
        }
        Frame();
    }
}

TEST_F(TrapViewTest, StatusLooksFollowTheTrapAndAReplacedOneIsStopped)
{
    auto& trap = AddTrap(96.0f, 160.0f);
    trap.facingX = 0.0f;
    trap.facingZ = 1.0f;
    const auto view = AddView<TrapView<TrapLooks::kSlowingFloor>>(trap);
    // Code 11 is the only one that may leave a look. Code 14 has none to show, and removing code
    // 5, which was never added, must pass without effect.
    trap.IncVisualAffecter(11);
    trap.IncVisualAffecter(14);  // a code without a look
    view->RemoveAffecterView(5);  // never added
    Frame(2);  // the look is added, then placed
    ASSERT_EQ(view->GetAffecterViews().size(), 1u);
    const auto stun = view->GetAffecterViews().at(11);
    EXPECT_EQ(stun->GetPath(), u"Effect/TRAP_STUN.efk");
    EXPECT_EQ(stun->GetLayer(), field);
    const auto lifted = ProjectLifted(96.0f, 0.0f, 160.0f);
    EXPECT_FLOAT_EQ(stun->GetPosition().X, lifted.X);
    EXPECT_FLOAT_EQ(stun->GetPosition().Y, lifted.Y);
    EXPECT_EQ(stun->GetDrawingPriority(), LiftedPriority(lifted.Y));
    // The trap faces (0, 1), but a status look is not turned with it, unlike the flame tower's
    // burst.
    EXPECT_FLOAT_EQ(stun->facingAngle, 0.0f);

    // Goes to the view directly, past the model. The old look must be stopped when its entry is
    // overwritten, as nothing would refer to it afterwards to end it.
    view->AddAffecterView(11);
    EXPECT_TRUE(stun->stopRequested);
    const auto replacement = view->GetAffecterViews().at(11);
    EXPECT_NE(replacement, stun);

    // The model was given code 11 only once, so a single decrease ends it, and it is the
    // replacement that stops.
    trap.DecVisualAffecter(11);
    EXPECT_TRUE(replacement->stopRequested);
    EXPECT_TRUE(view->GetAffecterViews().empty());
    trap.IncVisualAffecter(11);
    ASSERT_EQ(view->GetAffecterViews().size(), 1u);
    // The same code coming back gets a new effect; the stopped one is not taken up again.
    EXPECT_NE(view->GetAffecterViews().at(11), replacement);
}

// The battle makes the view when the world reports the trap, and the world may report looks in
// the same update, before the view is on the field: they come with it.
TEST_F(TrapViewTest, LooksReportedBeforeTheViewIsOnTheFieldComeWithIt)
{
    auto& trap = AddTrap();
    // Made but not yet added: the view already listens to the model, yet has no field to put a
    // look on.
    const auto view = std::make_shared<TrapView<TrapLooks::kSlowingFloor>>(trap);
    trap.IncVisualAffecter(11);
    trap.IncVisualAffecter(1);
    trap.DecVisualAffecter(1);
    field->AddObject(view);
    // Reported after AddObject but before a frame has run, so this look has to wait as well. Code
    // 1 came and went while waiting and must leave nothing, which makes two looks in the end, 11
    // and 10.
    trap.IncVisualAffecter(10);
    EXPECT_TRUE(view->GetAffecterViews().empty());
    Frame();
    ASSERT_EQ(view->GetAffecterViews().size(), 2u);
    EXPECT_EQ(view->GetAffecterViews().at(11)->GetLayer(), field);
    EXPECT_EQ(view->GetAffecterViews().at(10)->GetLayer(), field);
}

TEST_F(TrapViewTest, RemovedViewStopsItsLooksAndLeavesTheModelsSlots)
{
    auto& trap = AddTrap();
    // The attacking floor follows state codes too, so its state slot is checked along with the two
    // for the looks.
    const auto view = AddView<TrapView<TrapLooks::kAttackingFloor>>(trap);
    trap.IncVisualAffecter(11);
    const auto stun = view->GetAffecterViews().at(11);
    field->RemoveObject(view);
    Frame();
    EXPECT_TRUE(stun->stopRequested);
    EXPECT_TRUE(view->GetAffecterViews().empty());
    // The trap lives on without its view, and a slot left filled would go on calling a view that
    // is no longer on the field.
    EXPECT_FALSE(trap.onVisualAffecterAdded);
    EXPECT_FALSE(trap.onVisualAffecterRemoved);
    EXPECT_FALSE(trap.onStateChanged);
    Frame(120);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(TrapViewTest, ModelThatLeftItsWorldKeepsTheSpriteWhereItWas)
{
    auto& trap = AddTrap();
    trap.tower = true;
    trap.highlight = 100;
    const auto view = AddView<TrapView<TrapLooks::kSlowingFloor>>(trap);
    Frame();
    const auto position = view->GetPosition();
    const int32_t priority = view->GetDrawingPriority();
    const int32_t frames = view->GetFrameCounter();
    client.RemoveObject(&trap, 0);
    // Everything the view reads is changed once the trap is out of the world: place, standing and
    // mark. None of it may show, and the frame counter stands still too, so the view's update has
    // stopped as a whole.
    KwM::Game::Testing::Placing::At(trap, 500.0f, 0.0f, 500.0f);
    trap.tower = false;
    trap.highlight = 0;
    Frame(5);
    EXPECT_FLOAT_EQ(view->GetPosition().X, position.X);
    EXPECT_FLOAT_EQ(view->GetPosition().Y, position.Y);
    EXPECT_EQ(view->GetDrawingPriority(), priority);
    EXPECT_EQ(view->GetColor(), kRedTint);
    EXPECT_EQ(view->GetFrameCounter(), frames);
}

// A view added in a frame (the battle adds it while the world steps) is set up and drawn in that
// frame, before its first update: it already stands where its model stands.
TEST_F(TrapViewTest, TrapAndItemAreDrawnInPlaceInTheFrameTheyCome)
{
    // Each entry makes its model and view only when called, so both are new in the very frame that
    // is looked at. The texture name is what finds the sprite among the draws.
    const struct {
        const char* texture;
        std::function<std::shared_ptr<eng::TextureObject2D>()> make;
    } cases[] = {
        {"Image/Trap/SlowingFloor.png",
         [&] { return std::make_shared<TrapView<TrapLooks::kSlowingFloor>>(AddTrap(160.0f, 96.0f)); }},
        {"Image/Item/PowerUp.png",
         [&] { return std::make_shared<ItemPowerUp>(AddModel<KwM::Game::ItemPowerUp>(96.0f, 0.0f, 160.0f)); }},
    };
    // The first corner of the sprite drawn in the last frame with the texture.
    const auto drawnCorner = [](std::string_view texture) -> std::optional<eng::core::Vector2DF> {
        for (const auto& draw : Draws()) {
            if (draw.kind == eng::core::DrawRecord::Kind::Sprite && draw.texture == texture) return draw.positions[0];
        }
        // Nothing drawn is kept apart from a corner at the origin, so a sprite missing from the
        // first frame fails the test instead of passing as a position.
        return std::nullopt;
    };
    for (const auto& c : cases) {
        field->AddObject(c.make());
        Frame();
        // The first corner is from the frame of arrival, the second from after an update. A view
        // that took its place only in its update would differ between the two.
        const auto first = drawnCorner(c.texture);
        Frame();
        const auto placed = drawnCorner(c.texture);
        ASSERT_TRUE(first && placed) << c.texture;
        EXPECT_FLOAT_EQ(first->X, placed->X) << c.texture;
        EXPECT_FLOAT_EQ(first->Y, placed->Y) << c.texture;
    }
}

// One cell every 15 frames, eight to a row, four rows, and over again.
TEST_F(TrapViewTest, PowerUpRunsThroughItsSheet)
{
    const auto view = AddView<ItemPowerUp>(AddModel<KwM::Game::ItemPowerUp>(64.0f, 0.0f, 32.0f));
    // Eight cells of 48 make the width of 384. The centre lies halfway across a cell and 3 above
    // its lower edge.
    EXPECT_EQ(view->GetTexture()->GetSize().X, 384);
    EXPECT_FLOAT_EQ(Center(*view).X, 24.0f);
    EXPECT_FLOAT_EQ(Center(*view).Y, 45.0f);
    // The cell is the frame divided by 15: 119 gives 7, the last of row 0, and 120 gives 8, the
    // first of row 1. Frame 479 gives 31, the last of the 32 cells, and 480 starts over. The
    // frames must rise, since one view runs through them all and its counter only goes up.
    const struct {
        int32_t frame;
        int32_t column;
        int32_t row;
    } cases[] = {{0, 0, 0}, {14, 0, 0}, {15, 1, 0}, {119, 7, 0}, {120, 0, 1}, {465, 7, 3}, {479, 7, 3}, {480, 0, 0}};
    for (const auto& c : cases) {
        // The cell of a frame count shows in the update that counts it.
        while (view->GetFrameCounter() <= c.frame) {
            Frame();
        }
        const auto source = Source(*view);
        EXPECT_FLOAT_EQ(source.X, 48.0f * static_cast<float>(c.column)) << c.frame;
        EXPECT_FLOAT_EQ(source.Y, 48.0f * static_cast<float>(c.row)) << c.frame;
        EXPECT_FLOAT_EQ(source.Width, 48.0f);
    }
}

}  // namespace
}  // namespace Kw::Game::Test

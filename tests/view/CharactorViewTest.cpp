#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "StderrCapture.h"
#include "ViewTestSupport.h"
#include "model/common/GameState.h"
#include "model/testing/Placing.h"
#include "model/testing/StandInKinds.h"
#include "view/Charactor.h"
#include "view/FieldProjection.h"

namespace Kw::Game::Test {
namespace {

using KwM::Game::Testing::StandInEnemy;
using KwM::Game::Testing::StandInPlayer;
using enum KwM::Game::GameState;

// Column and the row checks divide or multiply by this size, so they hold only for views that show
// the numbered sheet.
constexpr float kCell = 96.0f;
// With a 96 pixel cell and an offset of 15, the sprite's centre lies at 96 - 15 = 81, which puts
// the unit's feet on its position.
constexpr CharactorData kSheetUnit{.normal = {kCell, 15.0f, kNumberedSheet, kShadowMiddle}, .hpBarHeight = 80.0f};
// A second sheet, told apart by its texture and cell size.
constexpr UnitLook kTipLook{32.0f, 4.0f, u"Image/TipFrame.png", kShadowSmall};

// Models live in the client world and views on the field, so a test that makes several units
// removes both before the next one.
class CharactorViewTest : public ViewFixture {
protected:
    std::shared_ptr<Charactor> AddView(KwM::Game::Charactor& model, const CharactorData& data = kSheetUnit)
    {
        auto view = std::make_shared<Charactor>(model, data);
        field->AddObject(view);
        Frame();
        return view;
    }
    StandInEnemy& AddEnemy(float x = 64.0f, float h = 0.0f, float y = 32.0f)
    {
        auto& enemy = AddModel<StandInEnemy>(x, h, y);
        // Facing +x selects row 7, so a view that ignored the facing and stayed on row 0 would be
        // noticed.
        enemy.facingX = 1.0f;
        enemy.facingZ = 0.0f;
        return enemy;
    }

    static eng::core::RectF Source(const Charactor& view) { return view.GetCoreTextureObject()->GetSrc(); }
    // A source that starts at x = 192 is column 192 / 96 = 2.
    static int32_t Column(const Charactor& view) { return static_cast<int32_t>(Source(view).X / kCell); }
    // Updates until the view has placed its sprite for the frame count `frame`; the column it shows.
    static int32_t ColumnAt(const Charactor& view, int32_t frame)
    {
        // The sprite for count n is placed in the update that raises the count to n + 1, hence the
        // <=. Calls must ask for rising frames, because a count already passed just gives the
        // present column. The model must still be in its world: otherwise the count stands still
        // and this loop never ends.
        while (view.GetFramesSinceAdded() <= frame) {
            Frame();
        }
        return Column(view);
    }
    // The texture of the sprite drawn at `priority` in the last frame; none when nothing is.
    static std::optional<std::string> DrawnTexture(int32_t priority)
    {
        // Returns the first match; an empty optional means that no sprite was drawn there, which
        // differs from a sprite with an empty texture name.
        for (const auto& draw : Draws()) {
            if (draw.kind == eng::core::DrawRecord::Kind::Sprite && draw.priority == priority) {
                return draw.texture;
            }
        }
        return std::nullopt;
    }
    std::vector<std::string> EffectPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& effect : Effects()) {
            paths.emplace_back(effect->GetPath().begin(), effect->GetPath().end());
        }
        return paths;
    }
};

TEST_F(CharactorViewTest, SpriteHangsFromTheUnitsFeetOverItsShadow)
{
    auto& enemy = AddEnemy(64.0f, 0.0f, 32.0f);
    // Below the maximum on purpose, so that mixing up the two values would show.
    enemy.hp = 30.0f;
    enemy.maxHp = 50.0f;
    const auto view = AddView(enemy);
    Frame();

    EXPECT_FLOAT_EQ(view->GetPosition().X, 64.0f);
    EXPECT_FLOAT_EQ(view->GetPosition().Y, 96.0f);
    EXPECT_EQ(view->GetDrawingPriority(), 4192);
    const auto source = Source(*view);
    EXPECT_FLOAT_EQ(source.Y, 7 * kCell);  // facing +x
    EXPECT_FLOAT_EQ(source.Width, kCell);
    // Half the cell across, and the cell height less the look's offset of 15 down.
    const auto center = view->GetCoreDrawnObject()->GetCenterPosition();
    EXPECT_FLOAT_EQ(center.X, 48.0f);
    EXPECT_FLOAT_EQ(center.Y, 81.0f);
    EXPECT_FLOAT_EQ(view->GetHP(), 30.0f);
    EXPECT_FLOAT_EQ(view->GetMaxHP(), 50.0f);

    EXPECT_EQ(DrawnTexture(4192), "Image/Test/NumberedSheet.png");
    // The checks in the loop run only if a shadow is drawn at all, so the flag makes a missing
    // shadow fail.
    bool shadow = false;
    for (const auto& draw : Draws()) {
        if (draw.priority == kShadowPriority) {
            shadow = true;
            EXPECT_EQ(draw.texture, "Image/Shadow/ShadowUnitMiddle.png");
            EXPECT_FLOAT_EQ(draw.positions[0].X, 64.0f - 24.0f);  // a 48 x 24 shadow centred on the feet
            EXPECT_FLOAT_EQ(draw.positions[0].Y, 96.0f - 12.0f);
        }
    }
    EXPECT_TRUE(shadow);
}

TEST_F(CharactorViewTest, FacingPicksTheRow)
{
    auto& enemy = AddEnemy();
    const auto view = AddView(enemy);
    // Each quarter turn moves two rows down the sheet: (0, 1) is row 1, (-1, 0) row 3, (0, -1) row
    // 5 and (1, 0) row 7.
    const struct {
        float dx, dy;
        int32_t row;
    } cases[] = {{1, 0, 7}, {0, 1, 1}, {-1, 0, 3}, {0, -1, 5}};
    for (const auto& c : cases) {
        enemy.facingX = c.dx;
        enemy.facingZ = c.dy;
        // One frame is enough, as the facing is read again on each update and the view need not be
        // made anew.
        Frame();
        EXPECT_FLOAT_EQ(Source(*view).Y, c.row * kCell) << c.dx << "," << c.dy;
    }
}

// Walking turns a column every 15 frames, anything else every 30; the count goes on through state
// changes, which only restart the count since the change.
TEST_F(CharactorViewTest, WalkCadenceIsNotResetByAStateChange)
{
    auto& enemy = AddEnemy();
    // Code 1 is the walking state; it is set before the view exists, so the first frame already
    // uses the faster pace.
    enemy.SetStateCode(1);
    const auto view = AddView(enemy);
    // 14 / 15 is 0 and 15 / 15 is 1, so these two lines fix the exact frame of the turn.
    EXPECT_EQ(ColumnAt(*view, 14), 0);
    EXPECT_EQ(ColumnAt(*view, 15), 1);
    EXPECT_EQ(ColumnAt(*view, 100), 2);  // (100 / 15) mod 4 columns

    enemy.SetStateCode(0);
    // Zero without a frame in between: the change is told to the view at once.
    EXPECT_EQ(view->GetFramesSinceStateChange(), 0);
    // The count goes on from 101: 101 / 30 is 3. Had the change reset it, the sprite would be back
    // in column 0.
    EXPECT_EQ(ColumnAt(*view, 101), 3);  // (101 / 30) mod 4
    // The call above ran exactly one frame, from a count of 101 to 102.
    EXPECT_EQ(view->GetFramesSinceStateChange(), 1);
    enemy.SetStateCode(1);
    EXPECT_EQ(ColumnAt(*view, 120), 0);  // (120 / 15) mod 4
}

// A unit without an enlarged sheet is drawn 1.5 times as large from its normal one. A unit with
// such a sheet switches texture and cell size and stays at scale 1. Both must return to normal
// when the model shrinks again.
TEST_F(CharactorViewTest, EnlargedUnitGrowsOrSwitchesToItsEnlargedSheet)
{
    CharactorData withSheet = kSheetUnit;
    withSheet.enlarged = kTipLook;
    struct Case {
        const CharactorData* data;
        float enlargedScale;
        const char* enlargedTexture;
        float enlargedCell;
    };
    const Case cases[] = {{&kSheetUnit, 1.5f, "Image/Test/NumberedSheet.png", kCell},
                          {&withSheet, 1.0f, "Image/TipFrame.png", 32.0f}};
    for (const auto& c : cases) {
        auto& enemy = AddEnemy();
        const auto view = AddView(enemy, *c.data);
        // Read before the unit grows: the sprite is looked up at this priority afterwards, so
        // growing must not change it.
        const int32_t priority = view->GetDrawingPriority();
        enemy.large = true;
        Frame();
        EXPECT_FLOAT_EQ(view->GetScale().X, c.enlargedScale);
        EXPECT_FLOAT_EQ(Source(*view).Width, c.enlargedCell);
        EXPECT_EQ(DrawnTexture(priority), c.enlargedTexture);

        enemy.large = false;
        Frame();
        EXPECT_FLOAT_EQ(view->GetScale().X, 1.0f);
        EXPECT_FLOAT_EQ(Source(*view).Width, kCell);
        EXPECT_EQ(DrawnTexture(priority), "Image/Test/NumberedSheet.png");
        field->RemoveObject(view);
        client.RemoveObject(&enemy, 0);
        Frame();
    }
}

// A missing texture or a cell size that fits no cell gives a sheet of 0 columns or rows: nothing is
// drawn (a sprite without a cell would show the whole sheet or a plain rectangle).
TEST_F(CharactorViewTest, SheetWithoutCellsDrawsNothing)
{
    // Made before the first view, since the warning is written while a sheet is being loaded.
    StderrCapture warnings;
    // In order: a file that does not exist, a cell size of 0 that cannot be divided by, a cell too
    // large for the sheet, and no path at all.
    const UnitLook looks[] = {{kCell, 15.0f, u"Image/Test/NoSuchSheet.png"},
                              {0.0f, 15.0f, kNumberedSheet},
                              {1000.0f, 15.0f, kNumberedSheet},
                              {kCell, 15.0f, u""}};
    for (const auto& look : looks) {
        auto& enemy = AddEnemy();
        enemy.SetStateCode(1);
        const auto view = AddView(enemy, {.normal = look});
        // Twenty frames go past the first walking turn at 15, so choosing a new column must not
        // bring the sprite back.
        Frame(20);
        EXPECT_FALSE(view->GetIsDrawn()) << look.cellSize;
        EXPECT_EQ(DrawnTexture(view->GetDrawingPriority()), std::nullopt) << look.cellSize;
        field->RemoveObject(view);
        client.RemoveObject(&enemy, 0);
        Frame();
    }
    EXPECT_TRUE(warnings.Told("engine: no file")) << warnings.Said();
}

TEST_F(CharactorViewTest, CreatedEffectAndSoundOnlyOnceTheGameIsUnderWay)
{
    for (const KwM::Game::GameState phase : {kStateNotStarted, kStateConversation, kStatePreparation, kStateWave}) {
        client.phase = phase;
        // The height of 10 makes the lifted point differ from the one on the ground, so the
        // effect's position shows that the height was used.
        auto& enemy = AddEnemy(64.0f, 10.0f, 32.0f);
        const auto view = AddView(enemy);
        const auto effects = Effects();
        const auto sounds = TakeSounds();
        // Relies on the order of the states: the first two are silent, and from preparation on the
        // cue is shown.
        if (phase <= kStateConversation) {
            EXPECT_TRUE(effects.empty()) << int{phase};
            EXPECT_TRUE(sounds.empty()) << int{phase};
        } else {
            ASSERT_EQ(effects.size(), 1u) << int{phase};
            EXPECT_EQ(effects[0]->GetPath(), u"Effect/UNIT_CREATED.efk");
            EXPECT_EQ(effects[0]->GetDrawingPriority(), kOverlayPriority);
            EXPECT_FLOAT_EQ(effects[0]->GetPosition().Y, ProjectLifted(64.0f, 10.0f, 32.0f).Y);
            EXPECT_EQ(sounds, std::vector<std::string>{"SoundEffect/GameBasic/Unit_Created.wav"});
            // The effect would still be playing in the next phase, where exactly one is expected.
            effects[0]->Dispose();
        }
        // The unit is still alive, so taking out its view must show no vanishing; a leftover
        // effect or sound would spoil the next phase's exact counts.
        field->RemoveObject(view);
        client.RemoveObject(&enemy, 0);
        Frame();
    }
}

TEST_F(CharactorViewTest, StatusLooksFollowTheUnitAndAReplacedLookIsStoppedFirst)
{
    auto& enemy = AddEnemy();
    const auto view = AddView(enemy);
    enemy.IncVisualAffecter(1);
    // The factory gives null for 14, so the view must store no entry for it. Together with the
    // removal of a code never added, this leaves a map of size 1.
    enemy.IncVisualAffecter(14);  // a code without a look
    view->RemoveAffecterView(5);  // never added
    Frame();
    ASSERT_EQ(view->GetAffecterViews().size(), 1u);
    // This pointer is a copy, which keeps the look alive for the checks after the view has
    // replaced it.
    const auto ice = view->GetAffecterViews().at(1);
    EXPECT_EQ(ice->GetPath(), u"Effect/UNIT_ICE.efk");
    EXPECT_EQ(ice->GetLayer(), field);

    // Moves and turns the unit together: its looks must take the new place, priority and angle on
    // the next frame.
    KwM::Game::Testing::Placing::At(enemy, 96.0f, 0.0f, 160.0f);
    enemy.facingX = 0.0f;
    enemy.facingZ = 1.0f;
    Frame();
    const auto lifted = ProjectLifted(96.0f, 0.0f, 160.0f);
    EXPECT_FLOAT_EQ(ice->GetPosition().X, lifted.X);
    EXPECT_FLOAT_EQ(ice->GetPosition().Y, lifted.Y);
    EXPECT_EQ(ice->GetDrawingPriority(), LiftedPriority(lifted.Y));
    EXPECT_FLOAT_EQ(ice->facingAngle, 0.0f);

    // Called on the view directly, so the model still knows of just one use of code 1. The old
    // look is asked to stop before another takes its entry; left playing, it would loop on with
    // nobody to end it.
    view->AddAffecterView(1);
    EXPECT_TRUE(ice->stopRequested);
    EXPECT_NE(view->GetAffecterViews().at(1), ice);

    const auto replacement = view->GetAffecterViews().at(1);
    // One Inc was made for this code, so one Dec ends it, and the view hears of it without a
    // frame.
    enemy.DecVisualAffecter(1);
    EXPECT_TRUE(replacement->stopRequested);
    EXPECT_TRUE(view->GetAffecterViews().empty());

    enemy.IncVisualAffecter(5);
    // The look is there as soon as the model reports it; at() would throw if it came only with the
    // next frame.
    const auto stun = view->GetAffecterViews().at(5);
    field->RemoveObject(view);
    Frame();
    // A view that leaves must stop its looks, because they loop until told otherwise and would
    // stay on the field without a unit.
    EXPECT_TRUE(stun->stopRequested);
    EXPECT_TRUE(view->GetAffecterViews().empty());
}

TEST_F(CharactorViewTest, VanishingShowsTheDestroyedEffectWhereTheUnitWasDrawn)
{
    auto& enemy = AddEnemy(64.0f, 20.0f, 32.0f);
    const auto view = AddView(enemy);
    Frame();
    TakeSounds();
    // Saved while the unit lives, because its death takes it out of the world and the effect must
    // appear where it was last drawn.
    const auto drawnAt = view->GetPosition();
    enemy.SetHP(0.0f);
    Frame();
    const auto effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->GetPath(), u"Effect/UNIT_DESTROYED_WHITE.efk");
    EXPECT_FLOAT_EQ(effects[0]->GetPosition().X, drawnAt.X);
    EXPECT_FLOAT_EQ(effects[0]->GetPosition().Y, drawnAt.Y);
    EXPECT_FLOAT_EQ(effects[0]->GetScale().X, 2.0f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SoundEffect/GameBasic/Unit_Destroyed.wav"});
    // Bringing the health to 0 was enough to remove the model from its world; the test never calls
    // RemoveObject.
    EXPECT_EQ(enemy.GetWorld(), nullptr);
}

// Two game steps in one frame: a unit is made and dies before its view is set up, and the battle
// may take the view out in that frame too. Heroine or enemy, its destroyed effect still shows.
TEST_F(CharactorViewTest, AUnitGoneBeforeItsViewIsSetUpStillShowsItsVanishing)
{
    for (const bool heroine : {false, true}) {
        for (const bool takenOut : {false, true}) {
            SCOPED_TRACE(std::string(heroine ? "heroine" : "enemy") + (takenOut ? ", taken out" : ""));
            KwM::Game::Charactor& unit =
                heroine ? static_cast<KwM::Game::Charactor&>(AddModel<StandInPlayer>(64.0f, 20.0f, 32.0f))
                        : AddEnemy(64.0f, 20.0f, 32.0f);
            // Made before the health drops, so the view already holds the death slot although it
            // is not on the field.
            const auto view = std::make_shared<Charactor>(unit, kSheetUnit);
            unit.SetHP(0.0f);
            // Makes sure the case is the intended one: the model must be gone before the field
            // first sees its view.
            ASSERT_EQ(unit.GetWorld(), nullptr);
            field->AddObject(view);
            if (takenOut) field->RemoveObject(view);
            Frame();
            int shown = 0;
            for (const auto& effect : Effects()) {
                // Other effects, such as that of the unit's creation, are passed over; only the
                // vanishing is counted.
                if (effect->GetPath() != u"Effect/UNIT_DESTROYED_WHITE.efk") continue;
                ++shown;
                EXPECT_FLOAT_EQ(effect->GetPosition().X, view->GetPosition().X);
                EXPECT_FLOAT_EQ(effect->GetPosition().Y, view->GetPosition().Y);
            }
            EXPECT_EQ(shown, 1);
            const auto sounds = TakeSounds();
            // Exactly one: the vanishing must neither be lost before the setup nor be shown again
            // when the view is taken out.
            EXPECT_EQ(std::ranges::count(sounds, "SoundEffect/GameBasic/Unit_Destroyed.wav"), 1);
            for (const auto& effect : Effects()) effect->Dispose();
            // The unit left its world when it died, so only a view that is still on the field
            // needs removing.
            if (!takenOut) field->RemoveObject(view);
            Frame();
        }
    }
}

TEST_F(CharactorViewTest, PowerUpEffectByCounterAndNothingOutsideTheFour)
{
    auto& heroine = AddModel<StandInPlayer>(64.0f, 0.0f, 32.0f);
    const auto view = AddView(heroine);
    TakeSounds();
    // The index is signed, so the view has to turn away values on both sides of 0 to 3 before it
    // picks an effect; 4 and -1 are the nearest misses.
    const struct {
        int32_t index;
        const char16_t* effect;
    } cases[] = {{0, u"Effect/POWERUP_GET_B.efk"}, {1, u"Effect/POWERUP_GET_R.efk"}, {2, u"Effect/POWERUP_GET_G.efk"},
                 {3, u"Effect/POWERUP_GET_W.efk"}, {4, nullptr},  {-1, nullptr}, {INT32_MIN, nullptr}};
    for (const auto& c : cases) {
        heroine.onItem(0, c.index);
        Frame();
        const auto effects = Effects();
        const auto sounds = TakeSounds();
        if (c.effect == nullptr) {
            EXPECT_TRUE(effects.empty()) << c.index;
            EXPECT_TRUE(sounds.empty()) << c.index;
            continue;
        }
        ASSERT_EQ(effects.size(), 1u) << c.index;
        EXPECT_EQ(effects[0]->GetPath(), c.effect);
        EXPECT_FLOAT_EQ(effects[0]->GetScale().X, 2.0f);
        EXPECT_EQ(sounds, std::vector<std::string>{"SoundEffect/GameBasic/PowerUp_Get.wav"});
        // Ends the effect so that the next index again starts from an empty field.
        effects[0]->Dispose();
        Frame();
    }
}

TEST_F(CharactorViewTest, HeroinesSoundTheirSlotChanges)
{
    auto& heroine = AddModel<StandInPlayer>(64.0f, 0.0f, 32.0f);
    auto& enemy = AddEnemy();
    const auto heroineView = AddView(heroine);
    // The enemy's view is on the field as well, so the single sound below shows that it adds none
    // to a heroine's change.
    const auto enemyView = AddView(enemy);
    TakeSounds();
    // Calling an empty slot would fail, so the test stops here if the view did not fill it.
    ASSERT_TRUE(heroine.onMenuSlot);
    heroine.onMenuSlot(2);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SoundEffect/GameUI/ChangeSlot.wav"});
}

// A model's slot holds one function: a view that goes empties the slots it filled, and leaves alone
// those a later view of the same model filled since.
TEST_F(CharactorViewTest, ViewClearsOnlyTheNotificationsItStillHolds)
{
    auto& heroine = AddModel<StandInPlayer>(64.0f, 0.0f, 32.0f);
    auto first = AddView(heroine);
    // The second view overwrites the slots that the first one filled, so from here on they belong
    // to the second.
    auto second = AddView(heroine);
    field->RemoveObject(first);
    // Gives up the test's own pointer, so that neither removing the first view nor destroying it
    // may touch the second one's slots.
    first.reset();
    Frame();
    EXPECT_TRUE(heroine.onStateChanged);
    EXPECT_TRUE(heroine.onDeath);
    EXPECT_TRUE(heroine.onMenuSlot);

    field->RemoveObject(second);
    Frame();
    // All six slots of the model must be empty now, or a later notification would call into a view
    // that has gone.
    EXPECT_FALSE(heroine.onStateChanged);
    EXPECT_FALSE(heroine.onDeath);
    EXPECT_FALSE(heroine.onVisualAffecterAdded);
    EXPECT_FALSE(heroine.onVisualAffecterRemoved);
    EXPECT_FALSE(heroine.onItem);
    EXPECT_FALSE(heroine.onMenuSlot);
}

TEST_F(CharactorViewTest, ModelThatLeftItsWorldFreezesTheView)
{
    auto& enemy = AddEnemy();
    enemy.SetStateCode(1);
    const auto view = AddView(enemy);
    // Stops before the first walking turn at 15, and the 20 frames below would carry a running
    // count past it.
    Frame(3);
    const auto position = view->GetPosition();
    const int32_t frames = view->GetFramesSinceAdded();
    client.RemoveObject(&enemy, 0);
    // Each change comes after the model has left, so following any of them would show in the
    // view's position or scale.
    KwM::Game::Testing::Placing::At(enemy, 500.0f, 0.0f, 500.0f);
    enemy.large = true;
    Frame(20);
    EXPECT_FLOAT_EQ(view->GetPosition().X, position.X);
    EXPECT_FLOAT_EQ(view->GetPosition().Y, position.Y);
    EXPECT_FLOAT_EQ(view->GetScale().X, 1.0f);
    // The frame count stands still too, so the walking sprite does not go on turning its columns.
    EXPECT_EQ(view->GetFramesSinceAdded(), frames);
}

}  // namespace
}  // namespace Kw::Game::Test

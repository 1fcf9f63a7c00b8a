/*
 * Checks the views that the enemy table makes from a kind byte, first as data and then as they
 * behave on the field. The table tests create views straight from the table, comparing each with
 * an expected row or with the heroine view it shares, and require null for bytes that are no enemy
 * kind. The placement test compares where a view stands before and after its set-up. The remaining
 * tests put one special view on the field, change its model or sheet, run frames and read the
 * drawn source rectangle or the attached effect.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ViewTestSupport.h"
#include "engine/Resources.h"
#include "model/common/KindTable.h"
#include "model/testing/StandInKinds.h"
#include "view/EnemyViews.h"
#include "view/FieldProjection.h"
#include "view/HeroineViews.h"

namespace Kw::Game::Test {
namespace {

using KwM::Game::Testing::StandInEnemy;
using KwM::Game::Testing::StandInPlayer;

// The table under test, built from the same rows the views use; its Create answers null for a byte
// without a row.
constexpr EnemyViewTable kEnemyViews{kEnemyViewRows};

// One enemy look as the enemy table gives it.
struct EnemyLook {
    // The byte passed to Create; it also labels a failed expectation.
    int kind;
    std::u16string_view sheet;
    float cell;
    float foot;
    float barHeight;
    int32_t shadow;
    std::u16string_view destroyed;
    // Left at these defaults for a kind without an enlarged sheet: the test then requires an empty
    // path and zero sizes, so a look added by mistake is noticed too.
    std::u16string_view enlarged = {};
    float enlargedCell = 0.0f;
    float enlargedFoot = 0.0f;
};

constexpr int32_t kSmallShadow = kShadowSmall, kMiddleShadow = kShadowMiddle;

// clang-format off
const EnemyLook kEnemyLooks[] = {
    {0, u"Image/SmallCharactor/Fairy.png", 48, 7, 40, kSmallShadow, kDestroyedWhite, u"Image/SmallCharactor/Fairy_L.png", 64, 10},
    {1, u"Image/SmallCharactor/RapidFairy.png", 48, 7, 40, kMiddleShadow, kDestroyedGreen, u"Image/SmallCharactor/RapidFairy_L.png", 64, 10},
    {2, u"Image/SmallCharactor/ArcherFairy.png", 48, 7, 40, kMiddleShadow, kDestroyedBlue, u"Image/SmallCharactor/ArcherFairy_L.png", 64, 10},
    {3, u"Image/SmallCharactor/FlyingFairy.png", 48, 7, 40, kMiddleShadow, kDestroyedGreen, u"Image/SmallCharactor/FlyingFairy_L.png", 64, 10},
    {4, u"Image/SmallCharactor/SuicideBomber.png", 48, 7, 40, kMiddleShadow, kDestroyedRed},
    {5, u"Image/SmallCharactor/AssaultArcher.png", 48, 7, 40, kSmallShadow, kDestroyedAqua, u"Image/SmallCharactor/AssaultArcher_L.png", 64, 10},
    {6, u"Image/SmallCharactor/LightArmor.png", 48, 7, 40, kMiddleShadow, kDestroyedGreen, u"Image/SmallCharactor/LightArmor_L.png", 64, 10},
    {7, u"Image/SmallCharactor/HeavyArmor.png", 48, 7, 40, kMiddleShadow, kDestroyedWhite, u"Image/SmallCharactor/HeavyArmor_L.png", 64, 10},
    {8, u"Image/SmallCharactor/MetalArmor.png", 48, 7, 40, kSmallShadow, kDestroyedAqua},
    {9, u"Image/SmallCharactor/Quantity.png", 48, 7, 40, kSmallShadow, kDestroyedWhite, u"Image/SmallCharactor/Quantity_L.png", 64, 10},
    {10, u"Image/SmallCharactor/Quantity.png", 48, 7, 40, kSmallShadow, kDestroyedWhite, u"Image/SmallCharactor/Quantity_L.png", 64, 10},
    {11, u"Image/SmallCharactor/Cavalry.png", 48, 7, 40, kMiddleShadow, kDestroyedRed, u"Image/SmallCharactor/Cavalry_L.png", 64, 10},
    {12, u"Image/SmallCharactor/Cannon.png", 48, 7, 40, kMiddleShadow, kDestroyedWhite},
    {13, u"Image/SmallCharactor/Summoner.png", 48, 7, 40, kMiddleShadow, kDestroyedWhite},
    {14, u"Image/SmallCharactor/FlyingAttacker.png", 48, 7, 40, kMiddleShadow, kDestroyedRed},
    {15, u"Image/SmallCharactor/TrapStunner.png", 48, 7, 40, kMiddleShadow, kDestroyedWhite},
    {16, u"Image/SmallCharactor/PlayerStunner.png", 48, 7, 40, kMiddleShadow, kDestroyedBlue},
    {17, u"Image/SmallCharactor/Decoy.png", 48, 7, 40, kMiddleShadow, kDestroyedWhite},
    {18, u"Image/SmallCharactor/Bomb.png", 48, 7, 40, kMiddleShadow, kDestroyedWhite},
    {19, u"Image/SmallCharactor/MineBomb.png", 48, 7, 40, kMiddleShadow, kDestroyedWhite},
    {20, u"Image/SmallCharactor/StunMine.png", 48, 7, 40, kMiddleShadow, kDestroyedWhite},
    {30, u"Image/SmallCharactor/DunwickMinion.png", 48, 7, 40, kMiddleShadow, kDestroyedGreen,
     u"Image/SmallCharactor/DunwickMinion_L.png", 64, 10},
    {31, u"Image/Heroine/Quillet.png", 96, 15, 80, kMiddleShadow, kDestroyedWhite},
    {32, u"Image/Heroine/Velloran.png", 96, 15, 80, kMiddleShadow, kDestroyedWhite},
    {38, u"Image/SmallCharactor/Jewel_0.png", 48, 7, 40, kMiddleShadow, kDestroyedWhite},
    {44, u"Image/LargeCharacter/Brontaric.png", 192, 45, 200, kMiddleShadow, kDestroyedWhite},
    {45, u"Image/Heroine/Tressily.png", 96, 15, 80, kMiddleShadow, kDestroyedWhite},
    {46, u"Image/SmallCharactor/ZombiFairy.png", 48, 7, 40, kSmallShadow, kDestroyedWhite},
    {47, u"Image/SmallCharactor/CorvaleDoll.png", 48, 7, 40, kSmallShadow, kDestroyedWhite},
};
// clang-format on

// The named enemies that fight as a heroine, by enemy kind: the heroine kind whose view they wear.
const std::map<int, int> kHeroineLookedEnemies = {{21, 12}, {22, 13}, {23, 14}, {24, 8},  {25, 7},  {26, 20}, {27, 19},
                                                  {28, 16}, {29, 10}, {33, 1},  {34, 9},  {35, 3},  {36, 2},  {37, 21},
                                                  {39, 4},  {40, 0},  {41, 6},  {42, 17}, {43, 18}};

// Adds enemies with a known facing and puts their views on the field already set up, so that a
// test can go straight to what is drawn.
class EnemyViewsTest : public ViewFixture {
protected:
    StandInEnemy& AddEnemy(float x, float h, float y)
    {
        auto& enemy = AddModel<StandInEnemy>(x, h, y);
        // The sheet's row follows the facing, so it is fixed here to +x; the robot test relies on
        // this when it expects row 7.
        enemy.facingX = 1.0f;
        enemy.facingZ = 0.0f;
        return enemy;
    }
    template <class View>
    std::shared_ptr<View> AddView(StandInEnemy& enemy)
    {
        // The view is made as its own class, not through the table, so that tests can reach
        // members such as the goal effect. The frame after adding it lets the layer set it up
        // before the test looks.
        auto view = std::make_shared<View>(enemy);
        field->AddObject(view);
        Frame();
        return view;
    }
    // The part of the sheet being drawn, in pixels: divided by the cell size, X gives the column
    // and Y the row.
    static eng::core::RectF Source(const Charactor& view) { return view.GetCoreTextureObject()->GetSrc(); }
};

// Enemy kinds come from the host: each of 0-47 has its look, and no other byte has one.
TEST_F(EnemyViewsTest, EveryEnemyKindHasItsLook)
{
    // One enemy model serves for every kind, since the look is chosen by the byte passed to Create
    // and not by the model. These views are never added to the field; only their data and type are
    // read.
    auto& enemy = AddEnemy(64.0f, 0.0f, 32.0f);
    auto& heroine = AddModel<StandInPlayer>(64.0f, 0.0f, 32.0f);
    for (const EnemyLook& expected : kEnemyLooks) {
        const auto view = kEnemyViews.Create(static_cast<uint8_t>(expected.kind), enemy);
        ASSERT_NE(view, nullptr) << expected.kind;
        const CharactorData& data = view->GetData();
        EXPECT_EQ(data.normal.sheet, expected.sheet) << expected.kind;
        EXPECT_FLOAT_EQ(data.normal.cellSize, expected.cell) << expected.kind;
        EXPECT_FLOAT_EQ(data.normal.footOffset, expected.foot) << expected.kind;
        EXPECT_EQ(data.normal.shadowKind, expected.shadow) << expected.kind;
        EXPECT_FLOAT_EQ(data.hpBarHeight, expected.barHeight) << expected.kind;
        EXPECT_TRUE(data.hpBarShown) << expected.kind;
        EXPECT_EQ(data.destroyed.effect, expected.destroyed) << expected.kind;
        EXPECT_EQ(data.created.effect, u"Effect/UNIT_CREATED.efk") << expected.kind;
        EXPECT_EQ(data.enlarged.sheet, expected.enlarged) << expected.kind;
        EXPECT_FLOAT_EQ(data.enlarged.cellSize, expected.enlargedCell) << expected.kind;
        EXPECT_FLOAT_EQ(data.enlarged.footOffset, expected.enlargedFoot) << expected.kind;
        // Middle is expected for every row, including those whose normal shadow is small and those
        // without an enlarged sheet.
        EXPECT_EQ(data.enlarged.shadowKind, kShadowMiddle) << expected.kind;
    }
    // These 19 kinds and the 29 rows above make up the 48 enemy kinds. They are compared by the
    // class of the object made, not by the pointer's type: enemy 21, for example, must give the
    // same class as heroine 12.
    for (const auto& [kind, heroineKind] : kHeroineLookedEnemies) {
        const auto view = kEnemyViews.Create(static_cast<uint8_t>(kind), enemy);
        const auto heroineView = kHeroineViews.Create(static_cast<uint8_t>(heroineKind), heroine);
        ASSERT_NE(view, nullptr) << kind;
        EXPECT_EQ(typeid(*view), typeid(*heroineView)) << kind;
    }
    // Kinds 44 and 45 passed the data check above like the others, but they also need classes of
    // their own for their poses and goal effect.
    EXPECT_EQ(typeid(*kEnemyViews.Create(44, enemy)), typeid(EnemyBrontaric));
    EXPECT_EQ(typeid(*kEnemyViews.Create(45, enemy)), typeid(EnemyMagicCircle));
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    // Bytes that the kind table knows are skipped, as they were checked above; the rest must give
    // no view.
    for (int kind = 0; kind <= 255; ++kind) {
        if (KwM::Game::FindKind(KwM::Game::KindFamily::kEnemy, static_cast<uint8_t>(kind)) != nullptr) continue;
        EXPECT_EQ(kEnemyViews.Create(static_cast<uint8_t>(kind), enemy), nullptr) << kind;
    }
}

// A unit's view stands where its unit stands from the moment it is made, not only once its layer
// has set it up: the camera and the floating numbers read the place of a view added in the same
// frame. Every heroine and enemy look, the robot's (which stands on the ground whatever its
// height) among them, on a unit above the ground.
TEST_F(EnemyViewsTest, EveryUnitsViewStandsOnItsUnitFromTheMomentItIsMade)
{
    // Both units are above the ground at different places, so a view that ignored the height when
    // made but used it at set-up, or the reverse, would show a difference.
    auto& enemy = AddEnemy(64.0f, 20.0f, 32.0f);
    auto& heroine = AddModel<StandInPlayer>(96.0f, 12.0f, 160.0f);
    std::vector<std::pair<std::string, std::shared_ptr<Charactor>>> views;
    for (int kind = 0; kind <= 255; ++kind) {
        // Every byte is tried and null answers are passed over, so kinds added to either table
        // later are covered without a change here.
        if (auto view = kEnemyViews.Create(static_cast<uint8_t>(kind), enemy))
            views.emplace_back("enemy " + std::to_string(kind), view);
        if (auto view = kHeroineViews.Create(static_cast<uint8_t>(kind), heroine))
            views.emplace_back("heroine " + std::to_string(kind), view);
    }
    // The enemy kinds alone come to 48, so a larger number shows that heroine views are among
    // them. It also keeps the loops below from passing on an empty list.
    ASSERT_GT(views.size(), 48u);
    std::vector<eng::Vector2DF> made;
    for (const auto& [name, view] : views) {
        // The place has to be read before the view is added and the frame runs, or the set-up
        // would already have had its chance to correct it.
        made.push_back(view->GetPosition());
        field->AddObject(view);
    }
    Frame();
    for (size_t i = 0; i < views.size(); ++i) {
        // Compared exactly, not within a tolerance: set-up must arrive at the very same place, so
        // the view does not shift at all in its first frame.
        EXPECT_EQ(made[i].X, views[i].second->GetPosition().X) << views[i].first;
        EXPECT_EQ(made[i].Y, views[i].second->GetPosition().Y) << views[i].first;
    }
    // Without this, views left at the origin both before and after set-up would compare equal and
    // pass.
    EXPECT_NE(views.front().second->GetPosition().Y, 0.0f) << "set up off the origin";
}

// The robot's columns are poses: a walk of columns 1-6 every 120 frames, and when it stops, column
// 0 for 12 frames, 7 for the next 20 and 8 from then on; its row is its facing's, as every unit's.
TEST_F(EnemyViewsTest, BrontaricWalksThroughItsPosesAndSettlesWhenItStops)
{
    auto& robot = AddEnemy(64.0f, 20.0f, 32.0f);
    // The state is set before the view is made, so the robot walks from count 0 and the walk table
    // can start there.
    robot.SetStateCode(1);
    const auto view = AddView<EnemyBrontaric>(robot);
    // The column shown for the count `frame`, and for `frames` counted since the last state change.
    const auto column = [&](auto counted, int32_t frame) {
        // Runs until the counter has passed `frame`: asked for 21, it stops once the counter reads
        // 22, when the picture on view is the one chosen at 21. Counters only move forward here,
        // so each table must list its frames in rising order; an earlier frame would return at
        // once with the present column.
        while (counted() <= frame) {
            Frame();
        }
        // The robot's cells are 192 pixels wide, so a source X of 384 is column 2.
        return static_cast<int32_t>(Source(*view).X / 192.0f);
    };
    // Two clocks are needed: the walk is checked against the frames since the view was added, the
    // standing poses against those since the last change of state.
    const auto sinceAdded = [&] { return view->GetFramesSinceAdded(); };
    const auto sinceChange = [&] { return view->GetFramesSinceStateChange(); };
    // Each pair holds the first or last frame of a column. Column 1 lasts for frames 0-21, columns
    // 2 to 5 take 20 frames each from 22, 42, 62 and 82, and column 6 has only 102-119 before the
    // cycle starts again at 120. Frame 240 shows that the second round begins the same way.
    const int32_t walking[][2] = {{0, 1},   {21, 1},  {22, 2},  {41, 2},  {42, 3},  {61, 3}, {62, 4},
                                  {81, 4},  {82, 5},  {101, 5}, {102, 6}, {119, 6}, {120, 1}, {240, 1}};
    for (const auto& [frame, expected] : walking) {
        EXPECT_EQ(column(sinceAdded, frame), expected) << "walking, frame " << frame;
    }
    EXPECT_FLOAT_EQ(Source(*view).Y, 7 * 192.0f);  // facing +x
    EXPECT_FLOAT_EQ(Source(*view).Width, 192.0f);

    // Stopping restarts the count since the state change, so the standing table begins at 0 again
    // however long the robot has walked.
    robot.SetStateCode(0);
    // Again the edges of each pose; frame 200 shows that column 8 is held and does not give way to
    // another cycle.
    const int32_t standing[][2] = {{0, 0}, {11, 0}, {12, 7}, {31, 7}, {32, 8}, {200, 8}};
    for (const auto& [frame, expected] : standing) {
        EXPECT_EQ(column(sinceChange, frame), expected) << "standing, frame " << frame;
    }

    // It stands on the ground: neither its place nor its priority rises with the model's height.
    const auto ground = ProjectUnit(64.0f, 0.0f, 32.0f);
    EXPECT_FLOAT_EQ(view->GetPosition().X, ground.X);
    EXPECT_FLOAT_EQ(view->GetPosition().Y, ground.Y);
    // The priority comes from the projected ground Y plus 4096, so a robot lower on the screen is
    // drawn over those behind it.
    EXPECT_EQ(view->GetDrawingPriority(), static_cast<int32_t>(ground.Y + 4096.0f));
    const auto centre = view->GetCoreDrawnObject()->GetCenterPosition();
    // The centre lies at the feet: half the 192-pixel cell across, and 192 - 45 = 147 down, 45
    // being the foot offset in the row for kind 44.
    EXPECT_FLOAT_EQ(centre.X, 96.0f);
    EXPECT_FLOAT_EQ(centre.Y, 147.0f);
}

// A sheet shorter than one cell has no rows to pick from: the robot is not drawn, rather than
// dividing by none.
TEST_F(EnemyViewsTest, BrontaricOnASheetWithoutRowsDrawsNothing)
{
    auto& robot = AddEnemy(64.0f, 0.0f, 32.0f);
    const auto view = AddView<EnemyBrontaric>(robot);
    // Shown to be drawn with its own sheet first, so that its absence later can only come from the
    // sheets put in.
    ASSERT_TRUE(view->GetIsDrawn());
    for (const char16_t* sheet : {u"Image/Shadow/ShadowUnitSmall.png", u"Image/Trap/SlowingFloor.png"}) {
        // In whole numbers 16 / 192 and 128 / 192 are both 0 rows. The second sheet is wide enough
        // for a column, so it is the missing row alone that must stop the drawing.
        view->SetTexture(eng::LoadTexture2D(sheet));  // 32 x 16 and 256 x 128: no 192-pixel row
        // Walking and standing pick their columns differently, so both are tried on each sheet.
        for (const uint8_t state : {1, 0}) {
            robot.SetStateCode(state);
            // 40 frames go past the last change of standing pose at 32, so each of its columns has
            // come up by then.
            Frame(40);
            EXPECT_FALSE(view->GetIsDrawn());
        }
    }
}

TEST_F(EnemyViewsTest, MagicCircleKeepsItsGoalEffectUntilRemoved)
{
    auto& circle = AddEnemy(64.0f, 0.0f, 32.0f);
    const auto view = AddView<EnemyMagicCircle>(circle);
    Frame();
    // The test keeps its own shared pointer, so the effect can still be asked about after the view
    // has let go of it.
    const auto goal = view->GetGoalEffect();
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->GetPath(), u"Effect/GOAL.efk");
    EXPECT_EQ(goal->GetLayer(), field);
    EXPECT_FLOAT_EQ(goal->GetScale().X, 4.0f);
    const auto at = ProjectLifted(64.0f, 0.0f, 32.0f);
    EXPECT_FLOAT_EQ(goal->GetPosition().X, at.X);
    EXPECT_FLOAT_EQ(goal->GetPosition().Y, at.Y);
    Frame(200);
    EXPECT_EQ(goal->GetLayer(), field);  // it loops for as long as the circle stands

    // The removal takes hold at the next frame. The view then asks the effect to stop and drops
    // its pointer, but leaves the effect on the field to fade.
    field->RemoveObject(view);
    Frame();
    EXPECT_TRUE(goal->stopRequested);
    EXPECT_EQ(view->GetGoalEffect(), nullptr);
    // The looping effect would stay for good without the stop request; with it, 120 frames are
    // enough for the last particles to fade and the effect to leave.
    Frame(120);
    EXPECT_EQ(goal->GetLayer(), nullptr);
}

}  // namespace
}  // namespace Kw::Game::Test

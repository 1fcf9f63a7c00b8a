/*
 * Checks the numbers that float up over a unit when it is hit or when a kill pays out. Each test
 * asks the field for numbers through ShowDamageNumber or ShowKillRewards, steps the scene with
 * Frame, and then searches the field's objects for the effects it made. A request becomes visible
 * to the search after one Frame, and the number first moves in the Frame after that, so the frame
 * counts in the tests depend on this order. Tests that run several cases dispose of the numbers
 * between cases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FieldTestSupport.h"
#include "battle/DamageEffect.h"
#include "battle/RewardEffect.h"

namespace Kw::Game::test {
namespace {

using KwM::Game::Testing::StandInEnemy;

// A field with one enemy and its view at ground point (96, 64), screen (64, 80).
class FloatingNumberTest : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        Show(*built.world);
        enemy = built.Add<StandInEnemy>(96, 64, 1);
        view = scene->AddView(*enemy);
        Frame();
    }

    // The dynamic cast also matches derived types, so asking for RewardEffect finds combo and
    // money numbers together.
    template <class T>
    std::vector<std::shared_ptr<T>> Numbers() const
    {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& object : scene->field->GetObjects()) {
            if (auto number = std::dynamic_pointer_cast<T>(object)) {
                found.push_back(number);
            }
        }
        return found;
    }

    // Frames until no object of T is left in the field, at most `limit`.
    template <class T>
    int32_t FramesUntilGone(int32_t limit)
    {
        // Steps before it looks, so the result is at least 1 even if the field held no such object
        // at the start.
        for (int32_t frame = 1; frame <= limit; ++frame) {
            Frame();
            if (Numbers<T>().empty()) {
                return frame;
            }
        }
        // Still there after the limit; -1 cannot be mistaken for a frame count.
        return -1;
    }

    BuiltWorld built{{"######", "#....#", "#....#", "######"}};
    StandInEnemy* enemy = nullptr;
    std::shared_ptr<TestUnitView> view;
};

TEST_F(FloatingNumberTest, DamageSetsTheNumbersTextSizeAndColour)
{
    struct Case {
        int32_t damage;
        std::u16string text;
        float scale;
        eng::Color color;
    };
    const eng::Color white{255, 255, 255, 255};
    // From 5 to 50 the expected scale grows as 0.8 + (damage - 5) / 45, so 24 gives 0.8 + 19/45
    // and 50 gives 1.8. Smaller and negative damage stays at 0.8, and 9999 reaches the largest
    // scale, 2.8. The pair 24 and 25 pins the change from white to yellow.
    const Case cases[] = {
        {4, u"4", 0.8f, white},
        {-7, u"-7", 0.8f, white},
        {24, u"24", 0.8f + 19.0f / 45.0f, white},
        {25, u"25", 0.8f + 20.0f / 45.0f, {255, 255, 0, 255}},
        {50, u"50", 1.8f, {255, 0, 0, 255}},
        {9999, u"9999", 2.8f, {255, 0, 0, 255}},
        {12000, u"∞", 2.8f, {255, 0, 0, 255}},
        {INT32_MAX, u"∞", 2.8f, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        scene->field->ShowDamageNumber(*enemy, c.damage);
        Frame();
        const auto numbers = Numbers<DamageEffect>();
        ASSERT_EQ(numbers.size(), 1u);
        const auto& number = numbers[0];
        EXPECT_EQ(number->GetText(), c.text);
        EXPECT_EQ(number->GetDrawingPriority(), kDamageNumberPriority);
        EXPECT_NEAR(number->GetCurrentScale(), c.scale, 1e-5f) << c.damage;
        EXPECT_EQ(number->GetColor(), c.color) << c.damage;
        // The number must be gone before the next case, which expects to find exactly one; the
        // Frame after it lets the field drop it.
        number->Dispose();
        Frame();
    }
}

// The number starts 10 pixels over the view and jumps up by 2 s pixels in its first frame, then
// falls back, and goes after 41 frames.
TEST_F(FloatingNumberTest, ADamageNumberJumpsFallsAndGoesAfter41Frames)
{
    scene->field->ShowDamageNumber(*enemy, 50);
    Frame();  // added
    Frame();  // its first update
    const auto number = Numbers<DamageEffect>().at(0);
    const eng::Vector2DF start{view->GetPosition().X, view->GetPosition().Y - 10.0f};
    const eng::Vector2DF moved = number->GetPosition();
    // The jump is measured as a distance because it may also go sideways: at 50 damage the scale
    // is 1.8, so the first step is 3.6 pixels.
    EXPECT_NEAR(std::hypot(moved.X - start.X, moved.Y - start.Y), 2.0f * 1.8f, 1e-4f);
    EXPECT_LT(moved.Y, start.Y);
    float lowest = moved.Y;
    // Screen Y grows downwards, so the largest Y is the lowest point. These 30 frames bring the
    // number to 31 updates.
    for (int i = 0; i < 30; ++i) {
        Frame();
        lowest = std::max(lowest, number->GetPosition().Y);
    }
    EXPECT_GT(lowest, start.Y);  // fell back below where it started
    EXPECT_LT(number->GetColor().A, 255 * 0.98f * 0.98f);
    // 31 of the 41 frames have passed, so exactly 10 remain.
    EXPECT_EQ(FramesUntilGone<DamageEffect>(20), 41 - 31);
}

// A number for a unit whose view was added in the same frame (a hit as it arrives) starts over the
// unit, as any other: damage, combo and money alike.
TEST_F(FloatingNumberTest, NumbersForAViewAddedInTheSameFrameStartOverItsUnit)
{
    auto* arriving = built.Add<StandInEnemy>(128, 32, 2);
    const auto arrivingView = scene->AddView(*arriving);
    scene->field->ShowDamageNumber(*arriving, 50);
    // A combo of 3 and money above zero are both enough to show, which with the damage makes three
    // numbers.
    scene->field->ShowKillRewards(*arriving, 3, 15);
    Frame();  // added, not yet moved
    const eng::Vector2DF feet = Projection::Ground(128, 32);
    ASSERT_EQ(arrivingView->GetPosition().X, feet.X);
    std::vector<std::shared_ptr<eng::Object2D>> numbers;
    for (const auto& number : Numbers<DamageEffect>()) numbers.push_back(number);
    for (const auto& number : Numbers<ComboEffect>()) numbers.push_back(number);
    for (const auto& number : Numbers<MoneyEffect>()) numbers.push_back(number);
    ASSERT_EQ(numbers.size(), 3u);
    for (const auto& number : numbers) {
        EXPECT_EQ(number->GetPosition().X, feet.X);
        EXPECT_EQ(number->GetPosition().Y, feet.Y - 10.0f);
    }
}

TEST_F(FloatingNumberTest, RewardsShowAComboFromThreeAndMoneyAboveZero)
{
    struct Case {
        int32_t combo, money;
        size_t combos, moneys;
    };
    // Combo 2 and 3 sit on either side of the threshold, and a negative amount of money shows
    // nothing, just like zero.
    for (const Case& c : {Case{2, 0, 0, 0}, Case{3, 0, 1, 0}, Case{0, 15, 0, 1}, Case{4, 30, 1, 1}, Case{5, -2, 1, 0}}) {
        scene->field->ShowKillRewards(*enemy, c.combo, c.money);
        Frame();
        EXPECT_EQ(Numbers<ComboEffect>().size(), c.combos) << c.combo;
        EXPECT_EQ(Numbers<MoneyEffect>().size(), c.moneys) << c.money;
        for (const auto& number : Numbers<RewardEffect>()) {
            number->Dispose();
        }
        Frame();
    }
}

// The combo rises faster than the money; each draws its picture at half size just left of its
// text, and both go after 61 frames.
TEST_F(FloatingNumberTest, RewardNumbersRiseWithTheirPictureAndGoAfter61Frames)
{
    scene->field->ShowKillRewards(*enemy, 7, 120);
    Frame();  // added
    Frame();  // their first update
    const auto combo = Numbers<ComboEffect>().at(0);
    const auto money = Numbers<MoneyEffect>().at(0);
    EXPECT_EQ(combo->GetText(), u"7");
    EXPECT_EQ(money->GetText(), u"120");
    const float startY = view->GetPosition().Y - 10.0f;
    EXPECT_EQ(combo->GetPosition().Y, startY - 3.0f);
    EXPECT_EQ(money->GetPosition().Y, startY - 2.0f);
    // The prefix picks out the reward pictures among all draws of the last frame.
    const auto pictures = DrawsWhere([](const DrawRecord& d) { return d.texture.rfind("UI/Battle/Get", 0) == 0; });
    ASSERT_EQ(pictures.size(), 2u);
    for (const DrawRecord& picture : pictures) {
        // Draws may come in either order, so the drawing priority tells which number a picture
        // belongs to.
        const auto& number = picture.priority == kComboNumberPriority ? static_cast<const RewardEffect&>(*combo)
                                                                       : static_cast<const RewardEffect&>(*money);
        const auto size = number.GetPicture()->GetSize();
        const auto centre = number.GetCoreDrawnObject()->GetCenterPosition();
        // The text's left edge is its position minus its centre; the picture starts half its own
        // width further left, so it ends where the text begins.
        EXPECT_EQ(picture.positions[0].X, number.GetPosition().X - centre.X - size.X / 2.0f);
        EXPECT_EQ(picture.positions[2].X - picture.positions[0].X, size.X / 2.0f);
        EXPECT_EQ(picture.positions[2].Y - picture.positions[0].Y, size.Y / 2.0f);
    }
    // One update has already run, so 60 frames remain. The count ends when the later of the two
    // numbers goes.
    EXPECT_EQ(FramesUntilGone<RewardEffect>(70), 61 - 1);
}

TEST_F(FloatingNumberTest, AUnitWithoutAViewGetsNoNumbers)
{
    auto* unseen = built.Add<StandInEnemy>(64, 64, 2);
    scene->field->ShowDamageNumber(*unseen, 30);
    scene->field->ShowKillRewards(*unseen, 5, 10);
    Frame();
    // Searching for the text base type covers damage, combo and money in one check.
    EXPECT_TRUE(Numbers<eng::TextObject2D>().empty());
}

}  // namespace
}  // namespace Kw::Game::test

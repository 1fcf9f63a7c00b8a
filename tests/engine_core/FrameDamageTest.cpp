/*
 * Checks which parts of the picture have to be drawn again from one frame to the next. FrameDamage
 * keeps the frame it was last given, and Next compares the new one with it: the answer is a list
 * of boxes, or no list when the whole picture must be drawn. The helpers build frames by hand from
 * coloured squares, and Covers then asks about single pixels, so the tests do not depend on how
 * the boxes are cut. The order of the Next calls matters, since each one sets what the following
 * one is compared with.
 */
#include "engine/core/impl/FrameDamage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng::core {
namespace {

// A draw of a square of `side` pixels at `x`, `y`, told apart by its colour.
DrawItem SquareDraw(float x, float y, float side = 8, uint8_t shade = 255)
{
    DrawItem item;
    // Corners run clockwise from the top left. Everything but positions and colours keeps its
    // default, so two squares differ only by place, size or shade.
    item.positions = {Vector2DF{x, y}, Vector2DF{x + side, y}, Vector2DF{x + side, y + side}, Vector2DF{x, y + side}};
    item.colors.fill(Color{shade, shade, shade, 255});
    return item;
}

LayerFrame LayerOf(std::vector<DrawItem> items)
{
    LayerFrame layer;
    layer.items = std::move(items);
    // `order` holds indices into `items`; counting up draws them as listed, later ones over
    // earlier ones.
    for (uint32_t i = 0; i < layer.items.size(); ++i) layer.order.push_back(i);
    return layer;
}

// The background and the flake at (100, 100) with a text over them.
LayerFrame LayerWithText(const std::u16string& text)
{
    LayerFrame layer = LayerOf({SquareDraw(0, 0, 960, 40), SquareDraw(100, 100)});
    layer.AddText(SquareDraw(300, 300), TextDraw{nullptr, text, WritingDirection::Horizontal, 0, Affine{}});
    // LayerOf numbered only the two squares, so the item that AddText put at the end is entered in
    // the order here, as index 2.
    layer.order.push_back(static_cast<uint32_t>(layer.items.size() - 1));
    return layer;
}

SceneFrame FrameOf(std::vector<LayerFrame> layers)
{
    SceneFrame frame;
    frame.layers = std::move(layers);
    return frame;
}

bool Covers(const std::vector<RectI>& boxes, int32_t x, int32_t y)
{
    for (const RectI& box : boxes) {
        // The right and bottom edges are outside: a box at 100 with a width of 8 holds pixels 100
        // to 107.
        if (x >= box.X && x < box.X + box.Width && y >= box.Y && y < box.Y + box.Height) return true;
    }
    return false;
}

// The last argument is the shade, not a height: this is a square with sides of 960 and shade 40.
// The cases reuse it so that the background compares as unchanged.
const DrawItem kBackground = SquareDraw(0, 0, 960, 40);

// What a frame after the background and a flake at (100, 100) must draw again: the boxes that hold
// every pixel of `drawn` and of `gone`, and none of `untouched`; or the whole picture.
struct Case {
    std::string what;
    SceneFrame next;
    // True when Next must give no list of boxes; the two lists of points below are then not looked
    // at.
    bool whole = false;
    std::vector<std::pair<int32_t, int32_t>> drawn;
    std::vector<std::pair<int32_t, int32_t>> untouched;
};

TEST(FrameDamageTest, DrawsAgainOnlyWhereTheNextFrameDiffers)
{
    const SceneFrame first = FrameOf({LayerOf({kBackground, SquareDraw(100, 100)})});
    const LayerFrame withText = LayerWithText(u"雪");
    const LayerFrame changedText = LayerWithText(u"雨");
    // The flake moves just as in "the flake fell", which gives boxes, so it is the camera that
    // makes this case draw the whole picture.
    LayerFrame camera = LayerOf({kBackground, SquareDraw(100, 104)});
    camera.cameras.push_back({RectI{0, 0, 960, 540}, RectI{0, 0, 960, 540}});
    // The points are chosen at the edges of a change. A flake that falls from y 100 to 104 covers
    // rows 100 to 107 before and 104 to 111 after, so both (100, 100), which it left, and (107,
    // 111), which it reached, must be drawn, while (100, 130) shows that the box stays close. In
    // the last case only the background's shade changes, from 40 to 41, yet nearly every pixel
    // differs.
    const Case cases[] = {
        {"the same frame", first, false, {}, {{104, 104}, {500, 300}}},
        {"the flake fell",
         FrameOf({LayerOf({kBackground, SquareDraw(100, 104)})}),
         false,
         {{100, 100}, {107, 111}},
         {{500, 300}, {100, 130}}},
        {"a flake came",
         FrameOf({LayerOf({kBackground, SquareDraw(100, 100), SquareDraw(700, 20)})}),
         false,
         {{703, 24}},
         {{104, 104}, {400, 400}}},
        {"the flake went", FrameOf({LayerOf({kBackground})}), false, {{104, 104}}, {{400, 400}}},
        {"the flake fell below the picture",
         FrameOf({LayerOf({kBackground, SquareDraw(100, 600)})}),
         false,
         {{104, 104}},
         {{100, 530}, {400, 400}}},
        {"a text came", FrameOf({withText}), true, {}, {}},
        {"a layer seen through a camera", FrameOf({camera}), true, {}, {}},
        {"a layer came",
         FrameOf({LayerOf({kBackground, SquareDraw(100, 100)}), LayerOf({SquareDraw(10, 10)})}),
         true,
         {},
         {}},
        {"the flake went under the background", FrameOf({LayerOf({SquareDraw(100, 100), kBackground})}), true, {}, {}},
        {"most of the picture changed",
         FrameOf({LayerOf({SquareDraw(0, 0, 960, 41), SquareDraw(100, 100)})}),
         true,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, given `first` before anything else, so that each case is
        // compared with the same frame and not with the case before it.
        FrameDamage damage;
        ASSERT_FALSE(damage.Next(first)) << "nothing drawn before: the whole picture";
        const auto boxes = damage.Next(c.next);
        ASSERT_EQ(!boxes, c.whole);
        if (!boxes) continue;
        for (const auto& [x, y] : c.drawn) EXPECT_TRUE(Covers(*boxes, x, y)) << x << ", " << y;
        for (const auto& [x, y] : c.untouched) EXPECT_FALSE(Covers(*boxes, x, y)) << x << ", " << y;
    }
    // Text draws left as they were need nothing drawn again.
    FrameDamage damage;
    damage.Next(FrameOf({withText}));
    const auto same = damage.Next(FrameOf({withText}));
    ASSERT_TRUE(same);
    // An empty list means that nothing has to be drawn, the opposite of no list, which asks for
    // everything.
    EXPECT_TRUE(same->empty());
    EXPECT_FALSE(damage.Next(FrameOf({changedText}))) << "a text that changed";
}

TEST(FrameDamageTest, ManyFlakesAreDrawnInAFewBoxesAndAForgottenPictureWhole)
{
    std::vector<DrawItem> before{kBackground}, after{kBackground};
    for (int32_t i = 0; i < 30; ++i) {
        before.push_back(SquareDraw(20.0f * i, 5.0f * i));
        // Each flake falls by 3 pixels, which makes 30 separate changes; they have to be joined to
        // stay within kMostBoxes.
        after.push_back(SquareDraw(20.0f * i, 5.0f * i + 3));
    }
    FrameDamage damage;
    damage.Next(FrameOf({LayerOf(before)}));
    const auto boxes = damage.Next(FrameOf({LayerOf(after)}));
    ASSERT_TRUE(boxes);
    EXPECT_LE(boxes->size(), FrameDamage::kMostBoxes);
    // The point lies in both the old and the new square of its flake: for i = 1 it is (24, 9),
    // with rows 5 to 12 before and 8 to 15 after.
    for (int32_t i = 0; i < 30; ++i) EXPECT_TRUE(Covers(*boxes, 20 * i + 4, 5 * i + 4)) << i;
    // The frame that follows is the same as the last one and would otherwise need no drawing; once
    // the picture is forgotten there is nothing to compare with, so all of it is drawn.
    damage.Forget();
    EXPECT_FALSE(damage.Next(FrameOf({LayerOf(after)})));
}

}  // namespace
}  // namespace eng::core

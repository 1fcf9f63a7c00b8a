#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/impl/AtlasPacker.h"

namespace eng::core {
namespace {

TEST(AtlasPackerTest, FillsShelvesOfOneHeightThenOpensNewOnes)
{
    AtlasPacker packer(128, 2);
    struct Case {
        int32_t width, height;
        int32_t page, x, y;
    };
    const Case cases[] = {
        {32, 32, 0, 0, 0},    // a shelf 32 high
        {32, 30, 0, 32, 0},   // rounded up to 32: the same shelf
        {20, 10, 0, 0, 32},   // a shelf 16 high below
        {10, 12, 0, 20, 32},  // the 16-high shelf again
        {64, 32, 0, 64, 0},   // the first shelf's last room
        {1, 32, 0, 0, 48},    // the first shelf is full: another 32-high one
        {128, 48, 0, 0, 80},  // the rest of the page
        {128, 8, 1, 0, 0},    // the next page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto spot = packer.Place(c.width, c.height);
        ASSERT_TRUE(spot);
        EXPECT_EQ(spot->page, c.page);
        EXPECT_EQ(spot->x, c.x);
        EXPECT_EQ(spot->y, c.y);
    }
    EXPECT_FALSE(packer.Place(129, 1));
    EXPECT_FALSE(packer.Place(0, 5));
}

// Random sizes until the pages are full: every rectangle inside its page and none overlapping.
TEST(AtlasPackerTest, PlacesNoTwoRectanglesOverEachOtherAndStartsAgainWhenCleared)
{
    struct Placed {
        AtlasPacker::Spot spot;
        int32_t width, height;
    };
    AtlasPacker packer(256, 3);
    std::minstd_rand random(5);
    std::vector<Placed> placed;
    for (;;) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 64);
        const int32_t height = 1 + static_cast<int32_t>(random() % 64);
        const auto spot = packer.Place(width, height);
        if (!spot) {
            break;
        }
        placed.push_back({*spot, width, height});
    }
    EXPECT_EQ(packer.PagesInUse(), 3);
    EXPECT_GT(placed.size(), 30u);
    for (size_t i = 0; i < placed.size(); ++i) {
        const auto& a = placed[i];
        ASSERT_LE(a.spot.x + a.width, 256);
        ASSERT_LE(a.spot.y + a.height, 256);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const auto& b = placed[j];
            const bool apart = a.spot.page != b.spot.page || a.spot.x + a.width <= b.spot.x ||
                               b.spot.x + b.width <= a.spot.x || a.spot.y + a.height <= b.spot.y ||
                               b.spot.y + b.height <= a.spot.y;
            ASSERT_TRUE(apart) << i << " and " << j;
        }
    }
    packer.Clear();
    EXPECT_EQ(packer.PagesInUse(), 0);
    const auto first = packer.Place(64, 64);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->page, 0);
    EXPECT_EQ(first->x, 0);
    EXPECT_EQ(first->y, 0);
}

}  // namespace
}  // namespace eng::core

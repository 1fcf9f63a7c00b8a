#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "model/testing/Placing.h"
#include "rts/CollisionObjectCircle.h"
#include "rts/CollisionObjectRectangle.h"
#include "rts/CollisionWorld.h"

namespace {

using KwM::Game::Testing::Placing;
using RTS::CollisionFilter;
using RTS::CollisionGrid;
using RTS::CollisionObject;
using RTS::CollisionObjectCircle;
using RTS::CollisionObjectRectangle;
using RTS::CollisionWorld;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr CollisionFilter kAll{-1, -1};

class Collision : public ::testing::Test {
protected:
    CollisionObject& Circle(float x, float y, float radius, int category = -1, int mask = -1)
    {
        return Add(std::make_unique<CollisionObjectCircle>(world, x, y, radius), category, mask);
    }

    CollisionObject& Square(float x, float y, float side, int category = -1, int mask = -1)
    {
        return Add(std::make_unique<CollisionObjectRectangle>(world, x, y, side, side), category, mask);
    }

    std::vector<CollisionObject*> InCircle(float x, float y, float radius, const CollisionFilter& filter = kAll)
    {
        std::vector<CollisionObject*> found;
        world.QueryCircle(x, y, radius, filter, found);
        return found;
    }

    std::vector<CollisionObject*> InBox(float x, float y, float width, float height, float angle)
    {
        std::vector<CollisionObject*> found;
        world.QueryBox(x, y, width, height, angle, kAll, found);
        return found;
    }

    CollisionWorld world{2048.0f};
    std::vector<std::unique_ptr<CollisionObject>> shapes;

private:
    CollisionObject& Add(std::unique_ptr<CollisionObject> shape, int category, int mask)
    {
        shape->SetCategory(category);
        shape->SetMask(mask);
        world.Add(*shape);
        shapes.push_back(std::move(shape));
        return *shapes.back();
    }
};

TEST(CollisionGridLevels, ShapesGoToTheFinestLevelTheirSizeAllows)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, int> cases[] = {
        {6.0f, 0}, {22.63f, 0}, {31.9f, 0}, {32.0f, 1}, {40.0f, 1}, {47.9f, 1}, {48.0f, 2},  {79.9f, 2},
        {80.0f, 3}, {143.9f, 3}, {144.0f, 4}, {272.0f, 5}, {528.0f, 6}, {1e30f, 6},  {nan, 6},
    };
    for (const auto& [radius, level] : cases) EXPECT_EQ(CollisionGrid::LevelOf(radius, 16.0f), level) << radius;
}

TEST_F(Collision, FindsOverlapsAcrossLevelsAndOutsideTheArea)
{
    CollisionObject& small = Circle(100.0f, 100.0f, 6.0f);
    CollisionObject& outside = Circle(-40.0f, 100.0f, 6.0f);
    CollisionObject& big = Circle(300.0f, 100.0f, 150.0f);
    EXPECT_THAT(InCircle(-30.0f, 100.0f, 5.0f), ElementsAre(&outside));
    EXPECT_THAT(InCircle(100.0f, 100.0f, 1.0f), ElementsAre(&small));
    EXPECT_THAT(InCircle(140.0f, 100.0f, 20.0f), ElementsAre(&big));  // level 0 before level 4
    EXPECT_THAT(InCircle(120.0f, 100.0f, 40.0f), ElementsAre(&small, &big));
}

TEST_F(Collision, ScansFarEnoughForShapesNearlyAsBigAsTheirCells)
{
    // The query's cell is column 0, the shape's column 2: it must still be visited.
    CollisionObject& shape = Circle(73.7f, 40.0f, 31.9f);
    EXPECT_THAT(InCircle(31.9f, 40.0f, 10.0f), ElementsAre(&shape));
    EXPECT_THAT(InBox(31.9f, 40.0f, 20.0f, 20.0f, 0.0f), ElementsAre(&shape));
    EXPECT_TRUE(world.QuerySegment(42.0f, 0.0f, 42.0f, 80.0f, kAll));
}

TEST_F(Collision, TouchingIsNotOverlapping)
{
    Circle(100.0f, 100.0f, 10.0f);
    Square(300.0f, 100.0f, 32.0f);
    EXPECT_THAT(InCircle(120.0f, 100.0f, 10.0f), IsEmpty());
    EXPECT_THAT(InCircle(326.0f, 100.0f, 10.0f), IsEmpty());
    EXPECT_THAT(InCircle(325.9f, 100.0f, 10.0f), testing::SizeIs(1));
    EXPECT_THAT(InCircle(316.0f + 7.0f, 116.0f + 7.0f, 9.8f), testing::SizeIs(0));  // corner at 9.899
    EXPECT_THAT(InCircle(316.0f + 7.0f, 116.0f + 7.0f, 10.0f), testing::SizeIs(1));
}

TEST_F(Collision, MovedShapesAreRefiledAtUpdate)
{
    CollisionObject& shape = Circle(100.0f, 100.0f, 5.0f);
    shape.SetX(Placing::Body(), 500.0f);
    shape.SetX(Placing::Body(), 600.0f);
    // Still filed in its old cell: only a query that scans that cell sees it, at its new position.
    EXPECT_THAT(InCircle(600.0f, 100.0f, 10.0f), IsEmpty());
    EXPECT_THAT(InCircle(350.0f, 100.0f, 260.0f), ElementsAre(&shape));
    world.Update();
    EXPECT_THAT(InCircle(600.0f, 100.0f, 10.0f), ElementsAre(&shape));
    EXPECT_THAT(InCircle(100.0f, 100.0f, 10.0f), IsEmpty());
}

TEST_F(Collision, ShapesMovedSinceTheUpdateAreFoundFromTheNeighbouringCells)
{
    // Filed in column 0, then a leap of 8 into column 1 before the world updates.
    CollisionObject& shape = Circle(31.0f, 16.0f, 6.0f);
    shape.SetX(Placing::Body(), 39.0f);
    EXPECT_THAT(InCircle(45.0f, 16.0f, 2.0f), ElementsAre(&shape));
    EXPECT_THAT(InBox(45.0f, 16.0f, 4.0f, 4.0f, 0.0f), ElementsAre(&shape));
    EXPECT_TRUE(world.QuerySegment(44.0f, 10.0f, 44.0f, 22.0f, kAll));
    std::vector<RTS::CollisionGridEntry> near;
    world.CollectNear(45.0f, 16.0f, 3.0f, kAll, near);
    std::vector<CollisionObject*> picked;
    CollisionWorld::CircleHitsIn(near, 46.0f, 16.0f, 2.0f, picked);
    EXPECT_THAT(picked, ElementsAre(&shape));
}

// Like the border walls round a field: centred half a cell before the area's first column or row.
TEST_F(Collision, ShapesLessThanACellBeforeTheAreaBelongToItsFirstColumnOrRow)
{
    CollisionObject& inside = Circle(40.0f, 40.0f, 6.0f);    // column 1, row 1
    CollisionObject& left = Square(-16.0f, 40.0f, 32.0f);    // column 0, row 1
    CollisionObject& top = Square(40.0f, -16.0f, 32.0f);     // column 1, row 0
    CollisionObject& corner = Circle(-31.0f, -31.0f, 6.0f);  // column 0, row 0
    CollisionObject& beyond = Circle(-33.0f, 40.0f, 6.0f);   // outside the area: the top level
    EXPECT_THAT(InCircle(10.0f, 10.0f, 60.0f), ElementsAre(&corner, &left, &top, &inside, &beyond));
    EXPECT_THAT(InBox(10.0f, 10.0f, 120.0f, 120.0f, 0.0f), ElementsAre(&corner, &left, &top, &inside, &beyond));
}

TEST_F(Collision, RemovedAndDestroyedShapesAreGone)
{
    CollisionObject& a = Circle(100.0f, 100.0f, 5.0f);
    Circle(100.0f, 100.0f, 5.0f);
    CollisionObject& c = Circle(100.0f, 100.0f, 5.0f);
    a.SetX(Placing::Body(), 101.0f);  // dirty while removed
    world.Remove(a);
    EXPECT_FALSE(a.IsInWorld());
    shapes.erase(shapes.begin() + 1);
    world.Update();
    EXPECT_THAT(InCircle(100.0f, 100.0f, 1.0f), ElementsAre(&c));
    EXPECT_EQ(world.Objects().size(), 1u);
    world.Add(a);
    EXPECT_THAT(InCircle(100.0f, 100.0f, 1.0f), ElementsAre(&c, &a));
}

TEST_F(Collision, FilterNeedsBothDirectionsAndSkipsExcludedShapes)
{
    CollisionObject& heroine = Circle(100.0f, 100.0f, 5.0f, 21, 13);
    CollisionObject& enemy = Circle(100.0f, 100.0f, 5.0f, 37, 269);
    CollisionObject& tower = Square(100.0f, 100.0f, 32.0f, 192, 68);
    EXPECT_THAT(InCircle(100.0f, 100.0f, 1.0f, {8, 4}), ElementsAre(&heroine, &enemy));  // a bullet
    EXPECT_THAT(InCircle(100.0f, 100.0f, 1.0f, {8, 260}), ElementsAre(&heroine, &enemy));
    EXPECT_THAT(InCircle(100.0f, 100.0f, 1.0f, {0x40, 0x40}), ElementsAre(&tower));
    CollisionFilter excluding{-1, -1, {&heroine, &tower}};
    EXPECT_THAT(InCircle(100.0f, 100.0f, 1.0f, excluding), ElementsAre(&enemy));
}

TEST_F(Collision, BoxesTurnAboutTheirCentre)
{
    CollisionObject& above = Circle(200.0f, 150.0f, 4.0f);
    CollisionObject& right = Square(240.0f, 200.0f, 8.0f);
    EXPECT_THAT(InBox(200.0f, 200.0f, 100.0f, 10.0f, 0.0f), ElementsAre(&right));
    EXPECT_THAT(InBox(200.0f, 200.0f, 100.0f, 10.0f, std::numbers::pi_v<float> / 2.0f), ElementsAre(&above));
    EXPECT_THAT(InBox(200.0f, 200.0f, 100.0f, 10.0f, std::numbers::pi_v<float> / 4.0f), IsEmpty());
    EXPECT_THAT(InBox(-1.0f, 200.0f, 10.0f, 10.0f, 0.0f), IsEmpty());
    CollisionObject& edge = Circle(3.0f, 200.0f, 4.0f);
    EXPECT_THAT(InBox(-1.0f, 200.0f, 10.0f, 10.0f, 0.0f), ElementsAre(&edge));  // centred outside the area
}

TEST_F(Collision, SegmentsTouchCirclesAlongTheirLengthAndAtTheirEnds)
{
    const struct {
        float x0, y0, x1, y1;
        bool touches;
    } cases[] = {
        {0.0f, 100.0f, 200.0f, 100.0f, true},    // through the centre
        {0.0f, 109.0f, 200.0f, 109.0f, true},    // within the radius
        {0.0f, 110.0f, 200.0f, 110.0f, false},   // exactly at the radius
        {0.0f, 100.0f, 92.0f, 100.0f, true},     // ends inside the end region
        {0.0f, 100.0f, 89.0f, 100.0f, false},    // ends before it
        {95.0f, 95.0f, 95.0f, 95.0f, true},      // a point inside
        {300.0f, 300.0f, 300.0f, 300.0f, false}, // a point outside
    };
    Circle(100.0f, 100.0f, 10.0f);
    for (const auto& c : cases)
        EXPECT_EQ(world.QuerySegment(c.x0, c.y0, c.x1, c.y1, kAll), c.touches) << c.x0 << " " << c.y0 << " " << c.x1;
}

TEST_F(Collision, SegmentsTouchSquares)
{
    Square(500.0f, 500.0f, 32.0f);
    EXPECT_TRUE(world.QuerySegment(400.0f, 400.0f, 600.0f, 600.0f, kAll));  // diagonal through
    EXPECT_TRUE(world.QuerySegment(484.0f, 400.0f, 484.0f, 600.0f, kAll));  // along the left edge
    EXPECT_TRUE(world.QuerySegment(490.0f, 490.0f, 491.0f, 491.0f, kAll));  // inside
    EXPECT_FALSE(world.QuerySegment(483.9f, 400.0f, 483.9f, 600.0f, kAll));
    EXPECT_FALSE(world.QuerySegment(400.0f, 560.0f, 560.0f, 400.0f, kAll));  // passes the corner
}

TEST_F(Collision, ResultsAndOwners)
{
    CollisionObject& a = Circle(100.0f, 100.0f, 5.0f);
    CollisionObject& b = Circle(100.0f, 100.0f, 5.0f);
    auto* ownerA = reinterpret_cast<RTS::RTSObject*>(0x10);
    a.SetOwner(ownerA);
    world.Results().clear();
    EXPECT_TRUE(world.ResultOwners().empty());
    world.QueryCircle(100.0f, 100.0f, 1.0f, kAll, world.Results());
    CollisionObject* copied[1];
    size_t count = 0;
    EXPECT_FALSE(world.CopyResults(copied, 1, count));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(copied[0], &a);
    EXPECT_THAT(world.ResultOwners(), ElementsAre(ownerA, nullptr));
    EXPECT_NE(&b, &a);
}

// Where and when the grid filed a shape, which gives the order of every scan: level, column, row
// (the cell index is column x cells per side + row), then oldest filed first.
struct Filing {
    int level;
    int cell;
    int64_t sequence;

    auto operator<=>(const Filing&) const = default;
};

// The grid must give exactly what a check of every shape gives, in its scan order: random shapes
// of every size (some outside the area, so that the single top cell holds many), moved, removed,
// added again and given new filter bits between the updates, against random queries.
TEST_F(Collision, EqualsACheckOfEveryShapeInScanOrder)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-100.0f, 2148.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto size = [&] { return std::pow(unit(random), 3.0f) * 300.0f; };  // mostly small

    std::map<const CollisionObject*, Filing> filings;
    int64_t sequence = 0;
    // Where a shape belongs, worked out from the rule rather than the grid: a = trunc(radius / 16)
    // gives the smallest level k with a <= 2^k; the column and row are the truncated quotients of
    // the centre by the level's cell side, and a cell outside the level means the single top cell.
    const auto filed = [&](const CollisionObject& shape) {
        const RTS::Bounds b = shape.GetBounds();
        const auto a = static_cast<int64_t>(std::trunc(b.radius / 16.0f));
        int level = 0;
        while (level < 6 && a > (int64_t{1} << level)) ++level;
        const int64_t n = 64 >> level;
        const float side = 2048.0f / static_cast<float>(n);
        const auto column = static_cast<int64_t>(std::trunc(b.x / side));
        const auto row = static_cast<int64_t>(std::trunc(b.y / side));
        int64_t cell = 0;
        if (column >= 0 && column < n && row >= 0 && row < n)
            cell = column * n + row;
        else
            level = 6;
        filings[&shape] = {level, static_cast<int>(cell), ++sequence};
    };
    const auto newBits = [&](CollisionObject& shape) {
        shape.SetCategory(1 << (random() % 4));
        shape.SetMask(1 << (random() % 5));
    };
    for (int i = 0; i < 1500; ++i) {
        CollisionObject& shape = (i % 3 == 0) ? Square(position(random), position(random), size())
                                              : Circle(position(random), position(random), size());
        filed(shape);
        newBits(shape);
    }

    const auto jiggle = [&] {
        for (int i = 0; i < 40; ++i) {
            CollisionObject& shape = *shapes[random() % shapes.size()];
            world.Remove(shape);
            world.Add(shape);  // filed again at once, as the youngest of its cell
            filed(shape);
        }
        // A moved shape is re-filed at the update, in the order the shapes first moved.
        std::vector<const CollisionObject*> moved;
        for (int i = 0; i < 300; ++i) {
            CollisionObject& shape = *shapes[random() % shapes.size()];
            if (std::find(moved.begin(), moved.end(), &shape) == moved.end()) moved.push_back(&shape);
            shape.SetX(Placing::Body(), shape.GetX() + unit(random) * 80.0f - 40.0f);
            shape.SetY(Placing::Body(), shape.GetY() + unit(random) * 80.0f - 40.0f + 0.5f);  // never quite in place
            if (i % 5 == 0) newBits(shape);
        }
        world.Update();
        for (const CollisionObject* shape : moved) filed(*shape);
    };
    const auto expect = [&](auto hits, const CollisionFilter& filter) {
        std::vector<CollisionObject*> expected;
        for (CollisionObject* shape : world.Objects())
            if (filter.Passes(*shape) && hits(*shape)) expected.push_back(shape);
        std::sort(expected.begin(), expected.end(), [&](auto* a, auto* b) { return filings[a] < filings[b]; });
        return expected;
    };

    int compared = 0;
    for (int round = 0; round < 5; ++round) {
        jiggle();
        for (int q = 0; q < 400; ++q) {
            const float x = position(random);
            const float y = position(random);
            const float r = size();
            const float angle = unit(random) * 7.0f;
            const float x1 = x + unit(random) * 300.0f - 150.0f;
            const float y1 = y + unit(random) * 300.0f - 150.0f;
            const CollisionFilter filter{static_cast<int32_t>(random() % 32), static_cast<int32_t>(random() % 16)};

            const auto circle = expect([&](auto& s) { return CollisionWorld::CircleHits(s, x, y, r, 0.0f); }, filter);
            EXPECT_THAT(InCircle(x, y, r, filter), ElementsAreArray(circle));
            EXPECT_EQ(world.AnyInCircle(x, y, r, filter), !circle.empty());

            // A circle inside the first, picked from the shapes collected round the first.
            const float r2 = r * unit(random);
            const float reach = (r - r2) * 0.99f * unit(random);
            const float turn = unit(random) * 7.0f;
            const float x2 = x + reach * std::cos(turn);
            const float y2 = y + reach * std::sin(turn);
            std::vector<RTS::CollisionGridEntry> near;
            world.CollectNear(x, y, r, filter, near);
            std::vector<CollisionObject*> picked;
            CollisionWorld::CircleHitsIn(near, x2, y2, r2, picked);
            EXPECT_THAT(picked, ElementsAreArray(InCircle(x2, y2, r2, filter)));

            const auto box = expect([&](auto& s) { return CollisionWorld::BoxHits(s, x, y, r, r / 3, angle, 0.0f); },
                                    filter);
            std::vector<CollisionObject*> found;
            world.QueryBox(x, y, r, r / 3, angle, filter, found);
            EXPECT_THAT(found, ElementsAreArray(box));

            const auto segment =
                expect([&](auto& s) { return CollisionWorld::SegmentHits(s, x, y, x1, y1, 0.0f); }, filter);
            EXPECT_EQ(world.QuerySegment(x, y, x1, y1, filter), !segment.empty());
            compared += static_cast<int>(circle.size() + box.size());
        }
    }
    EXPECT_GT(compared, 1000);  // the queries did find things
}

}  // namespace

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "AsciiMap.h"
#include "model/testing/Placing.h"

namespace {

using KwM::Game::Testing::Placing;
using RTS::RTSObject;
using RTS::Vector2;
using RTS::Waypoint;
using RTS::Testing::AsciiMap;
using ::testing::ElementsAre;

int BlockedCells(AsciiMap& map)
{
    return map.world->CountBlockedCells(0, 0, 0, 63, 63);
}

TEST(RTSObject, HoldsItsWorldAndLeavesEverythingWhenReleased)
{
    AsciiMap map({"...."});
    const int references = map.world->ReferenceCount();
    const size_t shapes = map.world->GetCollisionWorld().Objects().size();
    RTSObject& body = map.AddWalker({48.0f, 16.0f});
    EXPECT_EQ(map.world->ReferenceCount(), references + 1);
    map.world->Update();
    EXPECT_EQ(BlockedCells(map), 1);  // a standing body blocks its cells
    EXPECT_TRUE(body.IsPathFindingHit());
    map.bodies.pop_back();
    EXPECT_EQ(map.world->ReferenceCount(), references);
    EXPECT_EQ(BlockedCells(map), 0);
    EXPECT_EQ(map.world->GetCollisionWorld().Objects().size(), shapes);
}

TEST(RTSObject, LeavingAndReenteringTheWorld)
{
    AsciiMap map({"...."});
    RTSObject& body = map.AddWalker({48.0f, 16.0f});
    body.SetInWorld(false);
    body.Activate();
    map.world->Update();
    EXPECT_EQ(BlockedCells(map), 0);
    EXPECT_FALSE(body.GetShape()->IsInWorld());
    body.SetInWorld(true);
    body.Activate();
    body.Activate();
    map.world->Update();
    EXPECT_EQ(BlockedCells(map), 1);
    EXPECT_TRUE(body.GetShape()->IsInWorld());
}

TEST(RTSObject, FilterExcludesItsOwnShapeAndFollowsCategoryChanges)
{
    AsciiMap map({"...."});
    RTSObject& body = map.AddWalker({48.0f, 16.0f});
    RTS::CollisionFilter filter = body.GetCollisionFilter();
    EXPECT_EQ(filter.category, RTS::Testing::kWalkerCategory);
    EXPECT_EQ(filter.excluded[0], body.GetShape());
    body.SetCollisionMask(0x40);
    EXPECT_EQ(body.GetShape()->GetMask(), 0x40);
    EXPECT_EQ(body.GetNavigator()->LineOfSight().mask, 0x40);
    body.SetCollisionCircle(12.0f);  // a new shape: the line of sight must exclude that one
    EXPECT_EQ(body.GetNavigator()->LineOfSight().excluded[0], body.GetShape());
    EXPECT_EQ(body.GetGridEntry().Requested().width, 24);
}

TEST(RTSObject, GatherCollisionsGivesBodiesAndOwners)
{
    AsciiMap map({"...."});
    RTSObject& a = map.AddWalker({48.0f, 16.0f});
    int owner = 0;
    a.SetOwner(&owner);
    map.world->Update();
    map.world->GetCollisionWorld().Results().clear();
    map.world->GetCollisionWorld().QueryCircle(48.0f, 16.0f, 1.0f, {-1, -1}, map.world->GetCollisionWorld().Results());
    map.world->GatherCollisions();
    EXPECT_THAT(map.world->CollidedBodies(), ElementsAre(&a));
    EXPECT_THAT(map.world->CollidedOwners(), ElementsAre(&owner));
}

TEST(RTSObject, MovesEndInsideTheArea)
{
    AsciiMap map({"...", "..."});
    RTSObject& body = map.AddWalker({5.0f, 40.0f});
    EXPECT_TRUE(body.MoveBy(Placing::Body(), -10.0f, 0.0f, false));
    EXPECT_EQ(body.GetX(), 1.0f);
    Vector2 normal{};
    EXPECT_TRUE(body.TryStep(Placing::Body(), 0.0f, -50.0f, normal));
    EXPECT_EQ(body.GetY(), 1.0f);
    EXPECT_TRUE(body.MoveBy(Placing::Body(), 1e30f, 1e30f, true));
    EXPECT_EQ(body.GetX(), 2047.0f);
    EXPECT_EQ(body.GetY(), 2047.0f);
}

TEST(RTSObject, SenselessStepsAreRefusedAndNeverStoreNaN)
{
    AsciiMap map({"...", "..."});
    RTSObject& body = map.AddWalker({40.0f, 40.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    Vector2 normal{};
    EXPECT_FALSE(body.TryStep(Placing::Body(), 0.0f, 0.0f, normal));
    EXPECT_FALSE(body.TryStep(Placing::Body(), nan, 1.0f, normal));
    EXPECT_FALSE(body.TryStep(Placing::Body(), infinity, 1.0f, normal));
    EXPECT_FALSE(body.MoveBy(Placing::Body(), nan, 0.0f, true));
    EXPECT_FALSE(body.MoveBy(Placing::Body(), -infinity, 0.0f, false));
    body.SetX(Placing::Body(), nan);
    EXPECT_EQ(body.GetX(), 40.0f);
    EXPECT_EQ(body.GetY(), 40.0f);

    RTSObject& square = *map.bodies.emplace_back(new RTSObject(*map.world));
    square.SetCollisionRectangle(32.0f);
    EXPECT_FALSE(square.MoveBy(Placing::Body(), 1.0f, 0.0f, false));
    EXPECT_FALSE(square.TryStep(Placing::Body(), 1.0f, 0.0f, normal));
}

TEST(RTSObject, StepIsRefusedWhenTheCellTwoStepsAheadHasNoKey)
{
    AsciiMap map({".. "});
    RTSObject& body = map.AddWalker({50.0f, 16.0f});
    Vector2 normal{7.0f, 7.0f};
    EXPECT_FALSE(body.TryStep(Placing::Body(), 8.0f, 0.0f, normal));  // ends at 58 (keyed), probes 66 (no key)
    EXPECT_EQ(body.GetX(), 50.0f);
    EXPECT_EQ(normal.x, 7.0f);  // left as given
    EXPECT_TRUE(body.TryStep(Placing::Body(), 4.0f, 0.0f, normal));
    EXPECT_EQ(body.GetX(), 54.0f);
}

TEST(RTSObject, SeparatingMoveLeavesOverlapsButNeverSinksDeeper)
{
    AsciiMap map({"......"});
    RTSObject& body = map.AddWalker({50.0f, 16.0f});
    map.AddWalker({60.0f, 16.0f});
    map.world->Update();
    EXPECT_FALSE(body.MoveBy(Placing::Body(), 2.0f, 0.0f, true));
    EXPECT_TRUE(body.MoveBy(Placing::Body(), 0.0f, 2.0f, true));  // sideways: no nearer
    EXPECT_TRUE(body.MoveBy(Placing::Body(), -2.0f, 0.0f, true));
    EXPECT_FALSE(body.MoveBy(Placing::Body(), -2.0f, 0.0f, false));  // still overlapping: a plain move is refused
    EXPECT_TRUE(body.MoveBy(Placing::Body(), -20.0f, 0.0f, false));
}

TEST(RTSObject, StepsSlideAlongAWall)
{
    AsciiMap map({
        "########",
        "........",
        "........",
    });
    RTSObject& body = map.AddWalker({40.0f, 42.0f});
    for (int i = 0; i < 20; ++i) {
        const float x = body.GetX();
        Vector2 normal{};
        ASSERT_TRUE(body.TryStep(Placing::Body(), 3.0f, -2.0f, normal)) << i;
        EXPECT_GT(body.GetX(), x);
        EXPECT_GE(body.GetY(), 40.0f - 1e-4f);  // pushed out to the wall's edge (32 + radius 8)
        map.world->Update();
    }
}

TEST(RTSObject, StepsIntoAnInsideCornerAreRefused)
{
    AsciiMap map({
        "####",
        "#...",
        "#...",
    });
    // Pushed out of both walls the step shrinks to a quarter of its length: refused.
    RTSObject& body = map.AddWalker({40.5f, 40.5f});
    Vector2 normal{};
    EXPECT_FALSE(body.TryStep(Placing::Body(), -2.0f, -2.0f, normal));
    EXPECT_EQ(body.GetX(), 40.5f);
    EXPECT_EQ(body.GetY(), 40.5f);
    // Half of its length is still a step: it ends touching both walls.
    body.SetX(Placing::Body(), 41.0f);
    body.SetY(Placing::Body(), 41.0f);
    EXPECT_TRUE(body.TryStep(Placing::Body(), -2.0f, -2.0f, normal));
    EXPECT_EQ(body.GetX(), 40.0f);
    EXPECT_EQ(body.GetY(), 40.0f);
    // Straight into a wall, the push-out turns the step back to nothing.
    EXPECT_FALSE(body.TryStep(Placing::Body(), 0.0f, -2.0f, normal));
}

// Nothing twice the step ahead: the step is taken whole, though its end point is still within
// reach of a circle or a wall corner the body is leaving.
TEST(RTSObject, AStepWithNothingAheadIsFreeWhateverItLeaves)
{
    struct Case {
        const char* what;
        bool wall;  // a wall square centred at `at`, else a walker's circle of radius 8 there
        Waypoint at;
        Waypoint from;
        Vector2 step;
    };
    const Case cases[] = {
        {"a circle, stepping along x", false, {102.5f, 115.3f}, {100.0f, 100.0f}, {4.0f, 0.0f}},
        {"a circle, stepping along y", false, {115.3f, 102.5f}, {100.0f, 100.0f}, {0.0f, 4.0f}},
        {"a wall corner, stepping along x", true, {100.0f, 140.0f}, {112.0f, 117.0f}, {6.0f, 0.0f}},
        {"a wall corner, stepping along y", true, {140.0f, 100.0f}, {117.0f, 112.0f}, {0.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AsciiMap map({"........", "........", "........", "........", "........", "........"});
        if (c.wall) {
            map.AddWall(c.at.x, c.at.y);
        } else {
            map.AddWalker(c.at);
        }
        RTSObject& body = map.AddWalker(c.from);
        map.world->Update();
        Vector2 normal{};
        EXPECT_TRUE(body.TryStep(Placing::Body(), c.step.x, c.step.y, normal));
        EXPECT_FLOAT_EQ(body.GetX(), c.from.x + c.step.x);
        EXPECT_FLOAT_EQ(body.GetY(), c.from.y + c.step.y);
    }
}

// A barricade bought over a body: the body steps out of it by a step at a time on every side,
// and along it, but not deeper into it.
TEST(RTSObject, ABodyInsideASquareStepsOutOfItButNotDeeper)
{
    struct Case {
        const char* what;
        Vector2 out;  // from the square's centre towards the side the body overlaps
    };
    const Case cases[] = {
        {"west", {-1.0f, 0.0f}}, {"east", {1.0f, 0.0f}}, {"north", {0.0f, -1.0f}}, {"south", {0.0f, 1.0f}}};
    const Waypoint square{112.0f, 112.0f};
    for (const Case& c : cases) {
        for (const float depth : {2.0f, 8.0f, 14.0f}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(depth));
            AsciiMap map({"........", "........", "........", "........", "........", "........", "........"});
            // Radius 8: its edge lies `depth` inside the square's side 16 from its centre.
            const float off = 16.0f + 8.0f - depth;
            RTSObject& body = map.AddWalker({square.x + c.out.x * off, square.y + c.out.y * off});
            map.AddWall(square.x, square.y);
            map.world->Update();
            Vector2 normal{};
            const float x = body.GetX();
            const float y = body.GetY();
            EXPECT_FALSE(body.TryStep(Placing::Body(), -c.out.x, -c.out.y, normal)) << "deeper";
            EXPECT_TRUE(body.TryStep(Placing::Body(), c.out.x, c.out.y, normal)) << "out";
            EXPECT_FLOAT_EQ(body.GetX(), x + c.out.x);
            EXPECT_FLOAT_EQ(body.GetY(), y + c.out.y);
            EXPECT_TRUE(body.TryStep(Placing::Body(), c.out.y, c.out.x, normal)) << "along";
        }
    }
}

TEST(RTSObject, CircleOnTheSameCentreDoesNotAdjustTheStep)
{
    AsciiMap map({"......"});
    RTSObject& body = map.AddWalker({50.0f, 16.0f});
    map.AddWalker({50.0f, 16.0f});
    map.world->Update();
    Vector2 normal{};
    EXPECT_TRUE(body.TryStep(Placing::Body(), 2.0f, 0.0f, normal));  // no direction to push along: the step stays
    EXPECT_EQ(body.GetX(), 52.0f);
}

}  // namespace

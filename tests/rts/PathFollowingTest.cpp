#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "AsciiMap.h"

namespace {

using RTS::Avoidance;
using RTS::PathState;
using RTS::RTSObject;
using RTS::Waypoint;
using RTS::Testing::AsciiMap;
using ::testing::ElementsAre;

std::vector<std::string> OpenField(int width, int height)
{
    return std::vector<std::string>(height, std::string(width, '.'));
}

TEST(PathFollowing, GoalInSightIsWalkedToInStraightStepsAndReachedExactly)
{
    AsciiMap map(OpenField(10, 6));
    RTSObject& body = map.AddWalker({40.0f, 40.0f}, 8.0f, 2.0f);
    body.MoveTo(140.0f, 40.0f);
    EXPECT_FALSE(body.IsPathFindingHit());  // a walking body does not block the layers
    map.world->Update();
    body.Update();
    EXPECT_THAT(body.GetNavigator()->Waypoints(), ElementsAre(Waypoint{140.0f, 40.0f}));
    EXPECT_EQ(body.GetX(), 42.0f);
    EXPECT_EQ(body.GetMotionState(), RTS::kMotionFree);
    EXPECT_EQ(map.Walk(body, 100), 49);
    EXPECT_EQ(body.GetX(), 140.0f);
    EXPECT_EQ(body.GetY(), 40.0f);
    EXPECT_EQ(body.GetMotionState(), RTS::kMotionStopped);
    EXPECT_TRUE(body.IsPathFindingHit());
}

TEST(PathFollowing, ArrivesWhereverFloatArithmeticLands)
{
    AsciiMap map(OpenField(20, 20));
    const Waypoint goals[] = {{100.3f, 57.77f}, {33.333f, 250.1f}, {500.71f, 421.13f}, {41.0001f, 40.0f}};
    for (const Waypoint goal : goals) {
        RTSObject& body = map.AddWalker({40.1f, 40.3f}, 6.0f, 1.7f);
        body.MoveTo(goal.x, goal.y);
        EXPECT_LE(map.Walk(body, 2000), 2000) << goal.x;
        EXPECT_EQ(body.GetX(), goal.x);
        EXPECT_EQ(body.GetY(), goal.y);
        map.bodies.pop_back();
    }
}

TEST(PathFollowing, VisibleWaypointsNearTheStartAreSkipped)
{
    // A standing body without collision bits blocks its cell for the search but not the sight:
    // the search turns round it, the line of sight sees past the turns.
    AsciiMap map(OpenField(20, 3));
    for (const Waypoint at : {Waypoint{48.0f, 48.0f}, Waypoint{112.0f, 16.0f}, Waypoint{48.0f, 80.0f}})
        map.AddWalker(at).SetCollisionCategory(0);
    RTSObject& body = map.AddWalker({16.0f, 48.0f}, 6.0f, 2.0f);
    body.MoveTo(400.0f, 48.0f);
    map.world->Update();
    body.Update();
    EXPECT_EQ(body.GetNavigator()->LastResult().status, RTS::kPathFound);
    EXPECT_THAT(body.GetNavigator()->LastResult().waypoints,
                ElementsAre(Waypoint{16.0f, 16.0f}, Waypoint{80.0f, 16.0f}, Waypoint{80.0f, 48.0f},
                            Waypoint{400.0f, 48.0f}));
    EXPECT_THAT(body.GetNavigator()->Waypoints(), ElementsAre(Waypoint{80.0f, 48.0f}, Waypoint{400.0f, 48.0f}));
    EXPECT_LE(map.Walk(body, 400), 400);
    EXPECT_EQ(body.GetX(), 400.0f);
}

TEST(PathFollowing, RoutesRoundWallsEndOnTheGoal)
{
    const struct {
        std::vector<std::string> rows;
        float radius;
        float speed;
    } maps[] = {
        {{
             "...........",
             "...........",
             ".....#.....",
             "..S..#..G..",
             ".....#.....",
             "...........",
             "...........",
         },
         6.0f, 2.0f},
        {{
             "S.........#.........",
             "..........#.........",
             "..........#.........",
             "..........#.........",
             "..........#.........",
             "....................",
             "..........#........G",
         },
         8.0f, 3.0f},
    };
    for (const auto& m : maps) {
        AsciiMap map(m.rows);
        RTSObject& body = map.AddWalker(map['S'], m.radius, m.speed);
        body.MoveTo(map['G'].x, map['G'].y);
        map.world->Update();
        body.Update();
        EXPECT_EQ(body.GetNavigator()->LastResult().status, RTS::kPathFound);  // in sight of neither
        EXPECT_LE(map.Walk(body, 1000), 1000);
        EXPECT_EQ(body.GetX(), map['G'].x);
        EXPECT_EQ(body.GetY(), map['G'].y);
    }
}

// The start cell's neighbours have no key: every step, straight or sideways, is refused.
AsciiMap Pocket()
{
    return AsciiMap({
        "       ",
        " .   . ",
        "       ",
    });
}

// Two cells without key straight ahead of S: a body walking right is blocked head-on.
AsciiMap HeadOn()
{
    return AsciiMap({
        "..........",
        "S.  ......",
        "..........",
    });
}

// Walks right from S until the first avoidance starts.
RTSObject& WalkUntilBlocked(AsciiMap& map)
{
    RTSObject& body = map.AddWalker(map['S'], 6.0f, 4.0f);
    body.MoveTo(map['S'].x + 150.0f, map['S'].y);
    map.world->Update();
    for (int tick = 0; tick < 30 && body.GetAvoidance().state == Avoidance::kNone; ++tick) body.Update();
    return body;
}

TEST(PathFollowing, HeadOnBlockTriesSide2WhenThereIsNoContactNormal)
{
    AsciiMap map = HeadOn();
    RTSObject& body = WalkUntilBlocked(map);
    // Blocked by a cell without key: no contact normal, so side 2, turned (-s.y, s.x): down.
    EXPECT_EQ(body.GetAvoidance().state, Avoidance::kSliding);
    EXPECT_EQ(body.GetAvoidance().side, 2);
    EXPECT_EQ(body.GetAvoidance().escalation, 1);
    EXPECT_GT(body.GetY(), map['S'].y);
    EXPECT_EQ(body.GetMotionState(), RTS::kMotionAvoiding);
}

TEST(PathFollowing, BlockedOnBothSidesWaitsThenStopsAfterTheSecondFailure)
{
    AsciiMap map = Pocket();
    RTSObject& body = map.AddWalker({48.0f, 48.0f}, 6.0f, 20.0f);
    body.MoveTo(48.0f + 128.0f, 48.0f);
    EXPECT_EQ(map.Walk(body, 500), 121);  // fail, wait 120 ticks, fail again: stop
    EXPECT_EQ(body.GetAvoidance().stuckCount, 2);
    EXPECT_EQ(body.GetX(), 48.0f);
    EXPECT_EQ(body.GetPathState(), PathState::None);
    EXPECT_TRUE(body.GetNavigator()->Waypoints().empty());
    EXPECT_TRUE(body.IsPathFindingHit());
}

TEST(PathFollowing, ThirtyFreeStepsAfterAnAvoidanceClearIt)
{
    // The route crosses a cell without key (a searcher without key may plan through it, a step
    // may not enter it): the body slides round it, recovers and walks on.
    AsciiMap map({
        "..............................",
        "S...... .....................G",
        "..............................",
    });
    RTSObject& body = map.AddWalker(map['S'], 6.0f, 3.0f);
    body.MoveTo(map['G'].x, map['G'].y);
    bool avoided = false;
    for (int tick = 0; tick < 600 && body.GetPathState() == PathState::Following; ++tick) {
        map.world->Update();
        body.Update();
        avoided = avoided || body.GetAvoidance().state != Avoidance::kNone;
    }
    EXPECT_TRUE(avoided);
    EXPECT_EQ(body.GetPathState(), PathState::None);
    EXPECT_EQ(body.GetX(), map['G'].x);
    const Avoidance& a = body.GetAvoidance();
    EXPECT_EQ(a.state, Avoidance::kNone);
    EXPECT_EQ(a.escalation + a.stuckCount + a.timer + a.freeSteps + a.slideTime + a.side, 0);
}

TEST(PathFollowing, SpeedZeroStandsStillUnlessEscalationLetsItReachANearWaypoint)
{
    AsciiMap map(OpenField(8, 4));
    RTSObject& body = map.AddWalker({40.0f, 40.0f}, 8.0f, 0.0f);
    body.MoveTo(45.0f, 40.0f);
    EXPECT_EQ(map.Walk(body, 50), 51);  // never arrives, never moves
    EXPECT_EQ(body.GetX(), 40.0f);
    body.StopMove();

    // After an avoidance the escalation is at least 1: a waypoint within the radius is reached.
    AsciiMap blocked = HeadOn();
    RTSObject& walker = WalkUntilBlocked(blocked);
    ASSERT_GE(walker.GetAvoidance().escalation, 1);
    walker.speed = 0.0f;
    const float x = walker.GetX();
    const float y = walker.GetY();
    walker.MoveTo(x + 4.0f, y);
    walker.Update();
    EXPECT_EQ(walker.GetPathState(), PathState::None);
    EXPECT_EQ(walker.GetX(), x);
}

TEST(PathFollowing, StandingBodiesBlockTheirCellsAndWalkingOnesDoNot)
{
    AsciiMap map(OpenField(8, 4));
    RTSObject& body = map.AddWalker({40.0f, 40.0f}, 8.0f, 2.0f);
    map.world->Update();
    EXPECT_EQ(map.world->CountBlockedCells(0, 0, 0, 63, 63), 1);
    body.MoveTo(200.0f, 40.0f);
    EXPECT_EQ(map.world->CountBlockedCells(0, 0, 0, 63, 63), 0);
    body.StopMove();
    body.StopMove();  // a second stop changes nothing
    map.world->Update();
    EXPECT_EQ(map.world->CountBlockedCells(0, 0, 0, 63, 63), 1);
}

TEST(PathFollowing, NeighboursPushEachOtherApartWhileWalking)
{
    AsciiMap map(OpenField(40, 6));
    RTSObject& a = map.AddWalker({40.0f, 90.0f}, 4.0f, 1.5f);
    RTSObject& b = map.AddWalker({40.0f, 100.0f}, 4.0f, 1.5f);
    for (RTSObject* body : {&a, &b}) {
        body->separationRadius = 32.0f;
        body->separationStrength = 0.1f;
        body->separationFilter = {RTS::Testing::kWalkerCategory, RTS::Testing::kWalkerCategory};
        body->MoveTo(1200.0f, body->GetY());
    }
    for (int tick = 0; tick < 100; ++tick) {
        map.world->Update();
        a.Update();
        b.Update();
    }
    EXPECT_GT(b.GetY() - a.GetY(), 10.5f);
    EXPECT_GT(a.GetX(), 150.0f);
}

}  // namespace

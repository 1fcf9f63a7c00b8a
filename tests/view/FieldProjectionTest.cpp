/*
 * Checks the arithmetic that turns model points and directions into screen points, drawing
 * priorities, sheet rows and effect angles. Most tests pass tables of inputs straight to the
 * projection functions, and a projected Y goes on into the priority function. The last test runs
 * on the engine fixture, because it places real Effect objects and reads their position and
 * priority back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ViewTestSupport.h"
#include "view/FieldProjection.h"

namespace Kw::Game::Test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(FieldProjectionTest, PointsAndPrioritiesOfUnitsAndEffects)
{
    struct Case {
        float x, h, y;
        float unitY;
        int32_t unitPriority;
        float liftedY;
        int32_t liftedPriority;
        float screenX;
    };
    const Case cases[] = {
        {0, 0, 0, 0.0f, 4096, 0.0f, 4096, 0.0f},
        {64, 0, 32, 96.0f, 4192, 96.0f, 4192, 64.0f},
        // Height lifts a unit one pixel a unit and raises its priority twice that; an effect is
        // lifted by the tilt and its priority truncates toward zero first.
        {0, 10, 0, -10.0f, 4106, -8.660254f, 4088, 0.0f},
    };
    for (const auto& c : cases) {
        const auto unit = ProjectUnit(c.x, c.h, c.y);
        const auto lifted = ProjectLifted(c.x, c.h, c.y);
        EXPECT_FLOAT_EQ(unit.X, c.screenX);
        EXPECT_FLOAT_EQ(lifted.X, c.screenX);
        EXPECT_FLOAT_EQ(unit.Y, c.unitY) << c.x << "," << c.h << "," << c.y;
        EXPECT_FLOAT_EQ(lifted.Y, c.liftedY) << c.x << "," << c.h << "," << c.y;
        // At height 10 the unit's Y is -10 and its priority 4096 - 10 + 2 * 10 = 4106; the lifted
        // Y of -8.66 truncates to -8, giving 4088.
        EXPECT_EQ(UnitPriority(unit.Y, c.h), c.unitPriority);
        EXPECT_EQ(LiftedPriority(lifted.Y), c.liftedPriority);
    }
}

// Positions come from the host: no float may reach an int conversion unguarded.
TEST(FieldProjectionTest, PrioritiesOfNonFiniteOrHugePositionsSaturate)
{
    EXPECT_EQ(UnitPriority(kNaN, 0.0f), 0);
    EXPECT_EQ(UnitPriority(0.0f, kNaN), 0);
    EXPECT_EQ(UnitPriority(1e30f, 0.0f), INT32_MAX);
    EXPECT_EQ(UnitPriority(-INFINITY, 0.0f), INT32_MIN);
    // Here 4096 is added after the guarded conversion, so NaN gives 0 + 4096, and the sum must
    // saturate as well.
    EXPECT_EQ(LiftedPriority(kNaN), 4096);
    EXPECT_EQ(LiftedPriority(1e30f), INT32_MAX);
    EXPECT_EQ(LiftedPriority(-1e30f), INT32_MIN + 4096);
}

TEST(FieldProjectionTest, FacingRowsOfTheEightWaySheet)
{
    struct Case {
        float dx, dy;
        int32_t rows;
        int32_t row;
    };
    // The row is (angle / 45 degrees - 1) modulo the row count: (0, -1) is -90 degrees, so -3
    // wraps to 5 of 8 rows or to 1 of 4.
    const Case cases[] = {
        {1, 0, 8, 7},     {0, 1, 8, 1},      {-1, 0, 8, 3},   {-1, -0.0f, 8, 3},  // +pi and -pi
        {0, -1, 8, 5},    {1, 1, 8, 0},      {-1, -1, 8, 4},  {0.0f, 0.0f, 8, 7},
        {kNaN, 1, 8, 7},  {1, kNaN, 8, 7},   // a NaN facing counts as 0
        {0, -1, 4, 1},    {1, 0, 1, 0},      // fewer rows wrap round
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FacingRow(DirectionAngle(c.dx, c.dy), c.rows), c.row) << c.dx << "," << c.dy << " rows " << c.rows;
    }
}

TEST(FieldProjectionTest, EffectsFaceAlongAModelDirection)
{
    // The result is 90 minus the angle in degrees, so 180 gives -90.
    EXPECT_FLOAT_EQ(EffectFacingDegrees(DirectionAngle(1, 0)), 90.0f);
    EXPECT_FLOAT_EQ(EffectFacingDegrees(DirectionAngle(0, 1)), 0.0f);
    EXPECT_FLOAT_EQ(EffectFacingDegrees(DirectionAngle(-1, 0)), -90.0f);
}

using SetFieldPositionTest = EngineFixture;

TEST_F(SetFieldPositionTest, PlacesTheLiftedPointAndGroundEffectsUnderTheUnits)
{
    Effect standing(u"Effect/UNIT_ICE.efk");
    SetFieldPosition(standing, 0, 10, 0);
    EXPECT_FLOAT_EQ(standing.GetPosition().Y, -8.660254f);
    EXPECT_EQ(standing.GetDrawingPriority(), 4088);

    // A unit at this point has priority 4192, well above the ground effect's 2053.
    Effect ground(u"Effect/UNIT_ICE.efk", u"", true);
    SetFieldPosition(ground, 64, 0, 32);
    EXPECT_FLOAT_EQ(ground.GetPosition().X, 64.0f);
    EXPECT_FLOAT_EQ(ground.GetPosition().Y, 96.0f);
    EXPECT_EQ(ground.GetDrawingPriority(), 2053);
}

}  // namespace
}  // namespace Kw::Game::Test

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "StderrCapture.h"
#include "model/command/CommandWire.h"

namespace {

using KwM::Game::Wire::PackAngle;
using KwM::Game::Wire::PackCoord;
using KwM::Game::Wire::UnpackAngle;
using KwM::Game::Wire::UnpackCoord;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(CommandWire, CoordinatesPackInEighthsFromMinus1024)
{
    // The first position that cannot travel is reported once in the process, by whichever test
    // packs one first: kept out of the run's output, not checked here.
    StderrCapture warnings;
    struct Case {
        float value;
        uint16_t packed;
    };
    const Case cases[] = {
        {-1024.0f, 0},       {0.0f, 8192},        {12.34f, 8290},     {-0.1f, 8191},  // truncated toward zero
        {7167.75f, 65534},   {7167.875f, 65535},  // the last value that fits 16 bits
        {7168.0f, 65535},    {1e9f, 65535},       {kInfinity, 65535},  // beyond it: saturated
        {-1024.01f, 0},      {-kInfinity, 0},     {kNaN, 8192},        // a broken position travels as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackCoord(c.value), c.packed) << c.value;
    }
    EXPECT_EQ(UnpackCoord(8290), 12.25f);
    EXPECT_EQ(UnpackCoord(0), -1024.0f);
    EXPECT_EQ(UnpackCoord(65535), 7167.875f);
}

TEST(CommandWire, EveryPackedCoordinateSurvivesAnotherRound)
{
    for (uint32_t packed = 0; packed <= 0xffff; ++packed) {
        ASSERT_EQ(PackCoord(UnpackCoord(static_cast<uint16_t>(packed))), packed);
    }
}

TEST(CommandWire, DirectionsPackAsDegreesPlus180)
{
    struct Case {
        float dx, dy;
        uint16_t packed;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 10352},  // 270 degrees
        {1.0f, 0.0f, 9632},   {0.0f, 0.0f, 9632},  {kNaN, 1.0f, 9632},  // no direction: (1, 0)
        {-1.0f, 0.0f, 11072},                      // 360 degrees; in double arithmetic it would be 11071
        {0.0f, -1.0f, 8912},  {3.0f, 3.0f, 9992},  // the length does not matter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackAngle(c.dx, c.dy), c.packed) << c.dx << ", " << c.dy;
    }
}

TEST(CommandWire, DirectionsUnpackAsUnitVectors)
{
    struct Case {
        uint16_t packed;
        float x, y;
    };
    const Case cases[] = {{10352, 0.0f, 1.0f}, {9632, 1.0f, 0.0f}, {11072, -1.0f, 0.0f}, {8192, -1.0f, 0.0f},
                          {8912, 0.0f, -1.0f}, {9992, std::sqrt(0.5f), std::sqrt(0.5f)}};
    for (const Case& c : cases) {
        const auto direction = UnpackAngle(c.packed);
        EXPECT_NEAR(direction.x, c.x, 1e-6f) << c.packed;
        EXPECT_NEAR(direction.y, c.y, 1e-6f) << c.packed;
    }
}

// A direction that came off the wire must pack to a value that yields the very same vector, or
// a relayed facing would drift; -180 and 180 degrees, both sent, must not flip back and forth.
TEST(CommandWire, EveryPackedDirectionSurvivesAnotherRound)
{
    for (uint32_t packed = 0; packed <= 0xffff; ++packed) {
        const auto first = UnpackAngle(static_cast<uint16_t>(packed));
        ASSERT_NEAR(std::hypot(first.x, first.y), 1.0f, 1e-6f);
        const uint16_t repacked = PackAngle(first.x, first.y);
        if (packed > 8192 && packed <= 11072) {
            ASSERT_EQ(repacked, packed);
        }
        const auto second = UnpackAngle(repacked);
        ASSERT_EQ(second.x, first.x) << packed;
        ASSERT_EQ(second.y, first.y) << packed;
    }
}

}  // namespace

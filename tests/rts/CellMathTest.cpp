/*
 * Checks RTS::ClampedFloor against an expectation built from std::floor, for every pairing of the
 * listed values and ranges, and then checks NaN once per range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rts/CellMath.h"

namespace {

// ClampedFloor skips the rounding when the range starts at 0 or above; it must still be floor.
TEST(CellMath, ClampedFloorIsFloorClampedIntoTheRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {-inf, -1e30f, -64.0f, -5.5f, -5.0f, -1.0f, -0.5f, -1e-30f, -0.0f, 0.0f, 1e-30f, 0.5f,
                            0.999999f, 1.0f, 31.999f, 63.0f, 63.99999f, 64.0f, 64.5f, 1e30f, inf};
    // Only the range from -5 tells floor from truncation: -0.5 must give -1 there, while a range
    // from 0 gives 0 either way.
    const struct {
        int first, last;
    } ranges[] = {{0, 63}, {2, 40}, {-5, 5}, {0, INT32_MAX}};
    for (const auto& range : ranges) {
        for (const float value : values) {
            const float floored = std::floor(value);
            // Both bounds are tested before the cast, because converting an infinity or 1e30f to
            // int is undefined. INT32_MAX rounds up to 2147483648.0f here, so whatever passes the
            // second test fits an int.
            const int expected = floored < static_cast<float>(range.first) ? range.first
                                 : floored >= static_cast<float>(range.last) ? range.last
                                                                            : static_cast<int>(floored);
            EXPECT_EQ(RTS::ClampedFloor(value, range.first, range.last), expected)
                << value << " in " << range.first << " ... " << range.last;
        }
        // NaN fails both comparisons above and would reach the cast, so it is checked apart: it
        // must give the start of the range.
        EXPECT_EQ(RTS::ClampedFloor(std::nanf(""), range.first, range.last), range.first);
    }
}

}  // namespace

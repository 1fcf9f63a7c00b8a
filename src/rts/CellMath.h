#pragma once

#include <cmath>
#include <cstdint>

namespace RTS {

// Grid indices come from model coordinates that may be anything a bad stage file or a runaway
// push produces: every conversion saturates in the float domain first, so NaN, infinities and huge
// values never reach an integer conversion.

// trunc(value) clamped into first ... last; NaN gives first.
inline int32_t ClampedTrunc(float value, int32_t first, int32_t last)
{
    if (!(value >= static_cast<float>(first))) return first;
    // last + 1 in float is exact for grid sizes and rounds to 2^31 for INT32_MAX, so the cast
    // below always receives a value it can represent.
    if (!(value < static_cast<float>(last) + 1.0f)) return last;
    return static_cast<int32_t>(value);
}

// floor(value) clamped into first ... last; NaN gives first.
inline int32_t ClampedFloor(float value, int32_t first, int32_t last)
{
    // From 0 up, floor and trunc agree, and whatever lies below first clamps to it either way; so
    // the grids' spans skip the rounding call.
    if (first >= 0) return ClampedTrunc(value, first, last);
    return ClampedTrunc(std::floor(value), first, last);
}

// trunc(value) as an int32, saturating; NaN gives 0.
inline int32_t SaturatingTrunc(float value)
{
    if (std::isnan(value)) return 0;
    return ClampedTrunc(value, INT32_MIN, INT32_MAX);
}

// value clamped into low ... high; NaN gives low, so no position ever stores a NaN.
inline float ClampedCoordinate(float value, float low, float high)
{
    if (!(value >= low)) return low;
    if (!(value <= high)) return high;
    return value;
}

}  // namespace RTS

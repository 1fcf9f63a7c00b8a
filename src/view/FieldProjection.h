#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Types.h"
#include "rts/CellMath.h"

// The battle field seen from above at an angle: model positions (ground x, height, ground y; 32
// units a tile) become screen points by one 2:1 diamond projection, and the draw priority of a
// field object comes from the same point, so that what stands lower on the screen is drawn over
// what stands higher. All arithmetic is in floats, as the looks were tuned with it. Every view runs
// these each frame, so they are inline.
namespace Kw::Game {

class Effect;

// Model units of the field: 32 to a tile.
inline constexpr float kTileUnits = 32.0f;

// Draw-priority bands of the field layer; larger is drawn later.
inline constexpr int32_t kGroundPriority = 0;           // terrain and grid
inline constexpr int32_t kBridgePriority = 1;
inline constexpr int32_t kFlatPriorityBase = 1;         // flat traps and decorations: + screen y
inline constexpr int32_t kShadowPriority = 1029;
inline constexpr int32_t kGroundEffectPriority = 2053;  // ground effects, placement preview, ranges
inline constexpr int32_t kStandingPriorityBase = 4096;  // units, standing traps, decorations and effects: + screen y
inline constexpr int32_t kOverlayPriority = 6144;       // bullets and effects not placed on the field
inline constexpr int32_t kDamageNumberPriority = 8192;
inline constexpr int32_t kMoneyNumberPriority = 8193;
inline constexpr int32_t kComboNumberPriority = 8194;
inline constexpr int32_t kBarBackPriority = 10000;      // hit-point bars
inline constexpr int32_t kBarFrontPriority = 10001;

namespace Projection {

inline constexpr float kTileScale = 1.0f / kTileUnits;
inline constexpr float kTileWidth = 64.0f;
inline constexpr float kTileHalfHeight = 32.0f;
// The square root of 3 in double, rounded to float, as the lifted form was tuned with it.
inline const float kLift = static_cast<float>(std::sqrt(3.0));

// Screen x and the screen y of the ground point.
inline eng::core::Vector2DF Ground(float x, float y)
{
    const float cx = x * kTileScale;
    const float cy = y * kTileScale;
    return {cx * kTileWidth - cy * kTileWidth, cx * kTileHalfHeight + cy * kTileHalfHeight};
}

}  // namespace Projection

// The unit form: the height lifts the point one pixel a unit.
inline eng::core::Vector2DF ProjectUnit(float x, float h, float y)
{
    const auto ground = Projection::Ground(x, y);
    return {ground.X, ground.Y - h};
}

// The form of effects and bullets: the height is foreshortened by the view's tilt.
inline eng::core::Vector2DF ProjectLifted(float x, float h, float y)
{
    const auto ground = Projection::Ground(x, y);
    return {ground.X, ground.Y - Projection::kLift * (h * 0.5f)};
}

// A screen coordinate in whole pixels, truncated toward zero. Screen points come from model
// positions that a damaged file or a bad host may make anything, so they saturate at 2^24 pixels
// either way first (NaN gives the lower bound), which leaves room to add a screen's size.
inline int32_t WholePixels(float screen)
{
    constexpr int32_t kLimit = 1 << 24;
    return RTS::ClampedTrunc(screen, -kLimit, kLimit);
}

// Positions come from the host's batches: every float that becomes an int here saturates, and NaN
// counts as 0.

// A unit's priority, from the unit form's screen y: trunc(screen y + 4096 + 2 h).
inline int32_t UnitPriority(float screenY, float h)
{
    return RTS::SaturatingTrunc(screenY + static_cast<float>(kStandingPriorityBase) + 2.0f * h);
}

// trunc(screen y) + the band's base.
inline int32_t BandPriority(float screenY, int32_t base)
{
    const int64_t priority = int64_t{RTS::SaturatingTrunc(screenY)} + base;
    return static_cast<int32_t>(std::clamp<int64_t>(priority, INT32_MIN, INT32_MAX));
}

// The priority of an effect placed on the field, from the lifted form: trunc(screen y) + 4096.
inline int32_t LiftedPriority(float screenY)
{
    return BandPriority(screenY, kStandingPriorityBase);
}

// The angle of a facing or flight direction in radians, from the double atan2 rounded to float. A
// direction with a NaN part counts as 0.
inline float DirectionAngle(float dx, float dy)
{
    const float angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    return std::isnan(angle) ? 0.0f : angle;
}

// The row of an eight-row sheet that shows an angle from DirectionAngle (+x row 7, +y row 1, -x
// row 3, -y row 5), reduced modulo `rows`, which must be at least 1. The bins are 0.785 radians
// wide and centred on multiples of 0.785; for an angle in [-pi, pi] the left operand of the
// remainder lies between 11 and 19, so it is never negative.
inline int32_t FacingRow(float angle, int32_t rows)
{
    const auto bin = static_cast<int32_t>((angle + 6.6725f) / -0.785f);
    return (7 - bin) % rows;
}

inline float Degrees(float radians)
{
    return radians * 180.0f / 3.1415927f;
}

// The facing angle in degrees that turns an effect along a model direction of `angle` radians.
inline float EffectFacingDegrees(float angle)
{
    return 90.0f - Degrees(angle);
}

// Places an effect view at a model point: the lifted screen point, and priority 2053 for a ground
// effect, else the lifted priority.
void SetFieldPosition(Effect& effect, float x, float h, float y);

}  // namespace Kw::Game

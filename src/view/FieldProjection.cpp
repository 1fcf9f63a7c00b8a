#include "view/FieldProjection.h"

#include <algorithm>
#include <cmath>

#include "rts/CellMath.h"
#include "view/Effect.h"

namespace Kw::Game {

namespace {

constexpr float kTileScale = 0.03125f;  // one tile is 32 model units
constexpr float kTileWidth = 64.0f;
constexpr float kTileHalfHeight = 32.0f;
// The square root of 3 in double, rounded to float, as the lifted form was tuned with it.
const float kLift = static_cast<float>(std::sqrt(3.0));

// The ground part of the projection: screen x and the screen y of the ground point.
eng::core::Vector2DF ProjectGround(float x, float y)
{
    const float cx = x * kTileScale;
    const float cy = y * kTileScale;
    return {cx * kTileWidth - cy * kTileWidth, cx * kTileHalfHeight + cy * kTileHalfHeight};
}

}  // namespace

eng::core::Vector2DF ProjectUnit(float x, float h, float y)
{
    const auto ground = ProjectGround(x, y);
    return {ground.X, ground.Y - h};
}

eng::core::Vector2DF ProjectLifted(float x, float h, float y)
{
    const auto ground = ProjectGround(x, y);
    return {ground.X, ground.Y - kLift * (h * 0.5f)};
}

// Positions come from the host's batches: every float that becomes an int here saturates, and NaN
// counts as 0.
int32_t UnitPriority(float screenY, float h)
{
    return RTS::SaturatingTrunc(screenY + static_cast<float>(kStandingPriorityBase) + 2.0f * h);
}

int32_t LiftedPriority(float screenY)
{
    const int64_t priority = int64_t{RTS::SaturatingTrunc(screenY)} + kStandingPriorityBase;
    return static_cast<int32_t>(std::clamp<int64_t>(priority, INT32_MIN, INT32_MAX));
}

float DirectionAngle(float dx, float dy)
{
    const float angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    return std::isnan(angle) ? 0.0f : angle;
}

// The bins are 0.785 radians wide and centred on multiples of 0.785. For an angle in [-pi, pi] the
// left operand of the remainder lies between 11 and 19, so it is never negative.
int32_t FacingRow(float angle, int32_t rows)
{
    const int32_t bin = static_cast<int32_t>((angle + 6.6725f) / -0.785f);
    return (7 - bin) % rows;
}

float EffectFacingDegrees(float angle)
{
    return 90.0f - angle * 180.0f / 3.1415927f;
}

void SetFieldPosition(Effect& effect, float x, float h, float y)
{
    const auto point = ProjectLifted(x, h, y);
    effect.SetPosition(point.X, point.Y);
    effect.SetDrawingPriority(effect.ground ? kGroundEffectPriority : LiftedPriority(point.Y));
}

}  // namespace Kw::Game

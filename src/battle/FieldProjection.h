#pragma once

#include <cstdint>

#include "engine/Resources.h"
#include "rts/CellMath.h"

namespace Kw::Game {

// Model units of the field: 32 to a tile.
inline constexpr float kTileUnits = 32.0f;

// The field's 2:1 diamond projection of a ground point (height 0): a tile's corner (1, 0) lies at
// screen (64, 32), its corner (0, 1) at (-64, 32).
inline eng::Vector2DF ProjectGround(float x, float y)
{
    const float cx = x * 0.03125f;
    const float cy = y * 0.03125f;
    return {cx * 64.0f - cy * 64.0f, cx * 32.0f + cy * 32.0f};
}

// A screen coordinate in whole pixels, truncated toward zero. Screen points come from model
// positions that a damaged file or a bad host may make anything, so they saturate at 2^24 pixels
// either way first (NaN gives the lower bound).
inline int32_t WholePixels(float screen)
{
    constexpr int32_t kLimit = 1 << 24;
    return RTS::ClampedTrunc(screen, -kLimit, kLimit);
}

// A drawing priority of the field from a screen row: trunc(row) + band.
inline int32_t RowPriority(float screenY, int32_t band)
{
    return WholePixels(screenY) + band;
}

// The drawing priorities of the field, larger drawn later.
namespace FieldPriority {
inline constexpr int32_t kGround = 0;        // terrain and grid
inline constexpr int32_t kBridge = 1;
inline constexpr int32_t kFlat = 1;          // added to the row of flat decorations
inline constexpr int32_t kShadow = 1029;
inline constexpr int32_t kMarker = 2053;     // ground effects, placement preview, ranges
inline constexpr int32_t kStanding = 4096;   // added to the row of units and standing decorations
inline constexpr int32_t kDamage = 8192;
inline constexpr int32_t kMoney = 8193;
inline constexpr int32_t kCombo = 8194;
inline constexpr int32_t kBarBack = 10000;
inline constexpr int32_t kBarFront = 10001;
}  // namespace FieldPriority

}  // namespace Kw::Game

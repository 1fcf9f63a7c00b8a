#pragma once

#include <cstdint>

#include "model/server/BulletParameter.h"

// How a heroine's shots grow with the level of their attack (raised by power-up items). The
// arithmetic is single precision, as the shots' own values are: trunc(10 x 1.4) is 14 here.
namespace KwM::Player {

// A normal shot's damage factor: 1 + 0.1 per level.
inline float NormalScale(int32_t level) { return 1.0f + 0.1f * static_cast<float>(level); }
// A skill value's factor: 1 + 0.2 per level.
inline float SkillScale(int32_t level) { return 1.0f + 0.2f * static_cast<float>(level); }
// A whole-number skill value from data (a lifetime, a damage) grown by the level:
// trunc(trunc(value) x (1 + 0.2 x level)).
inline int32_t ScaleSkillValue(float value, int32_t level)
{
    return Game::TruncateToInt32(static_cast<float>(Game::TruncateToInt32(value)) * SkillScale(level));
}

}  // namespace KwM::Player

#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace KwM::Game {

// The tuning of one shot or skill, read from the parameter table under a set prefix such as
// "PlayerTavel_Bullet_Sub1" ("_Attack", "_CoolTime", ... appended). Times are in ticks. Which
// values a kind uses, and how, is the kind's affair; the bases use the attack timing, the MP
// cost, the start point and the range flag.
struct BulletParameter {
    float attack = 0.0f;
    float attackSpeed = 0.0f;  // ticks between shots; the shortest duration of a skill
    int32_t count = 0;         // shots per burst
    float angle = 0.0f;
    float speed = 0.0f;
    float existingTime = 0.0f;  // lifetime
    float coolTime = 0.0f;
    float rigorTime = 0.0f;
    float delayTime = 0.0f;
    float mp = 0.0f;
    float duration = 0.0f;  // of an effect
    float radius = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float distanceForwardOffset = 0.0f;  // of the hit area
    float distanceForward = 0.0f;        // of the start point
    float distanceRight = 0.0f;
    float ex1 = 0.0f;
    float ex2 = 0.0f;
    float bulletHeight = 0.0f;  // start height as a fraction of the shooter's height
    bool isRangeInfinity = false;
    bool loaded = false;

    void Clear() { *this = BulletParameter{}; }
    // Reads every value under the prefix (a missing key reads 0) and marks the record loaded.
    void Load(std::string_view prefix);

    // The ticks between two shots, never below 1, so that data with an attack speed of 0 cannot
    // make a kind divide by zero.
    int32_t ShotInterval() const;
};

// The parameter-table key of a class prefix and a suffix: "EnemyFairy" and "_HP".
std::u16string ParameterKey(std::string_view prefix, std::u16string_view suffix);
// The float value under the prefix and suffix, or the default when the key is missing.
float ReadParameter(std::string_view prefix, std::u16string_view suffix, float defaultValue = 0.0f);

// A float from data truncated toward zero, saturated at the int32 range, NaN as 0: tick counts and
// shot counts come from floats in the parameter files.
inline int32_t TruncateToInt32(float value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return 2147483520;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Whether `ticks` falls on a period of `period` ticks; a period of 0 or less from data counts as
// every tick instead of dividing by zero.
inline bool IsPeriodTick(int32_t ticks, int32_t period)
{
    return period <= 1 || ticks % period == 0;
}

}  // namespace KwM::Game

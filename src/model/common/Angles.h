#pragma once

#include <numbers>

namespace KwM::Game {

// Degrees to radians and back with the float pi of <numbers>.
inline constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadiansToDegrees = 180.0f / std::numbers::pi_v<float>;

// Pi to two places, as the rules of both worlds take it where a character turns the shorter way
// round and where the server lays out a ring of free places.
inline constexpr float kRoundedPi = 3.14f;
inline constexpr float kRoundedTwoPi = 6.28f;

}  // namespace KwM::Game

#pragma once

#include <cstdint>

namespace KwM::Game {

// The outline shown on the ground while a skill is selected or a trap is about to be placed.
struct AimGuide {
    enum Shape : uint8_t { kNone = 0, kCircle = 1, kRectangle = 2 };

    uint8_t shape = kNone;
    float forwardDistance = 0.0f;
    float radius = 0.0f;
    float width = 0.0f;
    float length = 0.0f;
    float centreDistance = 0.0f;
};

}  // namespace KwM::Game

#pragma once

namespace KwM::Game {

// The direction of the last hit, handed to the views with a death.
struct VanishingProperty {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

}  // namespace KwM::Game

#pragma once

#include <cstdint>
#include <vector>

namespace KwM::Game {

// One hit: its attack before the target's factors, the bonuses that apply against matching
// weaknesses, the direction it pushes or throws the target in, and the kind of the bullet or cause
// (0 for plain kills). Bullet kinds below 89 are the heroines', 89-101 the traps'.
struct DamageInfo {
    struct Bonus {
        uint8_t mask = 0;
        float bonus = 0.0f;
    };

    int32_t attack = 0;
    std::vector<Bonus> bonuses;
    float directionX = 0.0f;
    float directionY = 0.0f;  // height
    float directionZ = 0.0f;
    uint8_t kind = 0;
};

}  // namespace KwM::Game

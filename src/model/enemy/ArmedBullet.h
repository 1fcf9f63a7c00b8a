#pragma once

#include <cstdint>
#include <limits>

#include "model/server/ServerBullet.h"

namespace KwM::Enemy {

// A skill bullet that touches nothing until it is armed: while its age is past the arming delay
// (and short of the disarming age, when it has one) it takes its armed hit radius, else none.
class ArmedBullet : public Game::ServerBullet {
public:
    void Update() override
    {
        radius = armingDelay < age && age < disarmAge ? armedRadius : 0.0f;
        ServerBullet::Update();
    }

    int32_t armingDelay = 0;
    int32_t disarmAge = std::numeric_limits<int32_t>::max();
    float armedRadius = 0.0f;
};

}  // namespace KwM::Enemy

#pragma once

#include <cstdint>

#include "model/server/ServerBullet.h"

namespace KwM::Enemy {

// A skill bullet that touches nothing until it is armed: once its age has passed the arming delay
// it takes its armed hit radius.
class ArmedBullet : public Game::ServerBullet {
public:
    void Update() override
    {
        if (armingDelay < age) radius = armedRadius;
        ServerBullet::Update();
    }

    int32_t armingDelay = 0;
    float armedRadius = 0.0f;
};

}  // namespace KwM::Enemy

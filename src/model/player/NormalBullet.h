#pragma once

#include "model/client/ClientBullet.h"

namespace KwM::Player {

// The normal shot that most heroine kinds fire on the clients: it flies straight along its
// direction at its speed, hitting by the client bullet's rules.
class NormalBullet : public Game::ClientBullet {
public:
    void Update() override
    {
        velocityX = directionX * speed;
        velocityZ = directionZ * speed;
        ClientBullet::Update();
    }

    float speed = 0.0f;
};

}  // namespace KwM::Player

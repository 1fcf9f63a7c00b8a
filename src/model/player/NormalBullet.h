#pragma once

#include <cstdint>

#include "model/client/ClientBullet.h"
#include "model/player/LevelScale.h"

namespace KwM::Player {

// The normal shot that most heroine kinds fire on the clients: it flies straight along its
// direction at its speed, hitting by the client bullet's rules.
class NormalBullet : public Game::ClientBullet {
public:
    NormalBullet() = default;
    // The usual shot: the normal set's damage grown by the level, its lifetime, speed and hit
    // radius.
    NormalBullet(const Game::BulletParameter& set, int32_t level)
    {
        attack = set.attack * NormalScale(level);
        lifetime = Game::TruncateToInt32(set.existingTime);
        speed = set.speed;
        circleRadius = set.radius;
    }

    void Update() override
    {
        velocityX = directionX * speed;
        velocityZ = directionZ * speed;
        ClientBullet::Update();
    }

    float speed = 0.0f;
};

}  // namespace KwM::Player

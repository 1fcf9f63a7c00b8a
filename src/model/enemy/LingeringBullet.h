#pragma once

#include <cstdint>

#include "model/server/BulletParameter.h"
#include "model/server/ServerBullet.h"

namespace KwM::Enemy {

// A skill bullet that keeps hitting what it passes: every `rehitInterval` ticks of its age (age 0
// included) it forgets what it hit, so each target is hit again once per interval.
class LingeringBullet : public Game::ServerBullet {
public:
    static constexpr int32_t kDefaultInterval = 120;

    void Update() override
    {
        if (age % rehitInterval == 0) ClearHits();
        ServerBullet::Update();
    }

    // The whole part of a set's value; 0 or less means the default interval.
    void SetRehitInterval(float ticks)
    {
        const int32_t whole = Game::TruncateToInt32(ticks);
        rehitInterval = whole > 0 ? whole : kDefaultInterval;
    }

private:
    int32_t rehitInterval = kDefaultInterval;
};

}  // namespace KwM::Enemy

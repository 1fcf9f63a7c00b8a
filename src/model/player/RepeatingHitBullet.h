#pragma once

#include <cstdint>

#include "model/server/BulletParameter.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// A standing skill field that hits whatever stays inside it again once per interval: it forgets
// what it has hit at the start of every interval (age 0 included), before the bullet's own hit
// test. An interval of 1 or less hits on every tick.
class RepeatingHitBullet : public Game::ServerBullet {
public:
    void Update() override
    {
        if (Game::IsPeriodTick(age, interval)) {
            OnIntervalStart();
            ClearHits();
        }
        ServerBullet::Update();
    }

    int32_t interval = 1;

protected:
    // What a kind does besides at the start of each interval.
    virtual void OnIntervalStart() {}
};

// The interval of Quenby's beams and of the fields that repeat as they do: Ex1 ticks, or 120
// when that is 0.
inline int32_t BeamInterval(float ex1)
{
    constexpr int32_t kUnsetInterval = 120;
    const int32_t ticks = Game::TruncateToInt32(ex1);
    return ticks == 0 ? kUnsetInterval : ticks;
}

}  // namespace KwM::Player

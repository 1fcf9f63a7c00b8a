#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "engine/TextureObject2D.h"

namespace Kw::Scenes {

// The random fractions of the title's snow: integers from 0 to 32767 divided by 32767, from a
// generator of the title's own with a fixed seed, so that nothing else draws from it and every
// run of the title snows alike.
class SnowRandom {
public:
    explicit SnowRandom(uint32_t seed = 1) : engine_(seed) {}
    float NextFraction();

private:
    std::minstd_rand engine_;
};

// One snowflake of the title: falls and turns until it has left the screen, then disposes itself.
class SnowObject : public eng::TextureObject2D {
public:
    // Pixels per frame.
    SnowObject(float velocityX, float velocityY) : velocityX_(velocityX), velocityY_(velocityY) {}

protected:
    void SetUp() override;
    void OnUpdate() override;

private:
    float velocityX_;
    float velocityY_;
};

// A flake drifting sideways by -0.5 to 0.5 and falling by 2 to 4 pixels a frame.
std::shared_ptr<SnowObject> MakeSnowObject(SnowRandom& random);

}  // namespace Kw::Scenes

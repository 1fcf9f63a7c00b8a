#pragma once

#include <cstdint>

namespace KwM::Game {

// The client's 15-bit random numbers (0 to 32767) for the spread of shots: a linear congruential
// generator of its own, so that every peer and platform draws the same sequence from the same seed
// whatever the C library does.
class Rand15 {
public:
    static constexpr int32_t kMax = 0x7fff;

    explicit Rand15(uint32_t seed = 1) : state_(seed) {}

    void Seed(uint32_t seed) { state_ = seed; }
    int32_t Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int32_t>((state_ >> 16) & kMax);
    }

private:
    uint32_t state_;
};

}  // namespace KwM::Game

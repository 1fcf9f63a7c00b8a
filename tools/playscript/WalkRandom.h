#pragma once

#include <cstdint>
#include <random>

namespace PlayScript {

// The walk's one source of chance. The engine and its draws are fixed by the standard, so a seed
// gives the same walk on every machine and build.
class WalkRandom {
public:
    explicit WalkRandom(uint64_t seed) : engine_(seed) {}

    // 0 to n - 1, for n of 1 or more.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(engine_() % n); }
    bool Chance(uint32_t perThousand) { return Below(1000) < perThousand; }
    // low to high, in whole steps.
    int32_t Between(int32_t low, int32_t high)
    {
        return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
    }

    template <typename T, size_t N>
    const T& Pick(const T (&choices)[N])
    {
        return choices[Below(N)];
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace PlayScript

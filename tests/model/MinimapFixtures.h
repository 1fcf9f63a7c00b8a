#pragma once

#include <cstdint>
#include <vector>

namespace KwM::Game::Testing {

// FNV-1a of a minimap picture, for golden values of stages of the generated data.
inline uint64_t Fingerprint(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// The picture of the tutorial stage F01 with one heroine marker mid-room (tile 8.5, 4.5).
inline constexpr uint64_t kTutorialStageGolden = 0xa81ce25a7afc9115u;

}  // namespace KwM::Game::Testing

#pragma once

#include <cstdint>
#include <string_view>

namespace Kw::Game {

// One piece of music as PlayBGM takes it.
struct Music {
    std::u16string_view path;
    float loopStart = 0.0f;  // seconds
    float scale = 1.0f;      // of the music volume
};

// The music of the phases around the waves.
inline constexpr Music kPreparationMusic{u"BGM/Preparation.ogg", 12.0f, 0.5f};
inline constexpr Music kWinMusic{u"BGM/Win.ogg", 5.538f, 0.5f};
inline constexpr Music kLoseMusic{u"BGM/Lose.ogg", 2.0f, 0.5f};

// The waves' music of a stage, by its route and chapter. A stage the table does not name plays
// the Marrowby music at half the scale.
Music BattleMusicFor(char16_t route, int32_t chapter);

}  // namespace Kw::Game

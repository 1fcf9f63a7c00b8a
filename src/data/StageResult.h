#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace KwM::Game::Common {

// Heroine kinds are the ids below this; the ids after them mean "none chosen" and "not sent yet".
inline constexpr int32_t kHeroineKindCount = 22;

// One stage a result opens further, with the unlock bits it brings.
struct StageUnlock {
    int32_t stageKey = 0;
    int32_t mask = 0;
};

// The result of a finished stage as the client world reports it to the battle scene and the save
// data. It lives with the game data because the save data records it.
struct StageResult {
    static constexpr int32_t kBestRank = 3;

    bool cleared = false;
    int32_t stageKey = 0;  // (route letter << 16) | (chapter << 8) | difficulty
    int32_t score = 0;
    int32_t difficultyClass = 0;  // the class under which the save data counts first clears, 0-2
    int32_t rank = 0;             // 3, 2 or 1 when cleared
    int32_t elapsedTicks = 0;
    uint8_t heroineKind = 0;  // the local player's heroine
    std::set<uint8_t> unlockedHeroines;
    std::set<uint8_t> unlockedTraps;
    std::vector<StageUnlock> unlockedStages;  // in the stage file's order
};

}  // namespace KwM::Game::Common

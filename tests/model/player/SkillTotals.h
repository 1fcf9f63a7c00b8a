#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/testing/KindHarness.h"

// Totals of a heroine's attacks on a crowd of still enemies: a kind's tests give the harness her
// values, stand her at (kHeroineX, kHeroineZ) facing east, put a crowd where an attack lands and
// compare what the crowd lost on the server with a total worked out by hand.
namespace KwM::Game::Testing {

constexpr float kHeroineX = 160.0f;
constexpr float kHeroineZ = 192.0f;
constexpr int32_t kCrowdColumns = 5;
constexpr int32_t kCrowdRows = 4;
constexpr float kCrowdSpacing = 14.0f;  // bodies clear of each other

// One attack of a kind's table: its type and level, where the crowd stands (its centre's x, on
// the heroine's line) and what the crowd loses in all.
struct AttackTotal {
    const char* name;
    int32_t type;
    int32_t level;
    float crowdX;
    float total;
};

inline KindHarness::Setup HeroineSetup(uint8_t kind, std::vector<std::pair<std::u16string, float>> values)
{
    KindHarness::Setup setup;
    setup.heroines = {kind};
    setup.dataDirectory = KW_DEMO_DATA_DIR;
    setup.parameters = std::move(values);
    return setup;
}

// Twenty still enemies, kCrowdColumns x kCrowdRows of them, centred on (x, z).
inline std::vector<DummyEnemy*> AddCrowd(KindHarness& game, float x, float z, float hp = 1000.0f)
{
    std::vector<DummyEnemy*> crowd;
    for (int32_t row = 0; row < kCrowdRows; ++row) {
        for (int32_t column = 0; column < kCrowdColumns; ++column) {
            const float dx = (static_cast<float>(column) - (kCrowdColumns - 1) / 2.0f) * kCrowdSpacing;
            const float dz = (static_cast<float>(row) - (kCrowdRows - 1) / 2.0f) * kCrowdSpacing;
            crowd.push_back(&game.AddEnemy(x + dx, z + dz, hp));
        }
    }
    return crowd;
}

inline float TotalDamage(const std::vector<DummyEnemy*>& crowd)
{
    float total = 0.0f;
    for (const DummyEnemy* enemy : crowd) total += DamageTaken(*enemy);
    return total;
}

// Whether a skill touched the enemy for nothing: the server counts the bullet kind among those
// that hit it (its score weight at death), no HP went, and player 0's client showed a 0 on it.
inline bool TouchedForNothing(const KindHarness& game, const DummyEnemy& enemy, uint8_t kind)
{
    const auto& shown = game.ShownDamage(0);
    return enemy.GetDamageKinds().contains(kind) && DamageTaken(enemy) == 0.0f &&
           std::find(shown.begin(), shown.end(), std::pair{enemy.objectId, 0}) != shown.end();
}

// Fires one attack of player 0's heroine at its level (with a full spell gauge) and steps for
// `steps` ticks after it started; false when it did not start.
inline bool FireAndWait(KindHarness& game, int32_t type, int32_t level, int32_t steps)
{
    game.SetAttackLevel(0, type, level);
    game.SetSpellGauge(100.0f);
    if (!game.Sync() || !game.Fire(0, type)) return false;
    game.Step(steps);
    return true;
}

}  // namespace KwM::Game::Testing

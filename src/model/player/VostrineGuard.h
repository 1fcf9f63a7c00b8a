#pragma once

#include "model/common/CollisionGroups.h"

namespace KwM::Player {

// Vostrine's close guard, the same in both worlds: in a tick in which a hostile enemy's body
// reaches within 32 of her, the damage she takes is halved. Enemies turned to the players' side
// do not count.
struct VostrineGuard {
    static constexpr float kRadius = 32.0f;
    static constexpr float kFactor = 0.5f;

    // Whether a hostile enemy's body overlaps the guard circle around (x, z) in a world of either
    // side; the stage's own bodies are not enemies.
    template <class World>
    static bool EnemyNear(World& world, float x, float z)
    {
        for (const auto* found : world.QueryObjects(Game::kQueryBit, Game::kHostileEnemyBit, x, z, kRadius)) {
            if (found != nullptr) return true;
        }
        return false;
    }
};

}  // namespace KwM::Player

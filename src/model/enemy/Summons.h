#pragma once

#include <cmath>
#include <cstdint>

#include "model/common/ReferenceObject.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {

// The spot of the i-th of a ring of summons round (x, z): `radius` away, at i eighths of a turn
// measured from +z towards +x. The turn is the one the summoners' tables were made with (6.28).
inline void SummonSpot(float x, float z, int32_t i, float radius, float& spotX, float& spotZ)
{
    const float angle = static_cast<float>(i) * 0.125f * 6.28f;
    spotX = x + radius * std::sin(angle);
    spotZ = z + radius * std::cos(angle);
}

// Spawns a new enemy of class T, heading for the summoner's goal, at the i-th ring spot round the
// summoner (SummonSpot), or moved up to `scatter` off it where the spot is taken; none when no
// point is free. `prepare` adjusts it before the spawn. The new enemy, or null.
template <class T, class Prepare>
T* SummonAround(const Game::SEnemy& summoner, int32_t i, float radius, float scatter, Prepare&& prepare)
{
    Game::SWorld* world = summoner.GetWorld();
    if (world == nullptr) return nullptr;
    float spotX = 0.0f;
    float spotZ = 0.0f;
    SummonSpot(summoner.x, summoner.z, i, radius, spotX, spotZ);
    const auto summoned = MakeReference<T>();
    summoned->routeIndex = summoner.routeIndex;
    prepare(*summoned);
    // Summons come without stage records.
    return world->SpawnEnemyNear(summoned.get(), spotX, spotZ, -1, scatter) ? summoned.get() : nullptr;
}

template <class T>
T* SummonAround(const Game::SEnemy& summoner, int32_t i, float radius, float scatter)
{
    return SummonAround<T>(summoner, i, radius, scatter, [](T&) {});
}

}  // namespace KwM::Enemy

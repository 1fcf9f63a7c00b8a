#pragma once

#include <cstdint>

#include "model/common/ReferenceObject.h"
#include "model/server/SEnemy.h"

namespace KwM::Player {

// The zombie fairy (enemy kind 46) that Tamsel raises, of the strength she gives it ((1 + 0.1 x
// strength) x "EnemyZombieFairy_HP"); one reference for the caller, not yet in a world.
ReferencePtr<Game::SEnemy> MakeZombieFairy(int32_t strength);

}  // namespace KwM::Player

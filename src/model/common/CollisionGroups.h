#pragma once

#include <cstdint>

// The collision bits of the characters' bodies, one set for both worlds, so that a body meets in the
// client world what it meets on the server. Two bodies meet when the mask of each shares a bit with
// the category of the other; a query (a shot, a search, a placement) is a category and a mask too.
//   1    the ground: walls, obstacles and barricades share it, and so does every character
//   2    walls and the stage's border alone, the only part of the stage that a flyer meets
//   4    characters: they push one another apart, and shots hit them
//   8    the category of shots and searches: a body with it in its mask is found by them
//   16   the heroines and the enemies turned to their side
//   32   the hostile enemies
//   64   the traps
//   256  barricades' own bit, in the mask of the enemies that barricades stop
namespace KwM::Game {

// Single bits, for a query's category or mask.
constexpr int32_t kCharacterBit = 4;
constexpr int32_t kQueryBit = 8;
constexpr int32_t kHeroineSideBit = 16;
constexpr int32_t kHostileEnemyBit = 32;
constexpr int32_t kTrapBit = 64;

// Categories.
constexpr int32_t kHostileEnemyCategory = 37;  // 32 | 4 | 1
constexpr int32_t kHeroineSideCategory = 21;   // 16 | 4 | 1: heroines, and enemies turned to them

// Masks.
constexpr int32_t kWalkerMask = 13;             // 8 | 4 | 1: heroines, and enemies that pass traps
constexpr int32_t kFlyerMask = 14;              // 8 | 4 | 2: over obstacles and barricades
constexpr int32_t kBarricadeBlockedMask = 269;  // 256 | kWalkerMask: every other enemy

}  // namespace KwM::Game

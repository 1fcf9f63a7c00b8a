#pragma once

#include <cstdint>

// The collision bits of every body of both worlds, and the bodies of the traps and of the stage
// made of them: one table, read by both worlds, so that a body meets in the client world what it
// meets on the server. Two bodies meet when the mask of each shares a bit with the category of the
// other; a query (a shot, a search, a placement) is a category and a mask too.
namespace KwM::Game {

// Single bits, for a query's category or mask.
// Walls, obstacles and barricades share it, and so does every character.
constexpr int32_t kGroundBit = 1;
// Walls and the stage's border alone: the only part of the stage that a flyer meets.
constexpr int32_t kWallOrBorderBit = 2;
// Characters: they push one another apart, and shots hit them.
constexpr int32_t kCharacterBit = 4;
// Shots and searches: a body with it in its mask is found by them.
constexpr int32_t kQueryBit = 8;
// The heroines and the enemies turned to their side.
constexpr int32_t kHeroineSideBit = 16;
constexpr int32_t kHostileEnemyBit = 32;
// Every trap but a summoner.
constexpr int32_t kTrapBit = 64;
// The towers, beside the trap bit.
constexpr int32_t kTowerBit = 128;
// Barricades, in the mask of the enemies that barricades stop.
constexpr int32_t kBarricadeBit = 256;
// Walls, obstacles and the side borders: where no trap is placed.
constexpr int32_t kWallBit = 0x200;

// Categories.
constexpr int32_t kHostileEnemyCategory = kHostileEnemyBit | kCharacterBit | kGroundBit;
// Heroines, and enemies turned to them.
constexpr int32_t kHeroineSideCategory = kHeroineSideBit | kCharacterBit | kGroundBit;

// Masks.
// Heroines, and enemies that pass traps.
constexpr int32_t kWalkerMask = kQueryBit | kCharacterBit | kGroundBit;
// Over obstacles and barricades.
constexpr int32_t kFlyerMask = kQueryBit | kCharacterBit | kWallOrBorderBit;
// Every other enemy.
constexpr int32_t kBarricadeBlockedMask = kBarricadeBit | kWalkerMask;
// What a shot that also hits traps finds: of the traps only barricades meet shots.
constexpr int32_t kCharacterAndBarricadeMask = kBarricadeBit | kCharacterBit;

// A body's collision category and mask, and the field layers it blocks (a server world's path
// searches go around it there: layer 0 is the walkers', 1 that of the walkers that pass barricades,
// 2 the flyers').
struct BodyBits {
    int32_t category;
    int32_t mask;
    int32_t layerMask;
};

// A trap's body: towers stand on walls and block path searches on every layer; barricades block
// enemies' bodies and their walking layer; summoners meet nothing; floors meet only other traps.
constexpr BodyBits TrapBody(bool tower, bool barricade, bool summoner)
{
    if (tower) return {kTowerBit | kTrapBit, kTrapBit | kCharacterBit, 7};
    if (barricade) return {kBarricadeBit | kTrapBit | kGroundBit, kTrapBit | kQueryBit | kGroundBit, 1};
    if (summoner) return {0, 0, 0};
    return {kTrapBit, kTrapBit, 0};
}

// The bodies of the stage itself, a tile in size. They meet the same bodies in both worlds; the field
// layers they block are each world's own.
struct StageBodies {
    BodyBits wall;
    BodyBits obstacle;          // stops the heroines' side alone
    BodyBits blockingObstacle;  // stops every walker
    BodyBits sideBorder;        // beyond the first and last column
    BodyBits endBorder;         // beyond the first and last row
};

constexpr int32_t kWallBodyBits = kWallBit | kWallOrBorderBit | kGroundBit;
constexpr int32_t kObstacleBodyBits = kWallBit | kGroundBit;

// The server world blocks its path layers: walls for every one, obstacles for the walkers'. Its
// border blocks layer 5, which does not exist: it acts in the collision world alone.
constexpr StageBodies kServerStageBodies{
    .wall = {kWallBodyBits, kWallBodyBits, 7},
    .obstacle = {kObstacleBodyBits, kWallBit | kHeroineSideBit, 3},
    .blockingObstacle = {kObstacleBodyBits, kObstacleBodyBits, 3},
    .sideBorder = {kWallBodyBits, kWallBodyBits, 32},
    .endBorder = {kWallBodyBits, kWallBodyBits, 32},
};

// The client world never searches paths: its layers only register the bodies. Its top and bottom
// borders lack the wall bit that the side borders and the wall tiles carry.
constexpr StageBodies kClientStageBodies{
    .wall = {kWallBodyBits, kWallBodyBits, 0x20},
    .obstacle = {kObstacleBodyBits, kWallBit | kHeroineSideBit, 4},
    .blockingObstacle = {kObstacleBodyBits, kObstacleBodyBits, 4},
    .sideBorder = {kWallBodyBits, kWallBodyBits, 0x20},
    .endBorder = {kWallOrBorderBit | kGroundBit, kWallOrBorderBit | kGroundBit, 0x20},
};

}  // namespace KwM::Game

#pragma once

#include <cstdint>

namespace KwM::Game {

// The five groups of world objects, in the order the worlds update and report them.
enum ObjectType : uint8_t {
    kObjectHeroine = 0,
    kObjectEnemy = 1,
    kObjectTrap = 2,
    kObjectBullet = 3,
    kObjectItem = 4,
    kObjectTypeCount = 5,
};

// Heroines and enemies: the objects with a character's body.
constexpr bool IsCharacterType(ObjectType type)
{
    return type == kObjectHeroine || type == kObjectEnemy;
}

}  // namespace KwM::Game

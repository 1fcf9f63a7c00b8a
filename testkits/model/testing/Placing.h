#pragma once

#include "rts/BodyKey.h"

namespace KwM::Game {
class Charactor;
class Object;
class SObject;
}  // namespace KwM::Game

namespace KwM::Game::Testing {

// Puts things down by hand, as a test, a benchmark or a fuzz target builds its scene. The game
// puts anything down only through its worlds' doors, whose keys (SPlacementKey.h, PlacementKey.h)
// no other code of it can make; this kit, which it never links, makes them for the tests.
class Placing {
public:
    // The object at the point, its body with it (as SetPosition does under a door).
    static void At(SObject& object, float x, float y, float z);
    static void At(Object& object, float x, float y, float z);
    // The state a client mirror eases into over its next steps, as the server's batch sets it.
    static void Toward(Charactor& mirror, float x, float y, float z, float facingX, float facingZ);
    // The key to a body or shape of the simulation alone, for its own tests and benchmarks.
    static const RTS::BodyKey& Body()
    {
        static const RTS::BodyKey key;
        return key;
    }
};

}  // namespace KwM::Game::Testing

#pragma once

// The keys of the game's worlds, which are made into this one.
namespace KwM::Game {
class SPlacementKey;
class PlacementKey;
namespace Testing {
class Placing;
}  // namespace Testing
}  // namespace KwM::Game

namespace RTS {

class RTSObject;

// The pass that the raw movers of a body and of its shape ask for (SetX, SetY, MoveBy, TryStep).
// Where a body may be put is for the game to decide, in its worlds' placement doors, which apply
// the ground rule and keep apart what one tick puts down: only their keys are one of these, beside
// the body's own walk and the tests' kit (never linked into the game). So no other code moves a
// body, however it came by it (a unit, a query's results, a walk's target).
class BodyKey {
public:
    BodyKey(const BodyKey&) = delete;
    BodyKey& operator=(const BodyKey&) = delete;

private:
    BodyKey() {}

    friend class RTSObject;  // its own walk moves its shape
    friend class KwM::Game::SPlacementKey;
    friend class KwM::Game::PlacementKey;
    friend class KwM::Game::Testing::Placing;
};

}  // namespace RTS

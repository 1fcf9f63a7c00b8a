#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "model/stage/Stage.h"

namespace KwM::Game::Rules {

// Traps keep this far from entrances and goals, so that no player can wall them in.
inline constexpr float kPlacementClearance = 64.0f;

// What a world answers about its field 0 when a trap would stand there: the client world from its
// mirror, the server world from its own field. The box tests are asked only when the rule gets to
// them, as each costs a collision query.
struct PlacementQueries {
    int32_t money = 0;
    const Common::Stage& ground;
    std::span<const Common::StageRect> entrances;
    std::span<const Common::StagePoint> goals;
    // Whether a trap, or a wall or obstacle body, lies in the tile-sized box centred on the point.
    std::function<bool(float x, float y)> trapStandsAt;
    std::function<bool(float x, float y)> wallAt;
};

// What the rule reads of the trap: its price and its placement class.
struct PlacementTrap {
    int32_t cost = 0;
    bool tower = false;
    bool summoner = false;
};

// The first reason a place is refused, in the order the battle menu explains them: the price, a
// trap in the way, the clearance from entrances and goals, then the ground.
enum class Placement : uint8_t {
    kAllowed,
    kLacksMoney,
    kTrapThere,
    kNearEntrance,
    kNearGoal,
    kOffField,
    kBadGround,
    kNeedsWall,
    kWallThere,
};

// The one placement rule both worlds apply: the client before it sends a placement and while it
// previews one, the server when the placement arrives.
Placement JudgePlacement(const PlacementQueries& world, const PlacementTrap& trap, float x, float y);

// The distance from the point to the nearest entrance's centre or goal; the largest float for none.
float DistanceToNearestEntrance(std::span<const Common::StageRect> entrances, float x, float y);
float DistanceToNearestGoal(std::span<const Common::StagePoint> goals, float x, float y);

}  // namespace KwM::Game::Rules

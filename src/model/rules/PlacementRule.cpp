/*
 * Finds the first reason why a trap may not stand at a point. JudgePlacement tests the money, then
 * the box for other traps (a summoner skips this), then the distances to entrances and goals, and
 * leaves the rest to JudgeGround, so a reason implies that the tests before it passed. No state is
 * kept between calls: what the rule knows of the world comes in through PlacementQueries.
 */
#include "model/rules/PlacementRule.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "model/rules/GroundRule.h"

namespace KwM::Game::Rules {
namespace {

// Pits, special ground and blocking obstacles hold no trap, whatever stands around them.
bool IsBarrenGround(uint8_t type)
{
    return type == Common::StageCell::kPit || type == Common::StageCell::kSpecialGround ||
           type == Common::StageCell::kBlockingObstacle;
}

Placement JudgeGround(const PlacementQueries& world, const PlacementTrap& trap, float x, float y)
{
    // The tile is judged before the wall is asked about, so a point off the grid or on barren
    // ground costs no wall query.
    const Common::StageCell* cell = CellAt(world.ground, x, y);
    if (cell == nullptr) return Placement::kOffField;
    if (IsBarrenGround(cell->type)) return Placement::kBadGround;
    // A tower stands on a wall; a summoner calls its enemy anywhere off the walls, among traps too.
    const bool wall = world.wallAt(x, y);
    if (trap.tower) return wall ? Placement::kAllowed : Placement::kNeedsWall;
    return wall ? Placement::kWallThere : Placement::kAllowed;
}

}  // namespace

Placement JudgePlacement(const PlacementQueries& world, const PlacementTrap& trap, float x, float y)
{
    if (world.money < trap.cost) return Placement::kLacksMoney;
    if (!trap.summoner && world.trapStandsAt(x, y)) return Placement::kTrapThere;
    // Strictly less, so a distance of exactly 64 passes: an entrance at (0, 0), 64 wide and 32
    // high, has its centre at (32, 16), and a trap at (96, 16) is far enough.
    if (DistanceToNearestEntrance(world.entrances, x, y) < kPlacementClearance) return Placement::kNearEntrance;
    if (DistanceToNearestGoal(world.goals, x, y) < kPlacementClearance) return Placement::kNearGoal;
    return JudgeGround(world, trap, x, y);
}

float DistanceToNearestEntrance(std::span<const Common::StageRect> entrances, float x, float y)
{
    // Without an entrance this stays the largest float, so the clearance test passes.
    float nearest = FLT_MAX;
    for (const Common::StageRect& entrance : entrances) {
        const float centreX = entrance.x + entrance.width * 0.5f;
        const float centreY = entrance.y + entrance.height * 0.5f;
        nearest = std::min(nearest, std::hypot(x - centreX, y - centreY));
    }
    return nearest;
}

float DistanceToNearestGoal(std::span<const Common::StagePoint> goals, float x, float y)
{
    float nearest = FLT_MAX;
    for (const Common::StagePoint& goal : goals) {
        nearest = std::min(nearest, std::hypot(x - goal.x, y - goal.y));
    }
    return nearest;
}

}  // namespace KwM::Game::Rules

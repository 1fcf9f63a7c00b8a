/*
 * Keeps a body's list of waypoints up to date while it walks to a goal. Start only stores the
 * task; the next Tick plans, either straight to a near goal in sight or through Replan and the
 * world's path search. Advance reports the body's progress, and the position it records is where
 * later plans and sight tests begin, so it has to be called as the body moves.
 */
#include "rts/Navigator.h"

#include <cmath>

#include "rts/CellMath.h"
#include "rts/World.h"

namespace RTS {

namespace {

// Route points within this distance (squared: 128 units) may be skipped when the body sees them.
constexpr float kShortcutReach2 = 16384.0f;
// A goal closer than this many cells and in sight is walked to without a search.
constexpr float kDirectCells = 8.0f;

float Distance2(Waypoint a, Waypoint b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

Navigator::Navigator(World& world, const CollisionFilter& lineOfSight, float corridorHalfWidth)
    : m_world(world), m_lineOfSight(lineOfSight), m_corridorHalfWidth(corridorHalfWidth)
{
}

// Tick count 0 is a multiple of both periods, so the next Tick plans at once.
void Navigator::Start(int32_t fieldIndex, uint64_t routeKey, float x, float y, float goalX, float goalY)
{
    m_fieldIndex = fieldIndex;
    m_routeKey = routeKey;
    m_recorded = {x, y};
    m_goal = {goalX, goalY};
    m_goalMinRadius = 0.0f;
    m_goalMaxRadius = 0.0f;
    m_waypoints.clear();
    m_tick = 0;
    m_active = true;
}

void Navigator::Stop()
{
    m_active = false;
    m_waypoints.clear();
    m_tick = 0;
}

// Both bounds are inclusive; with both radii 0, only a distance of exactly 0 counts.
bool Navigator::IsWithinGoal(Waypoint position) const
{
    const float distance = std::sqrt(Distance2(position, m_goal));
    return m_goalMinRadius <= distance && distance <= m_goalMaxRadius;
}

void Navigator::Tick()
{
    if (!m_active) return;
    // The blocked test costs a lookup and runs only at multiples of 120; at multiples of 600 the
    // route is planned again whatever it says.
    if ((m_tick % kBlockedReplanTicks == 0 && IsNextCellBlocked()) || m_tick % kFullReplanTicks == 0) {
        m_waypoints.clear();
        const float near = kDirectCells * m_world.CellSize();
        if (m_goalMinRadius == 0.0f && m_goalMaxRadius == 0.0f && Distance2(m_goal, m_recorded) < near * near &&
            !LineBlocked(m_recorded, m_goal)) {
            m_waypoints.push_back(m_goal);
            // Replan leaves the count running, so a plan at tick 480 is followed by another at
            // 600. A direct walk chosen at 480 restarts the count, and its next full re-plan comes
            // 599 ticks later.
            m_tick = 1;
        } else {
            Replan();
        }
    }
    ++m_tick;
}

void Navigator::Replan()
{
    PathRequest request;
    request.expansionLimit = 1000;
    request.startX = m_recorded.x;
    request.startY = m_recorded.y;
    request.searcherKey = m_routeKey;
    request.goalX = m_goal.x;
    request.goalY = m_goal.y;
    request.goalMinRadius = m_goalMinRadius;
    request.goalMaxRadius = m_goalMaxRadius;
    m_world.FindPath(m_fieldIndex, request, m_lastResult);
    // This is a copy, because waypoints are erased as the body advances while LastResult keeps the
    // whole route. The status is not checked: a search that missed the goal still leads to the
    // nearest cell it reached.
    m_waypoints = m_lastResult.waypoints;

    // Start from the farthest of the near waypoints that the body already sees.
    size_t farthest = 0;
    for (size_t j = 1; j < m_waypoints.size(); ++j) {
        // The cheap distance test comes first, and the first failure ends the scan. With waypoints
        // 32, 64 and 160 units away in open ground, the second becomes the start, since 160 is
        // beyond 128.
        if (Distance2(m_waypoints[j], m_recorded) > kShortcutReach2 || LineBlocked(m_recorded, m_waypoints[j])) break;
        farthest = j;
    }
    if (farthest >= 1) m_waypoints.erase(m_waypoints.begin(), m_waypoints.begin() + static_cast<ptrdiff_t>(farthest));
}

bool Navigator::LineBlocked(Waypoint a, Waypoint b) const
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The negated comparison also catches a NaN length, and the division below needs a length
    // above 0.
    if (!(length > 0.0f)) return false;  // no line to block
    // The normal is scaled to the half width: from (0, 0) to (10, 0) with half width 4, the edges
    // run at y = 4 and y = -4.
    const float nx = -dy / length * m_corridorHalfWidth;
    const float ny = dx / length * m_corridorHalfWidth;
    const CollisionWorld& collision = m_world.GetCollisionWorld();
    return collision.QuerySegment(a.x, a.y, b.x, b.y, m_lineOfSight) ||
           collision.QuerySegment(a.x + nx, a.y + ny, b.x + nx, b.y + ny, m_lineOfSight) ||
           collision.QuerySegment(a.x - nx, a.y - ny, b.x - nx, b.y - ny, m_lineOfSight);
}

bool Navigator::IsNextCellBlocked() const
{
    // Without waypoints there is no direction to probe, so an empty route waits for the full
    // re-plan.
    if (m_waypoints.empty()) return false;
    const float vx = m_waypoints.back().x - m_recorded.x;
    const float vy = m_waypoints.back().y - m_recorded.y;
    const float length = std::sqrt(vx * vx + vy * vy);
    if (!(length >= 0.1f)) return false;
    const float cell = m_world.CellSize();
    // The probe lies half a cell from the body, so it may still fall in the body's own cell.
    const float x = m_recorded.x + vx / length * (cell / 2.0f);
    const float y = m_recorded.y + vy / length * (cell / 2.0f);
    const int32_t column = ClampedTrunc(x / cell, 0, m_world.Width() - 1);
    const int32_t row = ClampedTrunc(y / cell, 0, m_world.Height() - 1);
    return m_world.CountBlockedCells(m_fieldIndex, column, row, column, row) > 0;
}

void Navigator::Advance(int32_t lastReached, Waypoint position)
{
    if (!m_active) return;
    m_recorded = position;
    if (lastReached >= 0) {
        // An index past the end empties the route instead of overrunning it; lastReached 1 drops
        // two waypoints, and a negative value drops none.
        const size_t dropped = std::min(m_waypoints.size(), static_cast<size_t>(lastReached) + 1);
        m_waypoints.erase(m_waypoints.begin(), m_waypoints.begin() + static_cast<ptrdiff_t>(dropped));
    }
    if (IsWithinGoal(position)) m_active = false;
}

}  // namespace RTS

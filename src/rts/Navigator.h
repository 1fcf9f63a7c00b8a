#pragma once

#include <cstdint>
#include <vector>

#include "rts/CollisionFilter.h"
#include "rts/PathRequest.h"

namespace RTS {

class World;

// The route planner of a circle body: plans with the grid path search, straightens the start of
// the route by line of sight, and re-plans now and then while the body walks.
class Navigator {
public:
    // Re-plan every this many ticks when the next cell is blocked, and in any case every
    // kFullReplanTicks ticks.
    static constexpr int32_t kBlockedReplanTicks = 120;
    static constexpr int32_t kFullReplanTicks = 600;

    Navigator(World& world, const CollisionFilter& lineOfSight, float corridorHalfWidth);

    // A new goal point (already inside the area) for a body at (x, y).
    void Start(int32_t fieldIndex, uint64_t routeKey, float x, float y, float goalX, float goalY);
    void Stop();

    void Tick();
    void Replan();
    // Whether three parallel segments (centre line and both corridor edges) touch a shape.
    bool LineBlocked(Waypoint a, Waypoint b) const;
    bool IsNextCellBlocked() const;
    // Records the body's position and drops the waypoints 0 ... lastReached.
    void Advance(int32_t lastReached, Waypoint position);

    bool IsActive() const { return m_active; }
    const std::vector<Waypoint>& Waypoints() const { return m_waypoints; }
    Waypoint Goal() const { return m_goal; }
    float GoalMinRadius() const { return m_goalMinRadius; }
    float GoalMaxRadius() const { return m_goalMaxRadius; }
    bool IsWithinGoal(Waypoint position) const;
    int32_t TickCount() const { return m_tick; }
    const PathResult& LastResult() const { return m_lastResult; }

    void SetLineOfSight(const CollisionFilter& filter) { m_lineOfSight = filter; }
    const CollisionFilter& LineOfSight() const { return m_lineOfSight; }

private:
    World& m_world;
    int32_t m_fieldIndex = 0;
    uint64_t m_routeKey = 0;
    Waypoint m_recorded{0.0f, 0.0f};
    Waypoint m_goal{0.0f, 0.0f};
    float m_goalMinRadius = 0.0f;
    float m_goalMaxRadius = 0.0f;
    std::vector<Waypoint> m_waypoints;
    int32_t m_tick = 0;
    bool m_active = false;
    PathResult m_lastResult;
    CollisionFilter m_lineOfSight;
    float m_corridorHalfWidth;
};

}  // namespace RTS

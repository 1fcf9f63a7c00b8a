#pragma once

#include <cstdint>
#include <vector>

namespace RTS {

// A point of a route, in model units.
struct Waypoint {
    float x;
    float y;

    bool operator==(const Waypoint&) const = default;
};

// What one path search is asked: from a start point to the ring between two radii around a goal
// point (both radii 0: the goal point itself), for a searcher that may carry a route key.
struct PathRequest {
    int32_t expansionLimit = 1000;
    float startX = 0.0f;
    float startY = 0.0f;
    uint64_t searcherKey = 0;  // 0: no key
    float goalX = 0.0f;
    float goalY = 0.0f;
    float goalMinRadius = 0.0f;
    float goalMaxRadius = 0.0f;
};

enum PathStatus : int32_t {
    kPathFound = 0,
    kPathLimitExceeded = 1,
    kPathNone = 2,  // no way to the goal, or no search ran
};

struct PathResult {
    int32_t status = kPathNone;
    // The centres of the cells where the route turns, ending at the goal (or, when the goal was
    // not reached, at the reachable cell nearest to it).
    std::vector<Waypoint> waypoints;
};

}  // namespace RTS

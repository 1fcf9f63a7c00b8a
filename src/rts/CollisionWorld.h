#pragma once

#include <cstddef>
#include <vector>

#include "rts/CollisionFilter.h"
#include "rts/CollisionGrid.h"
#include "rts/CollisionObject.h"

namespace RTS {

// The shapes of one world's bodies in a grid of seven levels, with queries for everything that
// overlaps a circle, an oriented box or a segment. Queries visit shapes level by level, column by
// column, row by row and oldest first; callers that keep only the first few results rely on it.
// The margin of a query widens every shape for the exact test; the game always passes 0.
class CollisionWorld {
public:
    // side: the edge of the square area anchored at (0, 0) that the grid covers.
    explicit CollisionWorld(float side);
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;
    ~CollisionWorld();

    void Add(CollisionObject& shape);
    void Remove(CollisionObject& shape);

    // Re-files the shapes that moved since the last update.
    void Update();

    // Appends every passing shape that overlaps the circle.
    void QueryCircle(float x, float y, float radius, const CollisionFilter& filter,
                     std::vector<CollisionObject*>& output, float margin = 0.0f) const;
    // Whether any passing shape overlaps the circle; stops at the first.
    bool AnyInCircle(float x, float y, float radius, const CollisionFilter& filter, float margin = 0.0f) const;
    // Appends every passing shape that overlaps the box centred at (x, y), turned by angle radians.
    void QueryBox(float x, float y, float width, float height, float angle, const CollisionFilter& filter,
                  std::vector<CollisionObject*>& output, float margin = 0.0f) const;
    // Every passing shape whose bounding circle meets the circle, as the grid holds it, in query
    // order. For any circle inside this one, CircleHitsIn on the list gives exactly what
    // QueryCircle gives with the same filter: callers that test several nearby circles scan once.
    void CollectNear(float x, float y, float radius, const CollisionFilter& filter,
                     std::vector<CollisionGridEntry>& output) const;
    // Appends the shapes of the list that overlap the circle, in the list's order.
    static void CircleHitsIn(const std::vector<CollisionGridEntry>& near, float x, float y, float radius,
                             std::vector<CollisionObject*>& output);
    // Whether the segment touches any passing shape; stops at the first.
    bool QuerySegment(float x0, float y0, float x1, float y1, const CollisionFilter& filter,
                      float margin = 0.0f) const;

    // The exact tests of the queries for one shape (broad test included), so that a check of
    // every shape gives exactly what a query gives.
    static bool CircleHits(const CollisionObject& shape, float x, float y, float radius, float margin);
    static bool BoxHits(const CollisionObject& shape, float x, float y, float width, float height, float angle,
                        float margin);
    static bool SegmentHits(const CollisionObject& shape, float x0, float y0, float x1, float y1, float margin);

    // The shared results list of collecting queries: clear it before a query, read it at once.
    std::vector<CollisionObject*>& Results() { return m_results; }
    // Copies min(results, maximum) shapes; returns whether all fitted.
    bool CopyResults(CollisionObject** destination, size_t maximum, size_t& count) const;
    // The owning bodies of the results, in result order.
    const std::vector<RTSObject*>& ResultOwners();

    const std::vector<CollisionObject*>& Objects() const { return m_objects; }
    const CollisionGrid& Grid() const { return m_grid; }

private:
    friend class CollisionObject;

    void MarkDirty(CollisionObject& shape);
    template <class Query, class Visitor>
    bool Scan(const Query& query, const CollisionFilter& filter, Visitor&& visitor) const;
    template <class Query>
    void Collect(const Query& query, const CollisionFilter& filter, std::vector<CollisionObject*>& output) const;

    CollisionGrid m_grid;
    std::vector<CollisionObject*> m_objects;
    std::vector<CollisionObject*> m_dirty;
    std::vector<CollisionObject*> m_results;
    std::vector<RTSObject*> m_owners;
};

}  // namespace RTS

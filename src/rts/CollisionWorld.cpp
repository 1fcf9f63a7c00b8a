#include "rts/CollisionWorld.h"

#include <algorithm>
#include <cmath>

#include "base/Assert.h"
#include "rts/CollisionGeometry.h"
#include "rts/CollisionObjectCircle.h"
#include "rts/CollisionObjectRectangle.h"

namespace RTS {

namespace {

// Removes the element at index by moving the list's last element into its place.
void RemoveAt(std::vector<CollisionObject*>& list, size_t index, size_t CollisionObject::*slot)
{
    CollisionObject* moved = list.back();
    list[index] = moved;
    moved->*slot = index;
    list.pop_back();
}

float Squared(float value)
{
    return value * value;
}

const CollisionObjectRectangle& AsRectangle(const CollisionObject& shape)
{
    return static_cast<const CollisionObjectRectangle&>(shape);
}

// The broad test: the shape's bounding circle meets the circle around (x, y) of the reach.
struct BroadCircle {
    float x;
    float y;
    float reach;

    bool Meets(const Bounds& b) const { return Squared(b.radius + reach) > Squared(b.x - x) + Squared(b.y - y); }
};

// The three query shapes, with what the tests of every shape share worked out once. A shape hits
// when it meets the broad circle and passes the exact test, which is given the shape's bounding
// circle and kind and reads the shape itself only for a rectangle's sizes. A circle's bounding
// radius is its radius.
struct CircleQuery {
    CircleQuery(float x, float y, float radius, float margin)
        : x(x), y(y), radius(radius), margin(margin), broad{x, y, radius + margin}
    {
    }

    // A circle of negative size (a caller's fault) encloses nothing; squaring must not make it big.
    bool Valid() const { return radius >= 0.0f; }
    ScanArea Area() const { return {x - broad.reach, y - broad.reach, x + broad.reach, y + broad.reach}; }
    CellNeighbourhood Near() const { return {x, y, x, y, broad.reach}; }
    bool Exact(const Bounds& b, ShapeKind kind, const CollisionObject& shape) const
    {
        if (kind == ShapeKind::Circle) return Squared(radius + b.radius + margin) > Squared(b.x - x) + Squared(b.y - y);
        const auto& rectangle = AsRectangle(shape);
        return Geometry::CircleOverlapsRectangle(x, y, radius, b.x, b.y, rectangle.GetWidth() / 2.0f + margin,
                                                 rectangle.GetHeight() / 2.0f + margin, 0.0f);
    }

    float x;
    float y;
    float radius;
    float margin;
    BroadCircle broad;
};

struct BoxQuery {
    BoxQuery(float x, float y, float width, float height, float angle, float margin)
        : x(x), y(y), width(width), height(height), angle(angle), margin(margin),
          broad{x, y, std::sqrt(width * width + height * height) / 2.0f + margin}
    {
    }

    bool Valid() const { return width >= 0.0f && height >= 0.0f; }
    ScanArea Area() const { return {x - broad.reach, y - broad.reach, x + broad.reach, y + broad.reach}; }
    CellNeighbourhood Near() const { return {x, y, x, y, broad.reach}; }
    bool Exact(const Bounds& b, ShapeKind kind, const CollisionObject& shape) const
    {
        if (kind == ShapeKind::Circle)
            return Geometry::CircleOverlapsRectangle(b.x, b.y, b.radius + margin, x, y, width / 2.0f, height / 2.0f,
                                                     angle);
        const auto& rectangle = AsRectangle(shape);
        return Geometry::RectanglesOverlap(b.x, b.y, rectangle.GetWidth() / 2.0f + margin,
                                           rectangle.GetHeight() / 2.0f + margin, 0.0f, x, y, width / 2.0f,
                                           height / 2.0f, angle);
    }

    float x;
    float y;
    float width;
    float height;
    float angle;
    float margin;
    BroadCircle broad;  // about the box's bounding circle
};

struct SegmentQuery {
    SegmentQuery(float x0, float y0, float x1, float y1, float margin)
        : x0(x0), y0(y0), x1(x1), y1(y1), margin(margin),
          broad{(x0 + x1) / 2.0f, (y0 + y1) / 2.0f, std::sqrt(Squared(x1 - x0) + Squared(y1 - y0)) / 2.0f + margin}
    {
    }

    bool Valid() const { return true; }
    ScanArea Area() const
    {
        return {std::min(x0, x1) - margin, std::min(y0, y1) - margin, std::max(x0, x1) + margin,
                std::max(y0, y1) + margin};
    }
    CellNeighbourhood Near() const
    {
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), margin};
    }
    bool Exact(const Bounds& b, ShapeKind kind, const CollisionObject& shape) const
    {
        if (kind == ShapeKind::Circle) return Geometry::SegmentTouchesCircle(x0, y0, x1, y1, b.x, b.y, b.radius + margin);
        const auto& rectangle = AsRectangle(shape);
        return Geometry::SegmentTouchesRectangle(x0, y0, x1, y1, b.x, b.y, rectangle.GetWidth() / 2.0f + margin,
                                                 rectangle.GetHeight() / 2.0f + margin, 0.0f);
    }

    float x0;
    float y0;
    float x1;
    float y1;
    float margin;
    BroadCircle broad;  // about the segment's middle
};

template <class Query>
bool ShapeHits(const Query& query, const CollisionObject& shape)
{
    const Bounds b = shape.GetBounds();
    return query.Valid() && query.broad.Meets(b) && query.Exact(b, shape.GetKind(), shape);
}

}  // namespace

CollisionWorld::CollisionWorld(float side) : m_grid(side) {}

CollisionWorld::~CollisionWorld()
{
    while (!m_objects.empty()) Remove(*m_objects.back());
}

void CollisionWorld::Add(CollisionObject& shape)
{
    KW_ASSERT(&shape.m_world == this);
    if (shape.m_inWorld) return;
    m_grid.File(shape);
    shape.m_objectIndex = m_objects.size();
    m_objects.push_back(&shape);
    shape.m_dirty = false;
    shape.m_unfiled = false;
    shape.m_inWorld = true;
}

void CollisionWorld::Remove(CollisionObject& shape)
{
    if (!shape.m_inWorld) return;
    if (!shape.m_unfiled) m_grid.Unfile(shape);
    RemoveAt(m_objects, shape.m_objectIndex, &CollisionObject::m_objectIndex);
    if (shape.m_dirty) RemoveAt(m_dirty, shape.m_dirtyIndex, &CollisionObject::m_dirtyIndex);
    shape.m_dirty = true;
    shape.m_unfiled = true;
    shape.m_inWorld = false;
}

void CollisionWorld::MarkDirty(CollisionObject& shape)
{
    shape.m_dirty = true;
    shape.m_dirtyIndex = m_dirty.size();
    m_dirty.push_back(&shape);
}

void CollisionWorld::Update()
{
    for (CollisionObject* shape : m_dirty) {
        if (!shape->m_unfiled) m_grid.Unfile(*shape);
        shape->m_unfiled = true;
    }
    for (CollisionObject* shape : m_dirty) {
        m_grid.File(*shape);
        shape->m_dirty = false;
        shape->m_unfiled = false;
    }
    m_dirty.clear();
}

bool CollisionWorld::CircleHits(const CollisionObject& shape, float x, float y, float radius, float margin)
{
    return ShapeHits(CircleQuery(x, y, radius, margin), shape);
}

bool CollisionWorld::BoxHits(const CollisionObject& shape, float x, float y, float width, float height, float angle,
                             float margin)
{
    return ShapeHits(BoxQuery(x, y, width, height, angle, margin), shape);
}

bool CollisionWorld::SegmentHits(const CollisionObject& shape, float x0, float y0, float x1, float y1, float margin)
{
    return ShapeHits(SegmentQuery(x0, y0, x1, y1, margin), shape);
}

// Every level: the cells around the query's area, each passing shape that hits, until the visitor
// stops. The filter's bits and the broad test are taken together without branching: most shapes
// fail one of them, and which one is a coin toss.
template <class Query, class Visitor>
bool CollisionWorld::Scan(const Query& query, const CollisionFilter& filter, Visitor&& visitor) const
{
    if (!query.Valid()) return false;
    const ScanArea area = query.Area();
    const CellNeighbourhood near = query.Near();
    for (int32_t level = 0; level < CollisionGrid::kLevels; ++level) {
        CellSpan span;
        if (!m_grid.Span(level, area, near, span)) continue;
        const bool stopped = m_grid.Visit(level, span, area, [&](const CollisionGridEntry& entry) {
            const bool candidate =
                (int{filter.PassesBits(entry.category, entry.mask)} & int{query.broad.Meets(entry.bounds)}) != 0;
            return candidate && filter.Keeps(entry.shape) && query.Exact(entry.bounds, entry.kind, *entry.shape) &&
                   visitor(*entry.shape);
        });
        if (stopped) return true;
    }
    return false;
}

void CollisionWorld::QueryCircle(float x, float y, float radius, const CollisionFilter& filter,
                                 std::vector<CollisionObject*>& output, float margin) const
{
    Collect(CircleQuery(x, y, radius, margin), filter, output);
}

void CollisionWorld::CollectNear(float x, float y, float radius, const CollisionFilter& filter,
                                 std::vector<CollisionGridEntry>& output) const
{
    const CircleQuery query(x, y, radius, 0.0f);
    if (!query.Valid()) return;
    const ScanArea area = query.Area();
    // Every circle inside this one has its centre within [x - radius, x + radius] and a smaller
    // radius: these neighbours hold all of theirs.
    const CellNeighbourhood near{x - radius, y - radius, x + radius, y + radius, radius};
    for (int32_t level = 0; level < CollisionGrid::kLevels; ++level) {
        CellSpan span;
        if (!m_grid.Span(level, area, near, span)) continue;
        m_grid.Visit(level, span, area, [&](const CollisionGridEntry& entry) {
            if (filter.PassesBits(entry.category, entry.mask) && query.broad.Meets(entry.bounds) &&
                filter.Keeps(entry.shape))
                output.push_back(entry);
            return false;
        });
    }
}

// The part of a scan's test that is not the filter's, on each entry of the list: a shape that
// passes it lies in the cells that the circle's own scan visits, so nothing else is found.
void CollisionWorld::CircleHitsIn(const std::vector<CollisionGridEntry>& near, float x, float y, float radius,
                                  std::vector<CollisionObject*>& output)
{
    const CircleQuery query(x, y, radius, 0.0f);
    if (!query.Valid()) return;
    for (const CollisionGridEntry& entry : near)
        if (query.broad.Meets(entry.bounds) && query.Exact(entry.bounds, entry.kind, *entry.shape))
            output.push_back(entry.shape);
}

bool CollisionWorld::AnyInCircle(float x, float y, float radius, const CollisionFilter& filter, float margin) const
{
    return Scan(CircleQuery(x, y, radius, margin), filter, [](CollisionObject&) { return true; });
}

// Like the circle, a box finds every shape it overlaps wherever its centre lies, also when that
// centre is past the edge of the area: a hit area pushed out over the field's border still hits
// what it covers inside it.
void CollisionWorld::QueryBox(float x, float y, float width, float height, float angle, const CollisionFilter& filter,
                              std::vector<CollisionObject*>& output, float margin) const
{
    Collect(BoxQuery(x, y, width, height, angle, margin), filter, output);
}

bool CollisionWorld::QuerySegment(float x0, float y0, float x1, float y1, const CollisionFilter& filter,
                                  float margin) const
{
    return Scan(SegmentQuery(x0, y0, x1, y1, margin), filter, [](CollisionObject&) { return true; });
}

template <class Query>
void CollisionWorld::Collect(const Query& query, const CollisionFilter& filter,
                             std::vector<CollisionObject*>& output) const
{
    Scan(query, filter, [&](CollisionObject& shape) {
        output.push_back(&shape);
        return false;
    });
}

bool CollisionWorld::CopyResults(CollisionObject** destination, size_t maximum, size_t& count) const
{
    count = std::min(m_results.size(), maximum);
    std::copy_n(m_results.begin(), count, destination);
    return count == m_results.size();
}

const std::vector<RTSObject*>& CollisionWorld::ResultOwners()
{
    m_owners.clear();
    for (const CollisionObject* shape : m_results) m_owners.push_back(shape->GetOwner());
    return m_owners;
}

}  // namespace RTS

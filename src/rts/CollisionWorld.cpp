#include "rts/CollisionWorld.h"

#include <algorithm>
#include <cmath>

#include "rts/Assert.h"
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

bool BroadHit(const Bounds& b, float x, float y, float reach)
{
    return Squared(b.radius + reach) > Squared(b.x - x) + Squared(b.y - y);
}

const CollisionObjectRectangle& AsRectangle(const CollisionObject& shape)
{
    return static_cast<const CollisionObjectRectangle&>(shape);
}

// The three query shapes, with what the test of every shape shares worked out once. Hits is the
// exact test of one shape (broad test first), given by its bounding circle and kind; the shape
// itself is read only for a rectangle's sizes. A circle's bounding radius is its radius.
struct CircleQuery {
    float x;
    float y;
    float radius;
    float margin;

    // A circle of negative size (a caller's fault) encloses nothing; squaring must not make it big.
    bool Valid() const { return radius >= 0.0f; }
    bool Hits(const Bounds& b, ShapeKind kind, const CollisionObject& shape) const
    {
        if (!BroadHit(b, x, y, radius + margin)) return false;
        if (kind == ShapeKind::Circle) return Squared(radius + b.radius + margin) > Squared(b.x - x) + Squared(b.y - y);
        const auto& rectangle = AsRectangle(shape);
        return Geometry::CircleOverlapsRectangle(x, y, radius, b.x, b.y, rectangle.GetWidth() / 2.0f + margin,
                                                 rectangle.GetHeight() / 2.0f + margin, 0.0f);
    }
};

struct BoxQuery {
    BoxQuery(float x, float y, float width, float height, float angle, float margin)
        : x(x), y(y), width(width), height(height), angle(angle), margin(margin),
          reach(std::sqrt(width * width + height * height) / 2.0f + margin)
    {
    }

    bool Valid() const { return width >= 0.0f && height >= 0.0f; }
    bool Hits(const Bounds& b, ShapeKind kind, const CollisionObject& shape) const
    {
        if (!BroadHit(b, x, y, reach)) return false;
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
    float reach;  // the box's bounding radius widened by the margin
};

struct SegmentQuery {
    SegmentQuery(float x0, float y0, float x1, float y1, float margin)
        : x0(x0), y0(y0), x1(x1), y1(y1), margin(margin), middleX((x0 + x1) / 2.0f), middleY((y0 + y1) / 2.0f),
          reach(std::sqrt(Squared(x1 - x0) + Squared(y1 - y0)) / 2.0f + margin)
    {
    }

    bool Hits(const Bounds& b, ShapeKind kind, const CollisionObject& shape) const
    {
        if (!BroadHit(b, middleX, middleY, reach)) return false;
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
    float middleX;
    float middleY;
    float reach;  // half the length widened by the margin
};

template <class Query>
bool ShapeHits(const Query& query, const CollisionObject& shape)
{
    return query.Hits(shape.GetBounds(), shape.GetKind(), shape);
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
    const CircleQuery query{x, y, radius, margin};
    return query.Valid() && ShapeHits(query, shape);
}

bool CollisionWorld::BoxHits(const CollisionObject& shape, float x, float y, float width, float height, float angle,
                             float margin)
{
    const BoxQuery query(x, y, width, height, angle, margin);
    return query.Valid() && ShapeHits(query, shape);
}

bool CollisionWorld::SegmentHits(const CollisionObject& shape, float x0, float y0, float x1, float y1, float margin)
{
    return ShapeHits(SegmentQuery(x0, y0, x1, y1, margin), shape);
}

// Every level: the cells around the area, each passing shape that hits, until the visitor stops.
template <class Query, class Visitor>
bool CollisionWorld::Scan(float left, float top, float right, float bottom, const CollisionFilter& filter,
                          const Query& query, Visitor&& visitor) const
{
    for (int32_t level = 0; level < CollisionGrid::kLevels; ++level) {
        CellSpan span;
        if (!m_grid.Span(level, left, top, right, bottom, span)) continue;
        const bool stopped = m_grid.Visit(level, span, [&](const CollisionGridEntry& entry) {
            return filter.Passes(entry.category, entry.mask, entry.shape) &&
                   query.Hits(entry.bounds, entry.kind, *entry.shape) && visitor(*entry.shape);
        });
        if (stopped) return true;
    }
    return false;
}

void CollisionWorld::QueryCircle(float x, float y, float radius, const CollisionFilter& filter,
                                 std::vector<CollisionObject*>& output, float margin) const
{
    const CircleQuery query{x, y, radius, margin};
    if (!query.Valid()) return;
    const float reach = radius + margin;
    Scan(x - reach, y - reach, x + reach, y + reach, filter, query, [&](CollisionObject& shape) {
        output.push_back(&shape);
        return false;
    });
}

bool CollisionWorld::AnyInCircle(float x, float y, float radius, const CollisionFilter& filter, float margin) const
{
    const CircleQuery query{x, y, radius, margin};
    const float reach = radius + margin;
    return query.Valid() &&
           Scan(x - reach, y - reach, x + reach, y + reach, filter, query, [](CollisionObject&) { return true; });
}

void CollisionWorld::QueryBox(float x, float y, float width, float height, float angle, const CollisionFilter& filter,
                              std::vector<CollisionObject*>& output, float margin) const
{
    const BoxQuery query(x, y, width, height, angle, margin);
    if (!query.Valid()) return;
    Scan(x - query.reach, y - query.reach, x + query.reach, y + query.reach, filter, query, [&](CollisionObject& shape) {
        output.push_back(&shape);
        return false;
    });
}

bool CollisionWorld::QuerySegment(float x0, float y0, float x1, float y1, const CollisionFilter& filter,
                                  float margin) const
{
    return Scan(std::min(x0, x1) - margin, std::min(y0, y1) - margin, std::max(x0, x1) + margin,
                std::max(y0, y1) + margin, filter, SegmentQuery(x0, y0, x1, y1, margin),
                [](CollisionObject&) { return true; });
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

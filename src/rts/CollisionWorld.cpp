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

bool BroadHit(const CollisionObject& shape, float x, float y, float radius)
{
    const Bounds b = shape.GetBounds();
    return Squared(b.radius + radius) > Squared(b.x - x) + Squared(b.y - y);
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
    // A circle of negative size (a caller's fault) encloses nothing; squaring must not make it big.
    if (!(radius >= 0.0f)) return false;
    if (!BroadHit(shape, x, y, radius + margin)) return false;
    if (shape.GetKind() == ShapeKind::Circle) {
        const auto& circle = static_cast<const CollisionObjectCircle&>(shape);
        return Squared(radius + circle.GetRadius() + margin) > Squared(circle.GetX() - x) + Squared(circle.GetY() - y);
    }
    const auto& rectangle = static_cast<const CollisionObjectRectangle&>(shape);
    return Geometry::CircleOverlapsRectangle(x, y, radius, rectangle.GetX(), rectangle.GetY(),
                                             rectangle.GetWidth() / 2.0f + margin,
                                             rectangle.GetHeight() / 2.0f + margin, 0.0f);
}

bool CollisionWorld::BoxHits(const CollisionObject& shape, float x, float y, float width, float height, float angle,
                             float margin)
{
    if (!(width >= 0.0f && height >= 0.0f)) return false;
    const float boundingRadius = std::sqrt(width * width + height * height) / 2.0f;
    if (!BroadHit(shape, x, y, boundingRadius + margin)) return false;
    if (shape.GetKind() == ShapeKind::Circle) {
        const auto& circle = static_cast<const CollisionObjectCircle&>(shape);
        return Geometry::CircleOverlapsRectangle(circle.GetX(), circle.GetY(), circle.GetRadius() + margin, x, y,
                                                 width / 2.0f, height / 2.0f, angle);
    }
    const auto& rectangle = static_cast<const CollisionObjectRectangle&>(shape);
    return Geometry::RectanglesOverlap(rectangle.GetX(), rectangle.GetY(), rectangle.GetWidth() / 2.0f + margin,
                                       rectangle.GetHeight() / 2.0f + margin, 0.0f, x, y, width / 2.0f,
                                       height / 2.0f, angle);
}

bool CollisionWorld::SegmentHits(const CollisionObject& shape, float x0, float y0, float x1, float y1, float margin)
{
    const float length = std::sqrt(Squared(x1 - x0) + Squared(y1 - y0));
    if (!BroadHit(shape, (x0 + x1) / 2.0f, (y0 + y1) / 2.0f, length / 2.0f + margin)) return false;
    if (shape.GetKind() == ShapeKind::Circle) {
        const auto& circle = static_cast<const CollisionObjectCircle&>(shape);
        return Geometry::SegmentTouchesCircle(x0, y0, x1, y1, circle.GetX(), circle.GetY(),
                                              circle.GetRadius() + margin);
    }
    const auto& rectangle = static_cast<const CollisionObjectRectangle&>(shape);
    return Geometry::SegmentTouchesRectangle(x0, y0, x1, y1, rectangle.GetX(), rectangle.GetY(),
                                             rectangle.GetWidth() / 2.0f + margin,
                                             rectangle.GetHeight() / 2.0f + margin, 0.0f);
}

// Every level: the cells around the area, each passing shape that hits, until the visitor stops.
template <class Hits, class Visitor>
bool CollisionWorld::Scan(float left, float top, float right, float bottom, const CollisionFilter& filter,
                          Hits&& hits, Visitor&& visitor) const
{
    for (int32_t level = 0; level < CollisionGrid::kLevels; ++level) {
        CellSpan span;
        if (!m_grid.Span(level, left, top, right, bottom, span)) continue;
        const bool stopped = m_grid.Visit(level, span, [&](CollisionObject& shape) {
            return filter.Passes(shape) && hits(shape) && visitor(shape);
        });
        if (stopped) return true;
    }
    return false;
}

void CollisionWorld::QueryCircle(float x, float y, float radius, const CollisionFilter& filter,
                                 std::vector<CollisionObject*>& output, float margin) const
{
    const float reach = radius + margin;
    Scan(
        x - reach, y - reach, x + reach, y + reach, filter,
        [&](const CollisionObject& shape) { return CircleHits(shape, x, y, radius, margin); },
        [&](CollisionObject& shape) {
            output.push_back(&shape);
            return false;
        });
}

bool CollisionWorld::AnyInCircle(float x, float y, float radius, const CollisionFilter& filter, float margin) const
{
    const float reach = radius + margin;
    return Scan(
        x - reach, y - reach, x + reach, y + reach, filter,
        [&](const CollisionObject& shape) { return CircleHits(shape, x, y, radius, margin); },
        [](CollisionObject&) { return true; });
}

void CollisionWorld::QueryBox(float x, float y, float width, float height, float angle, const CollisionFilter& filter,
                              std::vector<CollisionObject*>& output, float margin) const
{
    const float reach = std::sqrt(width * width + height * height) / 2.0f + margin;
    Scan(
        x - reach, y - reach, x + reach, y + reach, filter,
        [&](const CollisionObject& shape) { return BoxHits(shape, x, y, width, height, angle, margin); },
        [&](CollisionObject& shape) {
            output.push_back(&shape);
            return false;
        });
}

bool CollisionWorld::QuerySegment(float x0, float y0, float x1, float y1, const CollisionFilter& filter,
                                  float margin) const
{
    return Scan(
        std::min(x0, x1) - margin, std::min(y0, y1) - margin, std::max(x0, x1) + margin, std::max(y0, y1) + margin,
        filter, [&](const CollisionObject& shape) { return SegmentHits(shape, x0, y0, x1, y1, margin); },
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

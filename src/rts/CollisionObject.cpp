#include "rts/CollisionObject.h"

#include "rts/CollisionWorld.h"

namespace RTS {

CollisionObject::CollisionObject(CollisionWorld& world, ShapeKind kind, float x, float y, float boundingRadius)
    : m_world(world), m_kind(kind), m_x(x), m_y(y), m_boundingRadius(boundingRadius)
{
}

CollisionObject::~CollisionObject()
{
    if (m_inWorld) m_world.Remove(*this);
}

CollisionGridEntry* CollisionObject::FiledEntry() const
{
    return m_unfiled ? nullptr : &m_world.m_grid.EntryOf(*this);
}

void CollisionObject::SetX(const BodyKey&, float value)
{
    // NaN never equals itself: such a shape is marked on every set and filed at the top level.
    if (value == m_x) return;
    m_x = value;
    Moved();
}

void CollisionObject::SetY(const BodyKey&, float value)
{
    if (value == m_y) return;
    m_y = value;
    Moved();
}

void CollisionObject::SetCategory(int32_t category)
{
    m_category = category;
    if (CollisionGridEntry* entry = FiledEntry()) entry->category = category;
}

void CollisionObject::SetMask(int32_t mask)
{
    m_mask = mask;
    if (CollisionGridEntry* entry = FiledEntry()) entry->mask = mask;
}

void CollisionObject::Moved()
{
    // Queries see a filed shape where it is now, though it stays in its cell until the update.
    if (m_unfiled) return;
    m_world.m_grid.Follow(*this);
    if (!m_dirty) m_world.MarkDirty(*this);
}

}  // namespace RTS

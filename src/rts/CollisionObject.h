#pragma once

#include <cstddef>
#include <cstdint>

#include "rts/BodyKey.h"

namespace RTS {

class CollisionWorld;
class RTSObject;
struct CollisionGridEntry;

// The circle that encloses a shape: what the grid files and the broad tests compare.
struct Bounds {
    float x;
    float y;
    float radius;
};

enum class ShapeKind : int32_t { Circle = 0, Rectangle = 1 };

// A collision shape of one body. It is filed in its world's grid by position; moving it only marks
// it dirty, and the world re-files it at its next update, so a shape that moves several times in a
// tick is re-filed once.
class CollisionObject {
public:
    CollisionObject(const CollisionObject&) = delete;
    CollisionObject& operator=(const CollisionObject&) = delete;
    virtual ~CollisionObject();

    // Only with its body: a shape moved alone would leave its body behind.
    void SetX(const BodyKey& key, float value);
    void SetY(const BodyKey& key, float value);
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    Bounds GetBounds() const { return {m_x, m_y, m_boundingRadius}; }
    ShapeKind GetKind() const { return m_kind; }

    RTSObject* GetOwner() const { return m_owner; }
    void SetOwner(RTSObject* owner) { m_owner = owner; }
    int32_t GetCategory() const { return m_category; }
    void SetCategory(int32_t category);
    int32_t GetMask() const { return m_mask; }
    void SetMask(int32_t mask);

    CollisionWorld& GetWorld() const { return m_world; }
    bool IsInWorld() const { return m_inWorld; }

protected:
    // Sizes below 0 (or NaN) are a caller's fault; they become 0 so that no query misreads them.
    static float NonNegative(float size) { return size >= 0.0f ? size : 0.0f; }

    CollisionObject(CollisionWorld& world, ShapeKind kind, float x, float y, float boundingRadius);

private:
    friend class CollisionWorld;
    friend class CollisionGrid;

    void Moved();
    // The copy of the hot fields in the grid cell, while the shape is filed.
    CollisionGridEntry* FiledEntry() const;

    CollisionWorld& m_world;
    const ShapeKind m_kind;
    RTSObject* m_owner = nullptr;
    int32_t m_category = 0;
    int32_t m_mask = 0;
    float m_x;
    float m_y;
    const float m_boundingRadius;

    bool m_inWorld = false;
    bool m_dirty = true;    // waiting in the world's dirty list (or never filed)
    bool m_unfiled = true;  // in no grid cell
    size_t m_objectIndex = 0;
    size_t m_dirtyIndex = 0;
    int32_t m_level = 0;
    int32_t m_cellIndex = 0;
    uint32_t m_slot = 0;  // place in the cell
};

}  // namespace RTS

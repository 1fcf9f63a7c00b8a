/*
 * Files a circle under its own radius, so the exact tests need only its bounds.
 */
#pragma once

#include "rts/CollisionObject.h"

namespace RTS {

class CollisionObjectCircle final : public CollisionObject {
public:
    // Both radii are clamped alike, so they stay equal: -3 gives 0 in each.
    CollisionObjectCircle(CollisionWorld& world, float x, float y, float radius)
        : CollisionObject(world, ShapeKind::Circle, x, y, NonNegative(radius)), m_radius(NonNegative(radius))
    {
    }

    float GetRadius() const { return m_radius; }

private:
    const float m_radius;
};

}  // namespace RTS

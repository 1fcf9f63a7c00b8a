#pragma once

#include <cmath>

#include "rts/CollisionObject.h"

namespace RTS {

// A rectangle centred on its position. The grid and every query treat a filed rectangle as
// axis-aligned; the angle is kept for the owner.
class CollisionObjectRectangle final : public CollisionObject {
public:
    CollisionObjectRectangle(CollisionWorld& world, float x, float y, float width, float height, float angle = 0.0f)
        : CollisionObject(world, ShapeKind::Rectangle, x, y, BoundingRadius(NonNegative(width), NonNegative(height))),
          m_width(NonNegative(width)), m_height(NonNegative(height)), m_angle(angle)
    {
    }

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetAngle() const { return m_angle; }

private:
    static float BoundingRadius(float width, float height) { return std::sqrt(width * width + height * height) / 2.0f; }

    const float m_width;
    const float m_height;
    const float m_angle;
};

}  // namespace RTS

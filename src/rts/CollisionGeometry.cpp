#include "rts/CollisionGeometry.h"

#include <algorithm>
#include <cmath>

namespace RTS::Geometry {

namespace {

struct Point {
    float x;
    float y;
};

// The point turned by -angle about the centre, relative to the centre.
Point IntoFrame(float px, float py, float cx, float cy, float angle)
{
    const float dx = px - cx;
    const float dy = py - cy;
    if (angle == 0.0f) return {dx, dy};
    const float c = std::cos(-angle);
    const float s = std::sin(-angle);
    return {dx * c - dy * s, dy * c + dx * s};
}

// The part [t0, t1] of the line origin + t * direction inside the slab -half ... half; false when
// it misses the slab. A direction this close to 0 runs along the slab.
bool ClipToSlab(float origin, float direction, float half, float& t0, float& t1)
{
    if (direction * direction < 1e-6f) return -half <= origin && origin <= half;
    float enter = (-half - origin) / direction;
    float leave = (half - origin) / direction;
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    return t0 <= t1;
}

}  // namespace

bool PointInRectangle(float px, float py, float cx, float cy, float halfWidth, float halfHeight, float angle)
{
    const Point q = IntoFrame(px, py, cx, cy, angle);
    return -halfWidth <= q.x && q.x <= halfWidth && -halfHeight <= q.y && q.y <= halfHeight;
}

bool CircleOverlapsRectangle(float px, float py, float radius, float cx, float cy, float halfWidth, float halfHeight,
                             float angle)
{
    const Point q = IntoFrame(px, py, cx, cy, angle);
    const bool inColumn = -halfWidth <= q.x && q.x <= halfWidth;
    const bool inRow = -halfHeight <= q.y && q.y <= halfHeight;
    if (inColumn && std::fabs(q.y) < halfHeight + radius) return true;
    if (inRow && std::fabs(q.x) < halfWidth + radius) return true;
    const float cornerX = std::fabs(q.x) - halfWidth;
    const float cornerY = std::fabs(q.y) - halfHeight;
    return cornerX * cornerX + cornerY * cornerY < radius * radius;
}

bool RectanglesOverlap(float ax, float ay, float aHalfWidth, float aHalfHeight, float aAngle, float bx, float by,
                       float bHalfWidth, float bHalfHeight, float bAngle)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    if (aAngle == 0.0f && bAngle == 0.0f)
        return std::fabs(dx) < aHalfWidth + bHalfWidth && std::fabs(dy) < aHalfHeight + bHalfHeight;

    const float axes[4][2] = {{std::cos(aAngle), std::sin(aAngle)},
                              {-std::sin(aAngle), std::cos(aAngle)},
                              {std::cos(bAngle), std::sin(bAngle)},
                              {-std::sin(bAngle), std::cos(bAngle)}};
    // Half extent of a rectangle projected on an axis: its two edge directions are axes 0/1 or 2/3.
    const auto projected = [&](const float* axis, int first, float halfWidth, float halfHeight) {
        return halfWidth * std::fabs(axes[first][0] * axis[0] + axes[first][1] * axis[1]) +
               halfHeight * std::fabs(axes[first + 1][0] * axis[0] + axes[first + 1][1] * axis[1]);
    };
    for (const auto& axis : axes) {
        const float distance = std::fabs(dx * axis[0] + dy * axis[1]);
        if (distance > projected(axis, 0, aHalfWidth, aHalfHeight) + projected(axis, 2, bHalfWidth, bHalfHeight))
            return false;
    }
    return true;
}

bool SegmentTouchesRectangle(float x0, float y0, float x1, float y1, float cx, float cy, float halfWidth,
                             float halfHeight, float angle)
{
    const Point a = IntoFrame(x0, y0, cx, cy, angle);
    const Point b = IntoFrame(x1, y1, cx, cy, angle);
    float t0 = 0.0f;
    float t1 = 1.0f;
    return ClipToSlab(a.x, b.x - a.x, halfWidth, t0, t1) && ClipToSlab(a.y, b.y - a.y, halfHeight, t0, t1);
}

bool SegmentTouchesCircle(float x0, float y0, float x1, float y1, float cx, float cy, float radius)
{
    const float ex = x1 - x0;
    const float ey = y1 - y0;
    const float length = std::sqrt(ex * ex + ey * ey);
    const float qx = cx - x0;
    const float qy = cy - y0;
    const float fromStart = qx * qx + qy * qy;
    if (length > 0.0f) {
        const float t = (qx * ex + qy * ey) / length;
        // The distance to the line through the cross product: |q|^2 - t^2 loses it to rounding
        // when the segment is long.
        if (0.0f < t && t < length) return std::fabs(ex * qy - ey * qx) / length < radius;
    }
    // Beyond either end, or no length at all: the ends are discs.
    const float rx = cx - x1;
    const float ry = cy - y1;
    return fromStart < radius * radius || rx * rx + ry * ry < radius * radius;
}

}  // namespace RTS::Geometry

#pragma once

namespace RTS::Geometry {

// The exact tests of the collision queries. A rectangle is given by its centre, half width, half
// height and angle in radians; a point or circle is turned into the rectangle's frame first.

// Inclusive on the edges.
bool PointInRectangle(float px, float py, float cx, float cy, float halfWidth, float halfHeight, float angle);

// Overlap is strict: a circle that only touches an edge or a corner does not overlap.
bool CircleOverlapsRectangle(float px, float py, float radius, float cx, float cy, float halfWidth, float halfHeight,
                             float angle);

// Two axis-aligned rectangles (angle 0) overlap strictly; otherwise touching counts, as the
// separating-axis test sees it.
bool RectanglesOverlap(float ax, float ay, float aHalfWidth, float aHalfHeight, float aAngle, float bx, float by,
                       float bHalfWidth, float bHalfHeight, float bAngle);

// The segment meets the closed rectangle.
bool SegmentTouchesRectangle(float x0, float y0, float x1, float y1, float cx, float cy, float halfWidth,
                             float halfHeight, float angle);

// The segment passes closer than radius to the centre; a zero-length segment is a point.
bool SegmentTouchesCircle(float x0, float y0, float x1, float y1, float cx, float cy, float radius);

}  // namespace RTS::Geometry

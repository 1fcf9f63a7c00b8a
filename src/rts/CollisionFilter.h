#pragma once

#include <cstdint>

#include "rts/CollisionObject.h"

namespace RTS {

// Which shapes a query sees: a shape passes when its mask shares a bit with the filter's category,
// the filter's mask shares a bit with its category, and it is neither excluded shape (a body
// excludes its own shape).
struct CollisionFilter {
    int32_t category = 0;
    int32_t mask = 0;
    const CollisionObject* excluded[2] = {nullptr, nullptr};

    bool Passes(const CollisionObject& shape) const
    {
        return PassesBits(shape.GetCategory(), shape.GetMask()) && Keeps(&shape);
    }
    bool PassesBits(int32_t shapeCategory, int32_t shapeMask) const
    {
        return (shapeMask & category) != 0 && (mask & shapeCategory) != 0;
    }
    bool Keeps(const CollisionObject* shape) const { return shape != excluded[0] && shape != excluded[1]; }
};

}  // namespace RTS

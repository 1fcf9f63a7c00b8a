// Builds a collision world from the input: shapes of any size and place (extreme and non-finite
// floats included), moves, updates, removals, and circle, box and segment queries. No query may
// crash, and for finite queries on an updated world the grid must find exactly what a check of
// every shape finds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "model/testing/Placing.h"
#include "rts/CollisionObjectCircle.h"
#include "rts/CollisionObjectRectangle.h"
#include "rts/CollisionWorld.h"

namespace {

using KwM::Game::Testing::Placing;
using RTS::CollisionFilter;
using RTS::CollisionObject;
using RTS::CollisionWorld;

bool Finite(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

template <class Hits>
std::vector<CollisionObject*> Everything(const CollisionWorld& world, const CollisionFilter& filter, Hits hits)
{
    std::vector<CollisionObject*> found;
    for (CollisionObject* shape : world.Objects())
        if (filter.Passes(*shape) && hits(*shape)) found.push_back(shape);
    std::sort(found.begin(), found.end());
    return found;
}

void ExpectSame(std::vector<CollisionObject*> found, const std::vector<CollisionObject*>& expected)
{
    std::sort(found.begin(), found.end());
    if (found != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    CollisionWorld world(2048.0f);
    std::vector<std::unique_ptr<CollisionObject>> shapes;
    int operations = 0;
    // A moved shape stays in its old cell until the update, where a check of every shape already
    // sees it at its new place: the two agree only while no shape waits to be re-filed.
    bool upToDate = true;
    while (!in.Done() && ++operations < 2000) {
        const uint8_t op = in.Byte() % 8;
        const CollisionFilter filter{in.Byte() % 8, in.Byte() % 8};
        if (op == 0 && shapes.size() < 300) {
            const float x = in.Coordinate();
            const float y = in.Coordinate();
            const bool circle = in.Byte() % 2 == 0;
            const float width = in.Size();
            const float height = in.Size();
            if (circle)
                shapes.push_back(std::make_unique<RTS::CollisionObjectCircle>(world, x, y, width));
            else
                shapes.push_back(std::make_unique<RTS::CollisionObjectRectangle>(world, x, y, width, height));
            shapes.back()->SetCategory(filter.category);
            shapes.back()->SetMask(filter.mask);
            world.Add(*shapes.back());
        } else if (op == 1 && !shapes.empty()) {
            CollisionObject& shape = *shapes[in.Byte() % shapes.size()];
            shape.SetX(Placing::Body(), in.Coordinate());
            shape.SetY(Placing::Body(), in.Coordinate());
            upToDate = false;
        } else if (op == 2) {
            world.Update();
            upToDate = true;
        } else if (op == 3 && !shapes.empty()) {
            const size_t index = in.Byte() % shapes.size();
            if (in.Byte() % 2 == 0)
                world.Remove(*shapes[index]);
            else
                world.Add(*shapes[index]);
        } else if (op == 4) {
            const float x = in.Coordinate(), y = in.Coordinate(), r = in.Size();
            std::vector<CollisionObject*> found;
            world.QueryCircle(x, y, r, filter, found);
            if (upToDate && Finite({x, y, r}))
                ExpectSame(found, Everything(world, filter, [&](auto& s) { return CollisionWorld::CircleHits(s, x, y, r, 0); }));
        } else if (op == 5) {
            const float x = in.Coordinate(), y = in.Coordinate(), w = in.Size(), h = in.Size(), a = in.Coordinate();
            std::vector<CollisionObject*> found;
            world.QueryBox(x, y, w, h, a, filter, found);
            if (upToDate && Finite({x, y, w, h, a}))
                ExpectSame(found,
                           Everything(world, filter, [&](auto& s) { return CollisionWorld::BoxHits(s, x, y, w, h, a, 0); }));
        } else if (op == 6) {
            const float x0 = in.Coordinate(), y0 = in.Coordinate(), x1 = in.Coordinate(), y1 = in.Coordinate();
            const bool found = world.QuerySegment(x0, y0, x1, y1, filter);
            const bool expected = !Everything(world, filter, [&](auto& s) {
                                       return CollisionWorld::SegmentHits(s, x0, y0, x1, y1, 0);
                                   }).empty();
            if (upToDate && Finite({x0, y0, x1, y1}) && found != expected) std::abort();
        } else if (op == 7 && !shapes.empty()) {
            shapes.erase(shapes.begin() + in.Byte() % shapes.size());
        }
    }
    return 0;
}

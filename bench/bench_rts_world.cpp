// The world's per-tick work: circle, box and segment queries over 1,000 shapes (what bullets,
// steps, separation, area effects and line of sight ask every tick) beside a check of every shape
// and beside Box2D's dynamic tree holding each shape's exact bounding box, in the same run; and the
// world update with 300 moving circles and 400 squares. Counters: x_brute and x_tree are how many
// times faster the grid is than each, medians of alternating samples (target: x_tree >= 1); the
// update's target is below 0.1 ms a tick.
#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "MedianTiming.h"
#include "model/testing/Placing.h"
#include "rts/CollisionObjectCircle.h"
#include "rts/CollisionObjectRectangle.h"
#include "rts/World.h"

namespace {

using KwM::Game::Testing::Placing;
using RTS::CollisionFilter;
using RTS::CollisionObject;
using RTS::CollisionWorld;

constexpr float kSide = 2048.0f;
constexpr int kQueries = 256;
const CollisionFilter kFilter{1, 1};

struct Query {
    float x0, y0, x1, y1;
    float angle;
};

// The boxes of the box queries: an area effect of 96 x 48 units, turned by the query's angle.
constexpr float kBoxWidth = 96.0f;
constexpr float kBoxHeight = 48.0f;

// A shape's exact bounding box: its circle's, or its square's (filed axis-aligned).
b2AABB BoxOf(const CollisionObject& shape)
{
    const RTS::Bounds b = shape.GetBounds();
    if (shape.GetKind() == RTS::ShapeKind::Circle) return {{b.x - b.radius, b.y - b.radius}, {b.x + b.radius, b.y + b.radius}};
    const auto& square = static_cast<const RTS::CollisionObjectRectangle&>(shape);
    const float hw = square.GetWidth() / 2.0f;
    const float hh = square.GetHeight() / 2.0f;
    return {{b.x - hw, b.y - hh}, {b.x + hw, b.y + hh}};
}

// 700 circles of radius 4 to 24 and 300 squares of side 32, in the collision world and in a
// dynamic tree, and one batch of query points and 128-unit segments.
struct Scene {
    Scene()
    {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> position(0.0f, kSide);
        std::uniform_real_distribution<float> radius(4.0f, 24.0f);
        for (int i = 0; i < 1000; ++i) {
            const float x = position(random);
            const float y = position(random);
            if (i < 700)
                shapes.push_back(std::make_unique<RTS::CollisionObjectCircle>(world, x, y, radius(random)));
            else
                shapes.push_back(std::make_unique<RTS::CollisionObjectRectangle>(world, x, y, 32.0f, 32.0f));
            CollisionObject& shape = *shapes.back();
            shape.SetCategory(1);
            shape.SetMask(1);
            world.Add(shape);
            tree.CreateProxy(BoxOf(shape), &shape);
        }
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        for (int i = 0; i < kQueries; ++i) {
            const float x = position(random);
            const float y = position(random);
            const float a = angle(random);
            queries.push_back({x, y, x + 128.0f * std::cos(a), y + 128.0f * std::sin(a), a});
        }
    }

    CollisionWorld world{kSide};
    std::vector<std::unique_ptr<CollisionObject>> shapes;
    b2DynamicTree tree;
    std::vector<Query> queries;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The three ways to answer one batch of area queries, each returning the number of hits: the
// grid's query, a check of every shape, and the tree asked for the area's bounding box; the last
// two test each shape exactly as the grid does.
template <class Ask>
size_t Batch(Scene& s, std::vector<CollisionObject*>& found, Ask ask)
{
    size_t hits = 0;
    for (const Query& q : s.queries) {
        found.clear();
        ask(q);
        hits += found.size();
    }
    return hits;
}

template <class Hits>
size_t BruteBatch(Scene& s, std::vector<CollisionObject*>& found, Hits hits)
{
    return Batch(s, found, [&](const Query& q) {
        for (CollisionObject* shape : s.world.Objects())
            if (kFilter.Passes(*shape) && hits(*shape, q)) found.push_back(shape);
    });
}

template <class Hits>
struct TreeCallback {
    const b2DynamicTree* tree;
    const Query* q;
    std::vector<CollisionObject*>* found;
    Hits* hits;
    bool QueryCallback(int32 proxy)
    {
        auto* shape = static_cast<CollisionObject*>(tree->GetUserData(proxy));
        if (kFilter.Passes(*shape) && (*hits)(*shape, *q)) found->push_back(shape);
        return true;
    }
};

template <class Bounds, class Hits>
size_t TreeBatch(Scene& s, std::vector<CollisionObject*>& found, Bounds bounds, Hits hits)
{
    return Batch(s, found, [&](const Query& q) {
        TreeCallback<Hits> callback{&s.tree, &q, &found, &hits};
        s.tree.Query(&callback, bounds(q));
    });
}

// Circles of a radius round the query points.
auto CircleHits(float radius)
{
    return [radius](const CollisionObject& shape, const Query& q) {
        return CollisionWorld::CircleHits(shape, q.x0, q.y0, radius, 0.0f);
    };
}
size_t GridCircles(Scene& s, float radius, std::vector<CollisionObject*>& found)
{
    return Batch(s, found, [&](const Query& q) { s.world.QueryCircle(q.x0, q.y0, radius, kFilter, found); });
}
size_t BruteCircles(Scene& s, float radius, std::vector<CollisionObject*>& found)
{
    return BruteBatch(s, found, CircleHits(radius));
}
size_t TreeCircles(Scene& s, float radius, std::vector<CollisionObject*>& found)
{
    const auto bounds = [radius](const Query& q) {
        return b2AABB{{q.x0 - radius, q.y0 - radius}, {q.x0 + radius, q.y0 + radius}};
    };
    return TreeBatch(s, found, bounds, CircleHits(radius));
}

// Boxes turned by the queries' angles.
bool BoxHits(const CollisionObject& shape, const Query& q)
{
    return CollisionWorld::BoxHits(shape, q.x0, q.y0, kBoxWidth, kBoxHeight, q.angle, 0.0f);
}
size_t GridBoxes(Scene& s, std::vector<CollisionObject*>& found)
{
    return Batch(s, found, [&](const Query& q) {
        s.world.QueryBox(q.x0, q.y0, kBoxWidth, kBoxHeight, q.angle, kFilter, found);
    });
}
size_t BruteBoxes(Scene& s, std::vector<CollisionObject*>& found)
{
    return BruteBatch(s, found, BoxHits);
}
size_t TreeBoxes(Scene& s, std::vector<CollisionObject*>& found)
{
    const auto bounds = [](const Query& q) {
        const float c = std::fabs(std::cos(q.angle));
        const float n = std::fabs(std::sin(q.angle));
        const float hx = (kBoxWidth * c + kBoxHeight * n) / 2.0f;
        const float hy = (kBoxWidth * n + kBoxHeight * c) / 2.0f;
        return b2AABB{{q.x0 - hx, q.y0 - hy}, {q.x0 + hx, q.y0 + hy}};
    };
    return TreeBatch(s, found, bounds, BoxHits);
}

size_t GridSegments(Scene& s)
{
    size_t hits = 0;
    for (const Query& q : s.queries) hits += s.world.QuerySegment(q.x0, q.y0, q.x1, q.y1, kFilter);
    return hits;
}

size_t BruteSegments(Scene& s)
{
    size_t hits = 0;
    for (const Query& q : s.queries)
        hits += std::any_of(s.world.Objects().begin(), s.world.Objects().end(), [&](CollisionObject* shape) {
            return kFilter.Passes(*shape) && CollisionWorld::SegmentHits(*shape, q.x0, q.y0, q.x1, q.y1, 0.0f);
        });
    return hits;
}

struct TreeSegment {
    const b2DynamicTree* tree;
    Query q;
    bool hit = false;
    float RayCastCallback(const b2RayCastInput& input, int32 proxy)
    {
        auto* shape = static_cast<CollisionObject*>(tree->GetUserData(proxy));
        if (kFilter.Passes(*shape) && CollisionWorld::SegmentHits(*shape, q.x0, q.y0, q.x1, q.y1, 0.0f)) {
            hit = true;
            return 0.0f;  // found: stop
        }
        return input.maxFraction;
    }
};

size_t TreeSegments(Scene& s)
{
    size_t hits = 0;
    for (const Query& q : s.queries) {
        TreeSegment callback{&s.tree, q};
        s.tree.RayCast(&callback, b2RayCastInput{{q.x0, q.y0}, {q.x1, q.y1}, 1.0f});
        hits += callback.hit;
    }
    return hits;
}

// How many times faster the grid's pass is than a reference's.
template <class Grid, class Reference>
double TimesFaster(Grid grid, Reference reference)
{
    return bench::MedianSecondsPerRun([&] { benchmark::DoNotOptimize(grid()); },
                                      [&] { benchmark::DoNotOptimize(reference()); })
        .ratio;
}

void BM_QueryCircle(benchmark::State& state)
{
    Scene& s = TheScene();
    const float radius = static_cast<float>(state.range(0));
    std::vector<CollisionObject*> found;
    // The three must agree, or the comparison means nothing.
    const size_t hits = GridCircles(s, radius, found);
    if (hits != BruteCircles(s, radius, found) || hits != TreeCircles(s, radius, found))
        state.SkipWithError("the grid disagrees with the references");
    for (auto _ : state) benchmark::DoNotOptimize(GridCircles(s, radius, found));
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["hits_per_query"] = static_cast<double>(hits) / kQueries;
    const auto grid = [&] { return GridCircles(s, radius, found); };
    state.counters["x_brute"] = TimesFaster(grid, [&] { return BruteCircles(s, radius, found); });
    state.counters["x_tree"] = TimesFaster(grid, [&] { return TreeCircles(s, radius, found); });
}
BENCHMARK(BM_QueryCircle)->Arg(16)->Arg(64)->Arg(256);

void BM_QueryBox(benchmark::State& state)
{
    Scene& s = TheScene();
    std::vector<CollisionObject*> found;
    const size_t hits = GridBoxes(s, found);
    if (hits != BruteBoxes(s, found) || hits != TreeBoxes(s, found))
        state.SkipWithError("the grid disagrees with the references");
    for (auto _ : state) benchmark::DoNotOptimize(GridBoxes(s, found));
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["hits_per_query"] = static_cast<double>(hits) / kQueries;
    const auto grid = [&] { return GridBoxes(s, found); };
    state.counters["x_brute"] = TimesFaster(grid, [&] { return BruteBoxes(s, found); });
    state.counters["x_tree"] = TimesFaster(grid, [&] { return TreeBoxes(s, found); });
}
BENCHMARK(BM_QueryBox);

void BM_QuerySegment(benchmark::State& state)
{
    Scene& s = TheScene();
    const size_t hits = GridSegments(s);
    if (hits != BruteSegments(s) || hits != TreeSegments(s)) state.SkipWithError("the grid disagrees");
    for (auto _ : state) benchmark::DoNotOptimize(GridSegments(s));
    state.SetItemsProcessed(state.iterations() * kQueries);
    const auto grid = [&] { return GridSegments(s); };
    state.counters["x_brute"] = TimesFaster(grid, [&] { return BruteSegments(s); });
    state.counters["x_tree"] = TimesFaster(grid, [&] { return TreeSegments(s); });
}
BENCHMARK(BM_QuerySegment);

// One tick of a world: 300 circles move a little (crossing cells now and then), 400 squares stand;
// then the world applies the registrations and re-files the moved shapes.
void BM_WorldUpdate(benchmark::State& state)
{
    RTS::WorldHandle world(new RTS::World(32.0f));
    for (int i = 0; i < 3; ++i) world->GetFieldGroup(i);
    struct Body {
        std::unique_ptr<RTS::GridEntry> entry;
        std::unique_ptr<CollisionObject> shape;
        float dx, dy;
    };
    std::mt19937 random(2);
    std::uniform_real_distribution<float> position(40.0f, 2000.0f);
    std::uniform_real_distribution<float> velocity(-2.0f, 2.0f);
    std::vector<Body> bodies;
    for (int i = 0; i < 700; ++i) {
        const bool square = i >= 300;
        Body body{std::make_unique<RTS::GridEntry>(*world), nullptr, square ? 0.0f : velocity(random),
                  square ? 0.0f : velocity(random)};
        const float x = position(random);
        const float y = position(random);
        if (square)
            body.shape = std::make_unique<RTS::CollisionObjectRectangle>(world->GetCollisionWorld(), x, y, 32.0f, 32.0f);
        else
            body.shape = std::make_unique<RTS::CollisionObjectCircle>(world->GetCollisionWorld(), x, y, 12.0f);
        body.entry->SetX(x);
        body.entry->SetY(y);
        body.entry->SetSize(square ? 32 : 24, square ? 32 : 24);
        body.entry->SetLayerMask(square ? 0b111 : 0b001);
        body.entry->Activate();
        world->GetCollisionWorld().Add(*body.shape);
        bodies.push_back(std::move(body));
    }
    world->Update();
    for (auto _ : state) {
        for (Body& body : bodies) {
            if (body.dx == 0.0f && body.dy == 0.0f) continue;
            float x = body.shape->GetX() + body.dx;
            float y = body.shape->GetY() + body.dy;
            if (x < 40.0f || x > 2000.0f) body.dx = -body.dx;
            if (y < 40.0f || y > 2000.0f) body.dy = -body.dy;
            body.shape->SetX(Placing::Body(), x);
            body.shape->SetY(Placing::Body(), y);
            body.entry->SetX(x);
            body.entry->SetY(y);
        }
        world->Update();
    }
}
BENCHMARK(BM_WorldUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

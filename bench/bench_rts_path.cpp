// How characters move: the grid path search on 64 x 64 layers (open, maze, unreachable goal,
// keyed routes) beside Boost.Graph's astar_search on the same layer seen as an implicit graph with
// the same moves and heuristic, and 300 bodies walking a generated map (time per tick; target
// below 1 ms).
//
// BM_FindPath times fresh searches through the call that keeps no results, over a fixed seeded
// list of start and goal pairs that Boost searches too (x_boost: how many times faster the list is
// searched, medians of alternating samples; target >= 3). Before timing, every pair's route must
// cost the same on both sides and both must agree on whether the goal is reached. BM_FindPathKept
// shows apart what the world's kept results add when a crowd asks as the game asks.
#include <benchmark/benchmark.h>
#include <boost/graph/astar_search.hpp>
#include <boost/iterator/counting_iterator.hpp>
#include <boost/iterator/iterator_facade.hpp>
#include <boost/property_map/property_map.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "MedianTiming.h"

#include "rts/RTSObject.h"
#include "rts/World.h"

namespace {

using RTS::Field;
using RTS::PathRequest;
using RTS::PathResult;
using RTS::World;

constexpr int kSize = 64;
constexpr float kCell = 32.0f;
constexpr int kPairs = 64;

struct Grid {
    RTS::WorldHandle world{new World(kCell)};
    uint64_t key = 0;
    // The cells the searches start from and head for; on the unreachable grid, the goals lie in
    // the walled pocket.
    std::vector<int> starts;
    std::vector<int> goals;

    Field& field() { return *world->GetField(0); }
    void Block(int column, int row) { world->WriteFieldCell(1, column, row, 0, 0); }
    bool Open(int cell) { return field().Key(cell) != 0; }
};

// Every cell walkable (key 1); the shape of the grid is drawn with cells of no key, which a keyed
// searcher may not enter (Boost gets the same moves).
Grid MakeGrid(const std::string& kind)
{
    Grid grid;
    grid.world->GetFieldGroup(0);
    for (int row = 0; row < kSize; ++row)
        for (int column = 0; column < kSize; ++column) grid.world->WriteFieldCell(1, column, row, 1, 0);
    grid.key = 1;
    const auto pocket = [](int cell) { return cell % kSize > 58 && cell / kSize > 58; };
    if (kind == "maze") {
        // Walls across every fourth row, open at alternate ends: one long serpentine route.
        for (int row = 3; row < kSize - 1; row += 4)
            for (int column = 0; column < kSize; ++column)
                if (column != ((row / 4) % 2 == 0 ? kSize - 2 : 1)) grid.Block(column, row);
    } else if (kind == "unreachable") {
        for (int i = 58; i <= 63; ++i) {
            grid.Block(i, 58);
            grid.Block(58, i);
        }
    } else if (kind == "routes") {
        // Route 1 round the edge, route 2 straight across: the keyed searcher keeps to its own.
        for (int row = 0; row < kSize; ++row)
            for (int column = 0; column < kSize; ++column) {
                const bool edge = row <= 1 || column >= kSize - 2;
                grid.world->WriteFieldCell(1, column, row, edge ? 1 : 2, 0);
            }
    }
    for (int cell = 0; cell < kSize * kSize; ++cell) {
        if (!grid.Open(cell)) continue;
        const bool inPocket = kind == "unreachable" && pocket(cell);
        if (!inPocket) grid.starts.push_back(cell);
        if (inPocket || kind != "unreachable") grid.goals.push_back(cell);
    }
    return grid;
}

// The same seeded list of start and goal cells for both sides: a different search every time.
std::vector<std::pair<int, int>> Pairs(const Grid& grid)
{
    std::mt19937 random(71);
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < kPairs; ++i)
        pairs.emplace_back(grid.starts[random() % grid.starts.size()], grid.goals[random() % grid.goals.size()]);
    return pairs;
}

PathRequest RequestFor(const Grid& grid, std::pair<int, int> pair)
{
    PathRequest request;
    request.expansionLimit = kSize * kSize * 2;  // complete searches, so both do the whole work
    request.startX = (pair.first % kSize + 0.5f) * kCell;
    request.startY = (pair.first / kSize + 0.5f) * kCell;
    request.goalX = (pair.second % kSize + 0.5f) * kCell;
    request.goalY = (pair.second / kSize + 0.5f) * kCell;
    request.searcherKey = grid.key;
    return request;
}

// The layer as Boost sees it: an implicit graph over the cells whose out-edges are worked out from
// the layer when asked, with the same moves: eight directions, no corner cutting, foreign routes
// at 10 and 5 times the cost. Nothing is built per search, so a changing layer costs Boost nothing.
struct GridGraph {
    const Field* field;
    uint64_t key;

    // 0: the searcher may not enter the cell; 1: its own route; 2: a foreign route.
    int Relation(int column, int row) const
    {
        if (column < 0 || column >= kSize || row < 0 || row >= kSize) return 0;
        const int index = row * kSize + column;
        if (field->IsBlocked(index)) return 0;
        return key == 0 ? 1 : Field::KeyRelation(key, field->Key(index));
    }
};

struct GridEdge {
    size_t source;
    size_t target;
    float cost;

    bool operator==(const GridEdge&) const = default;
};

constexpr int kStepColumn[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kStepRow[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// The cost of the step from a cell in a direction; 0 when the step is not allowed.
float StepCost(const GridGraph& graph, size_t from, int dc, int dr)
{
    const int column = static_cast<int>(from % kSize);
    const int row = static_cast<int>(from / kSize);
    const int relation = graph.Relation(column + dc, row + dr);
    if (relation == 0) return 0.0f;
    const bool diagonal = dc != 0 && dr != 0;
    if (diagonal && (graph.Relation(column + dc, row) == 0 || graph.Relation(column, row + dr) == 0)) return 0.0f;
    const float cost = diagonal ? std::sqrt(2.0f) * kCell : kCell;
    return relation == 2 ? cost * (diagonal ? 5.0f : 10.0f) : cost;
}

class StepIterator
    : public boost::iterator_facade<StepIterator, GridEdge, boost::forward_traversal_tag, const GridEdge&> {
public:
    StepIterator() = default;
    StepIterator(const GridGraph* graph, size_t vertex, int step) : m_graph(graph), m_vertex(vertex), m_step(step)
    {
        Settle();
    }

private:
    friend class boost::iterator_core_access;

    const GridEdge& dereference() const { return m_edge; }
    bool equal(const StepIterator& other) const { return m_step == other.m_step; }
    void increment()
    {
        ++m_step;
        Settle();
    }
    // Moves on to the first allowed step from the current one.
    void Settle()
    {
        for (; m_step < 8; ++m_step) {
            const float cost = StepCost(*m_graph, m_vertex, kStepColumn[m_step], kStepRow[m_step]);
            if (cost > 0.0f) {
                m_edge = {m_vertex, m_vertex + kStepRow[m_step] * kSize + kStepColumn[m_step], cost};
                return;
            }
        }
    }

    const GridGraph* m_graph = nullptr;
    size_t m_vertex = 0;
    int m_step = 8;
    GridEdge m_edge{};
};

std::pair<StepIterator, StepIterator> out_edges(size_t vertex, const GridGraph& graph)
{
    return {StepIterator(&graph, vertex, 0), StepIterator(&graph, vertex, 8)};
}
size_t out_degree(size_t vertex, const GridGraph& graph)
{
    const auto [first, last] = out_edges(vertex, graph);
    return static_cast<size_t>(std::distance(first, last));
}
size_t source(const GridEdge& edge, const GridGraph&) { return edge.source; }
size_t target(const GridEdge& edge, const GridGraph&) { return edge.target; }
std::pair<boost::counting_iterator<size_t>, boost::counting_iterator<size_t>> vertices(const GridGraph&)
{
    return {boost::counting_iterator<size_t>(0), boost::counting_iterator<size_t>(kSize * kSize)};
}

struct EdgeCostMap {
    using key_type = GridEdge;
    using value_type = float;
    using reference = float;
    using category = boost::readable_property_map_tag;
};
float get(const EdgeCostMap&, const GridEdge& edge) { return edge.cost; }

}  // namespace

namespace boost {
template <>
struct graph_traits<GridGraph> {
    using vertex_descriptor = size_t;
    using edge_descriptor = GridEdge;
    using directed_category = directed_tag;
    using edge_parallel_category = disallow_parallel_edge_tag;
    struct traversal_category : incidence_graph_tag, vertex_list_graph_tag {};
    using out_edge_iterator = StepIterator;
    using vertex_iterator = counting_iterator<size_t>;
    using degree_size_type = size_t;
    using vertices_size_type = size_t;
    using edges_size_type = size_t;
    static vertex_descriptor null_vertex() { return ~size_t{0}; }
};
}  // namespace boost

namespace {

struct FoundGoal {};

class StopAtGoal : public boost::default_astar_visitor {
public:
    explicit StopAtGoal(size_t goal) : m_goal(goal) {}
    template <class Graph>
    void examine_vertex(size_t vertex, const Graph&)
    {
        if (vertex == m_goal) throw FoundGoal{};
    }

private:
    size_t m_goal;
};

class Distance : public boost::astar_heuristic<GridGraph, float> {
public:
    explicit Distance(size_t goal) : m_goal(goal) {}
    float operator()(size_t vertex) const
    {
        const float dc = static_cast<float>(static_cast<int>(vertex % kSize) - static_cast<int>(m_goal % kSize));
        const float dr = static_cast<float>(static_cast<int>(vertex / kSize) - static_cast<int>(m_goal / kSize));
        return std::sqrt(dc * dc + dr * dr) * kCell;
    }

private:
    size_t m_goal;
};

// Boost's search with its maps allocated once, as a program that searches again and again keeps
// them.
struct BoostSearch {
    explicit BoostSearch(const Grid& grid)
        : graph{grid.world->GetField(0), grid.key}, predecessors(kSize * kSize), distances(kSize * kSize),
          costs(kSize * kSize), colors(kSize * kSize)
    {
    }

    // Whether the goal was reached.
    bool operator()(std::pair<int, int> pair)
    {
        start = static_cast<size_t>(pair.first);
        const auto goal = static_cast<size_t>(pair.second);
        try {
            boost::astar_search(graph, start, Distance(goal), StopAtGoal(goal), predecessors.data(), costs.data(),
                                distances.data(), EdgeCostMap{}, boost::typed_identity_property_map<size_t>(),
                                colors.data(), std::less<float>(), boost::closed_plus<float>(),
                                std::numeric_limits<float>::infinity(), 0.0f);
        } catch (const FoundGoal&) {
            return true;
        }
        return false;
    }

    // The cost of the last search's route to a cell it reached, summed in double.
    double RouteCost(size_t cell) const
    {
        double cost = 0.0;
        for (size_t at = cell; at != start; at = predecessors[at]) {
            const size_t from = predecessors[at];
            if (from == at) return -1.0;  // not reached
            cost += StepCost(graph, from, static_cast<int>(at % kSize) - static_cast<int>(from % kSize),
                             static_cast<int>(at / kSize) - static_cast<int>(from / kSize));
        }
        return cost;
    }

    GridGraph graph;
    size_t start = 0;
    std::vector<size_t> predecessors;
    std::vector<float> distances;
    std::vector<float> costs;
    std::vector<boost::default_color_type> colors;
};

int CellOf(const RTS::Waypoint& point)
{
    return static_cast<int>(point.y / kCell) * kSize + static_cast<int>(point.x / kCell);
}

// The cost of the search's route from the start cell, summed in double along the straight runs
// between its waypoints, and the cell it ends on; a cost of -1 when a run is not straight.
std::pair<double, int> RouteCost(const Grid& grid, int start, const PathResult& result)
{
    const GridGraph graph{grid.world->GetField(0), grid.key};
    double cost = 0.0;
    int at = start;
    for (const RTS::Waypoint& point : result.waypoints) {
        const int to = CellOf(point);
        const int dc = to % kSize - at % kSize;
        const int dr = to / kSize - at / kSize;
        if (dc != 0 && dr != 0 && std::abs(dc) != std::abs(dr)) return {-1.0, to};
        const int sc = (dc > 0) - (dc < 0);
        const int sr = (dr > 0) - (dr < 0);
        for (; at != to; at += sr * kSize + sc) cost += StepCost(graph, static_cast<size_t>(at), sc, sr);
    }
    return {cost, at};
}

// Boost on the same grid must agree on every pair's reachability and on the cost of the route to
// the cell the search ends on (the goal, or the reachable cell nearest to it). Counts the pairs
// whose goal was found, or returns an error.
std::pair<int, const char*> CheckAgainstBoost(Grid& grid, const std::vector<std::pair<int, int>>& pairs)
{
    BoostSearch boost(grid);
    int found = 0;
    PathResult result;
    for (const auto& pair : pairs) {
        grid.field().FindPath(RequestFor(grid, pair), result);
        const bool reached = boost(pair);
        if (reached != (result.status == RTS::kPathFound)) return {found, "the searches disagree on reachability"};
        const auto [cost, end] = RouteCost(grid, pair.first, result);
        const double boostCost = boost.RouteCost(static_cast<size_t>(end));
        if (cost < 0.0 || std::abs(cost - boostCost) > 1e-6 * std::max(cost, 1.0)) return {found, "the route costs differ"};
        found += reached;
    }
    return {found, nullptr};
}

// Fresh searches through the call that keeps no results, a different pair every time; an
// iteration is one search, and a sample of x_boost the whole list on either side.
void BM_FindPath(benchmark::State& state, const std::string& kind)
{
    Grid grid = MakeGrid(kind);
    const std::vector<std::pair<int, int>> pairs = Pairs(grid);
    std::vector<PathRequest> requests;
    for (const auto& pair : pairs) requests.push_back(RequestFor(grid, pair));
    const auto [found, error] = CheckAgainstBoost(grid, pairs);
    if (error != nullptr) {
        state.SkipWithError(error);
        return;
    }
    PathResult result;
    size_t next = 0;
    for (auto _ : state) {
        grid.field().FindPath(requests[next], result);
        benchmark::DoNotOptimize(result.waypoints.data());
        next = next + 1 == requests.size() ? 0 : next + 1;
    }
    state.counters["found"] = found;
    state.counters["pairs"] = static_cast<double>(pairs.size());
    BoostSearch boost(grid);
    const bench::PairedSeconds seconds = bench::MedianSecondsPerRun(
        [&] {
            for (const PathRequest& request : requests) grid.field().FindPath(request, result);
        },
        [&] {
            for (const auto& pair : pairs) benchmark::DoNotOptimize(boost(pair));
        });
    state.counters["x_boost"] = seconds.ratio;
    state.counters["list_us"] = seconds.first * 1e6;
    state.counters["boost_list_us"] = seconds.second * 1e6;
}
BENCHMARK_CAPTURE(BM_FindPath, open, std::string("open"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, maze, std::string("maze"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, unreachable, std::string("unreachable"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, routes, std::string("routes"))->Unit(benchmark::kMicrosecond);

// The searches as the game asks them: a crowd of kCrowd bodies on each start cell of the list asks
// the world in one tick, and the layer has changed since the last tick, so each cell's search runs
// once and the rest of its crowd gets the kept result. An iteration is one tick; x_fresh is how
// many times faster that is than a fresh search for every request.
constexpr int kCrowd = 4;

void BM_FindPathKept(benchmark::State& state, const std::string& kind)
{
    Grid grid = MakeGrid(kind);
    std::vector<PathRequest> requests;
    for (const auto& pair : Pairs(grid))
        for (int body = 0; body < kCrowd; ++body) requests.push_back(RequestFor(grid, pair));
    PathResult result;
    const auto corner = static_cast<uint32_t>(grid.field().Key(0));
    const auto tick = [&] {
        // A key written and written back: the layer is as it was, but its kept results are gone.
        grid.world->WriteFieldCell(1, 0, 0, corner + 1, 0);
        grid.world->WriteFieldCell(1, 0, 0, corner, 0);
        for (const PathRequest& request : requests) grid.world->FindPath(0, request, result);
    };
    for (auto _ : state) tick();
    state.counters["requests"] = static_cast<double>(requests.size());
    const bench::PairedSeconds seconds = bench::MedianSecondsPerRun(tick, [&] {
        for (const PathRequest& request : requests) grid.field().FindPath(request, result);
    });
    state.counters["x_fresh"] = seconds.ratio;
}
BENCHMARK_CAPTURE(BM_FindPathKept, open, std::string("open"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPathKept, maze, std::string("maze"))->Unit(benchmark::kMicrosecond);

// 300 bodies walk a 64 x 64 map with scattered wall blocks to random goals, separating from each
// other; each that arrives gets a new goal. One iteration is one tick of a game world.
void BM_SimTick(benchmark::State& state)
{
    RTS::WorldHandle world(new World(kCell));
    for (int i = 0; i < 3; ++i) world->GetFieldGroup(i);
    std::mt19937 random(5);
    std::vector<bool> wall(kSize * kSize, false);
    std::vector<RTS::BodyHandle> bodies;
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            world->WriteFieldCell(0b111, column, row, 1, 0);
            if (row % 8 == 4 && column % 8 < 5 && random() % 4 != 0) wall[row * kSize + column] = true;
        }
    }
    const auto centre = [](int cell) { return std::pair{(cell % kSize + 0.5f) * kCell, (cell / kSize + 0.5f) * kCell}; };
    const auto freeCell = [&] {
        for (;;) {
            const int cell = static_cast<int>(random() % (kSize * kSize));
            if (!wall[cell]) return cell;
        }
    };
    for (int cell = 0; cell < kSize * kSize; ++cell) {
        if (!wall[cell]) continue;
        RTS::RTSObject* body = new RTS::RTSObject(*world, centre(cell).first, centre(cell).second);
        body->SetCollisionCategory(1);
        body->SetCollisionMask(6);
        body->SetFieldMask(0b111);
        body->SetCollisionRectangle(32.0f);
        body->SetInWorld(true);
        body->Activate();
        bodies.emplace_back(body);
    }
    std::vector<RTS::RTSObject*> walkers;
    for (int i = 0; i < 300; ++i) {
        const auto [x, y] = centre(freeCell());
        RTS::RTSObject* body = new RTS::RTSObject(*world, x, y);
        body->SetCollisionCategory(4);
        body->SetCollisionMask(5);
        body->SetFieldMask(0b1);
        body->SetCollisionCircle(10.0f);
        body->SetInWorld(true);
        body->Activate();
        body->speed = 1.5f;
        body->separationRadius = 32.0f;
        body->separationStrength = 0.1f;
        body->separationFilter = {4, 4};
        bodies.emplace_back(body);
        walkers.push_back(body);
    }
    int arrivals = 0;
    for (auto _ : state) {
        world->Update();
        for (RTS::RTSObject* body : walkers) {
            if (body->GetPathState() == RTS::PathState::None) {
                const auto [x, y] = centre(freeCell());
                body->MoveTo(x, y);
                ++arrivals;
            }
            body->Update();
        }
    }
    state.counters["new_goals"] = arrivals;
}
BENCHMARK(BM_SimTick)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

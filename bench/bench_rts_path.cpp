// How characters move: the grid path search on 64 x 64 layers (open, maze, unreachable goal,
// keyed routes) beside Boost.Graph's astar_search on the same grid and moves (x_boost: how many
// times faster the search is, both timed as the best of 50 runs; target >= 3; x_boost_rebuilt
// counts Boost's building of the graph too, as a changing layer needs), and 300 bodies walking a generated map (time per tick;
// target below 1 ms).
#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "rts/RTSObject.h"
#include "rts/World.h"

namespace {

using RTS::Field;
using RTS::PathRequest;
using RTS::PathResult;
using RTS::World;

constexpr int kSize = 64;
constexpr float kCell = 32.0f;

struct Grid {
    RTS::WorldHandle world{new World(kCell)};
    int start;
    int goal;
    uint64_t key = 0;

    Field& field() { return *world->GetField(0); }
    void Block(int column, int row) { world->WriteFieldCell(1, column, row, 0, 0); }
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
    grid.start = 1 * kSize + 1;
    grid.goal = 62 * kSize + 62;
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
        grid.start = 1 * kSize + 1;
        grid.goal = 62 * kSize + 62;
    }
    return grid;
}

PathRequest RequestFor(const Grid& grid)
{
    PathRequest request;
    request.expansionLimit = kSize * kSize * 2;  // complete searches, so both do the whole work
    request.startX = (grid.start % kSize + 0.5f) * kCell;
    request.startY = (grid.start / kSize + 0.5f) * kCell;
    request.goalX = (grid.goal % kSize + 0.5f) * kCell;
    request.goalY = (grid.goal / kSize + 0.5f) * kCell;
    request.searcherKey = grid.key;
    return request;
}

// The same moves as a graph: eight directions, no corner cutting, foreign routes at 10 and 5
// times the cost.
using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, float>>;

Graph MakeGraph(const Grid& grid)
{
    const Field& field = *grid.world->GetField(0);
    Graph graph(kSize * kSize);
    const auto relation = [&](int column, int row) {
        if (column < 0 || column >= kSize || row < 0 || row >= kSize) return 0;
        return Field::KeyRelation(grid.key, field.Key(field.Index(column, row)));
    };
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    if (dr == 0 && dc == 0) continue;
                    const int r = relation(column + dc, row + dr);
                    if (r == 0) continue;
                    const bool diagonal = dr != 0 && dc != 0;
                    if (diagonal && (relation(column + dc, row) == 0 || relation(column, row + dr) == 0)) continue;
                    float cost = diagonal ? std::sqrt(2.0f) * kCell : kCell;
                    if (r == 2) cost *= diagonal ? 5.0f : 10.0f;
                    boost::add_edge(row * kSize + column, (row + dr) * kSize + column + dc, cost, graph);
                }
            }
        }
    }
    return graph;
}

struct FoundGoal {};

class StopAtGoal : public boost::default_astar_visitor {
public:
    explicit StopAtGoal(size_t goal) : m_goal(goal) {}
    void examine_vertex(size_t vertex, const Graph&)
    {
        if (vertex == m_goal) throw FoundGoal{};
    }

private:
    size_t m_goal;
};

class Distance : public boost::astar_heuristic<Graph, float> {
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

bool BoostSearch(const Graph& graph, const Grid& grid, std::vector<size_t>& predecessors, std::vector<float>& distances)
{
    try {
        boost::astar_search(graph, static_cast<size_t>(grid.start), Distance(grid.goal),
                            boost::predecessor_map(predecessors.data())
                                .distance_map(distances.data())
                                .visitor(StopAtGoal(grid.goal)));
    } catch (const FoundGoal&) {
        return true;
    }
    return false;
}

template <class Run>
double BestSeconds(Run run)
{
    double best = 1e9;
    for (int i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_FindPath(benchmark::State& state, const std::string& kind)
{
    Grid grid = MakeGrid(kind);
    const PathRequest request = RequestFor(grid);
    PathResult result;
    for (auto _ : state) {
        grid.world->FindPath(0, request, result);
        benchmark::DoNotOptimize(result.waypoints.data());
    }
    state.counters["status"] = result.status;
    state.counters["waypoints"] = static_cast<double>(result.waypoints.size());

    // Boost on the same grid. Both are timed here the same way, the best of many runs one after
    // the other, so that the ratio does not depend on the load of the machine.
    const Graph graph = MakeGraph(grid);
    std::vector<size_t> predecessors(kSize * kSize);
    std::vector<float> distances(kSize * kSize);
    const bool found = BoostSearch(graph, grid, predecessors, distances);
    if (found != (result.status == RTS::kPathFound)) state.SkipWithError("the searches disagree on reachability");
    const double boost = BestSeconds([&] { benchmark::DoNotOptimize(BoostSearch(graph, grid, predecessors, distances)); });
    const double ours = BestSeconds([&] { grid.world->FindPath(0, request, result); });
    state.counters["x_boost"] = boost / ours;
    // The layer changes whenever a body stops or starts walking, so a graph built once does not
    // serve the game: with the graph built for each search as well.
    const double rebuilt = BestSeconds([&] {
        const Graph fresh = MakeGraph(grid);
        benchmark::DoNotOptimize(BoostSearch(fresh, grid, predecessors, distances));
    });
    state.counters["x_boost_rebuilt"] = rebuilt / ours;
}
BENCHMARK_CAPTURE(BM_FindPath, open, std::string("open"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, maze, std::string("maze"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, unreachable, std::string("unreachable"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, routes, std::string("routes"))->Unit(benchmark::kMicrosecond);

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
        RTS::RTSObject* body = new RTS::RTSObject(*world);
        body->SetCollisionCategory(1);
        body->SetCollisionMask(6);
        body->SetX(centre(cell).first);
        body->SetY(centre(cell).second);
        body->SetFieldMask(0b111);
        body->SetCollisionRectangle(32.0f);
        body->SetInWorld(true);
        body->Activate();
        bodies.emplace_back(body);
    }
    std::vector<RTS::RTSObject*> walkers;
    for (int i = 0; i < 300; ++i) {
        RTS::RTSObject* body = new RTS::RTSObject(*world);
        body->SetCollisionCategory(4);
        body->SetCollisionMask(5);
        const auto [x, y] = centre(freeCell());
        body->SetX(x);
        body->SetY(y);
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

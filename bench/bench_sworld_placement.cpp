// The server world's placement and object store: the free-point search at an entrance crowded by
// 100 enemies beside six plain circle queries (one ring's worth; counter x_six_queries says how many
// rings' cost one search takes), and 10,000 bullet additions and removals outside and inside a pass
// beside a plain vector with a FIFO free list (counter x_vector: how many times slower the store is).
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"

namespace {

using namespace KwM;
using namespace KwM::Game;

// Its kind is fixed at 0, and PlaceNear in CrowdedWorld puts it on the field.
class BenchEnemy : public SEnemy {
public:
    uint8_t GetEnemyKind() const override { return 0; }
};

class BenchBullet : public SObject {
public:
    void SetPosition(const SPlacementKey& key, float px, float py, float pz) override
    {
        StorePosition(key, px, py, pz);
    }
    ObjectType GetObjectType() const override { return kObjectBullet; }
};

constexpr float kEntranceX = 160.0f;
constexpr float kEntranceY = 1024.0f;

// A 64 x 64 ground stage whose world holds 100 enemies packed around one entrance point.
struct CrowdedWorld {
    CrowdedWorld()
    {
        // The cell array must match the grid sides: 64 * 64 = 4096 cells. Both are set before
        // Initialize receives the stage.
        stage->gridWidth = stage->gridHeight = 64;
        stage->cells.assign(64 * 64, Common::StageCell{});
        parameter->setups.resize(1);
        world->Initialize(stage.get(), parameter.get());
        // A constant seed, set before the first placement, makes the world's random draws repeat
        // from run to run.
        world->SeedRandom(1);
        for (int i = 0; i < 100; ++i) {
            // This local reference ends with each pass of the loop, so the enemy lives on only
            // through a reference held by the world.
            auto enemy = MakeReference<BenchEnemy>();
            world->PlaceNear(enemy.get(), kEntranceX, kEntranceY, 512.0f);
        }
    }
    // The body runs before the members are released, so the stage and parameter still exist while
    // the events are reset.
    ~CrowdedWorld() { world->ResetStageEvents(); }

    // Members are destroyed in reverse order, so the world's reference goes before those of the
    // parameter and stage it was given as raw pointers.
    ReferencePtr<Common::Stage> stage = MakeReference<Common::Stage>();
    ReferencePtr<Common::StageUserParameter> parameter = MakeReference<Common::StageUserParameter>();
    ReferencePtr<SWorld> world = MakeReference<SWorld>();
};

// Mean wall time of one call, the std::function call included. `repeats` must be above zero, as it
// is the divisor.
double SecondsPer(const std::function<void()>& work, int repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void BM_FreePointSearch(benchmark::State& state)
{
    CrowdedWorld crowd;
    SWorld& world = *crowd.world;
    float x = 0.0f;
    float y = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.FindFreePoint(kEntranceX, kEntranceY, 7.0f, 512.0f, x, y));
    }
    const double sixQueries = SecondsPer(
        [&] {
            // The centre moves one unit per query, from x = 160 to 165.
            for (int i = 0; i < 6; ++i) benchmark::DoNotOptimize(world.QueryObjects(1, 1, kEntranceX + i, kEntranceY, 7.0f));
        },
        1000);
    // Timed again with the same helper as the queries, so the ratio compares like with like: a
    // result of 2 means one search costs as much as 12 queries.
    const double search = SecondsPer([&] { world.FindFreePoint(kEntranceX, kEntranceY, 7.0f, 512.0f, x, y); }, 1000);
    state.counters["x_six_queries"] = search / sixQueries;
}
BENCHMARK(BM_FreePointSearch);

// Makes 100 rounds of 100 bullets, so 10,000 additions and 10,000 removals. Every round removes
// what it added, so repeated calls start with none of these bullets in the field. With `inPass`,
// additions and removals each get a pass of their own.
void Churn(SWorld& world, bool inPass)
{
    SWorld::Field& field = *world.GetField(0);
    std::vector<ReferencePtr<BenchBullet>> bullets(100);
    for (auto& bullet : bullets) bullet = MakeReference<BenchBullet>();
    for (int round = 0; round < 100; ++round) {
        if (inPass) field.BeginPass();
        for (auto& bullet : bullets) world.AddObject(bullet.get(), 0);
        if (inPass) field.EndPass();
        if (inPass) field.BeginPass();
        for (auto& bullet : bullets) world.RemoveObject(bullet.get(), 0);
        if (inPass) field.EndPass();
    }
}

// The first round finds the free list empty and appends slots 0 to 99. Later rounds take those
// slots back from the front, oldest first, so the vector never grows past 100.
void VectorChurn()
{
    std::vector<void*> slots;
    std::deque<int32_t> free;
    std::vector<int32_t> index(100);
    for (int round = 0; round < 100; ++round) {
        for (int32_t& slot : index) {
            if (!free.empty()) {
                slot = free.front();
                free.pop_front();
                slots[slot] = &slot;
            } else {
                slot = static_cast<int32_t>(slots.size());
                slots.push_back(&slot);
            }
        }
        for (int32_t slot : index) {
            slots[slot] = nullptr;
            free.push_back(slot);
        }
    }
    benchmark::DoNotOptimize(slots.data());
}

void BM_ObjectStoreChurn(benchmark::State& state)
{
    CrowdedWorld crowd;
    const bool inPass = state.range(0) != 0;
    for (auto _ : state) Churn(*crowd.world, inPass);
    const double store = SecondsPer([&] { Churn(*crowd.world, inPass); }, 20);
    const double plain = SecondsPer(VectorChurn, 20);
    state.counters["x_vector"] = store / plain;
    // One item is an addition with its removal: 100 rounds * 100 bullets = 10,000 per iteration.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ObjectStoreChurn)->Arg(0)->Arg(1);

}  // namespace

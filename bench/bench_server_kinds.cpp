// The server kind bases at battle scale on a 64 x 64 stage: one tick of N enemies walking to the
// goal and searching for four heroines (counter budget_share: the part of the 16,666 us tick the
// enemies take), one tick of 100 bullets querying their hit circles among 200 enemies beside the
// 100 plain circle queries they make (counter x_queries), and the loading of an enemy's four
// bullet sets (84 table look-ups) beside as many std::map look-ups (counter x_map).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "data/ParameterTable.h"
#include "model/server/BulletParameter.h"
#include "model/server/SEnemy.h"
#include "model/server/SPlayer.h"
#include "model/server/SWorld.h"
#include "model/server/ServerBullet.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"
#include "model/testing/Placing.h"

namespace {

using namespace KwM;
using namespace KwM::Game;

// Adds a kind number to SEnemy and overrides nothing else, so a timed enemy tick is the base
// class's own work.
class BenchEnemy : public SEnemy {
public:
    uint8_t GetEnemyKind() const override { return 0; }
};

class BenchHeroine : public SPlayer {
public:
    uint8_t GetPlayerKind() const override { return 0; }
};

class BenchBullet : public ServerBullet {
public:
    uint8_t GetBulletKind() const override { return 1; }
};

// In seconds, like the steady_clock sums it divides, so budget_share comes out as a plain ratio.
constexpr double kTickBudgetSeconds = 16666e-6;

// Enemies spread over the west of an open stage, walking to a goal in the east, with four heroines
// in their way.
struct BattleWorld {
    explicit BattleWorld(int enemies)
    {
        // The cell vector must hold gridWidth * gridHeight entries, here 4,096 default ones;
        // change the sizes and the count together.
        stage->gridWidth = stage->gridHeight = 64;
        stage->cells.assign(64 * 64, Common::StageCell{});
        stage->entrances.push_back({0.0f, 1000.0f, 32.0f, 32.0f});
        stage->goals.push_back({1900.0f, 1024.0f});
        parameter->setups.resize(4);
        world->Initialize(stage.get(), parameter.get());
        world->SeedRandom(1);
        for (int i = 0; i < 4; ++i) {
            auto heroine = MakeReference<BenchHeroine>();
            heroine->hp = heroine->maxHp = 1000.0f;
            // The heroines are asked for at 900 along the first axis and at 600, 900, 1200 and
            // 1500 along the second.
            world->PlaceNear(heroine.get(), 900.0f, 600.0f + i * 300.0f, 256.0f);
        }
        for (int i = 0; i < enemies; ++i) {
            auto enemy = MakeReference<BenchEnemy>();
            enemy->hp = enemy->maxHp = 100.0f;
            enemy->baseSpeed = 1.0f;
            enemy->searchRadius = 160.0f;
            enemy->attackRadius = 48.0f;
            enemy->bullets[0].loaded = true;
            enemy->bullets[0].coolTime = 90.0f;
            enemy->bullets[0].rigorTime = 10.0f;
            // Rows of 20, 40 units apart: enemy 45 is column 5 of row 2, so it is asked for at
            // 264, 280. The last column, at 824, stays west of the heroines.
            world->PlaceNear(enemy.get(), 64.0f + (i % 20) * 40.0f, 200.0f + (i / 20) * 40.0f, 512.0f);
        }
        // Every enemy's first path search, spread as after a change of the field.
        for (int tick = 0; tick < 120; ++tick) Tick();
    }
    // The body runs before the members are released, so the stage and parameter still exist here.
    // The members then go in reverse order: world, parameter, stage.
    ~BattleWorld() { world->ResetStageEvents(); }

    // The collision world is updated before the enemies, so what they move in one tick is taken up
    // by the update of the next. Heroines are not updated, which keeps their cost out of the
    // figure.
    void Tick()
    {
        SWorld::Field& field = *world->GetField(0);
        field.GetRTSWorld().Update();
        field.ForEach(kObjectEnemy, [](SObject& object) { object.Update(); });
    }

    ReferencePtr<Common::Stage> stage = MakeReference<Common::Stage>();
    ReferencePtr<Common::StageUserParameter> parameter = MakeReference<Common::StageUserParameter>();
    ReferencePtr<SWorld> world = MakeReference<SWorld>();
};

void BM_EnemyTick(benchmark::State& state)
{
    BattleWorld battle(static_cast<int>(state.range(0)));
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        battle.Tick();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Mean seconds per tick over the budget: a mean of 1,666.6 us gives 0.1. Building the battle
    // and its first 120 ticks lie outside the sum.
    state.counters["budget_share"] = seconds / static_cast<double>(state.iterations()) / kTickBudgetSeconds;
}
BENCHMARK(BM_EnemyTick)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The battle is not ticked inside the loop, so the enemies don't walk on between iterations, and
// the bullets and the plain queries meet the same crowd.
void BM_BulletTick(benchmark::State& state)
{
    BattleWorld battle(200);
    std::vector<ReferencePtr<BenchBullet>> bullets;
    for (int i = 0; i < 100; ++i) {
        auto bullet = MakeReference<BenchBullet>();
        bullet->radius = 16.0f;
        bullet->maxHits = 0x7FFFFFFF;  // never spent, so every tick queries
        // The same lattice the enemies were placed on, so the 100 bullets cover its first five
        // rows.
        Testing::Placing::At(*bullet, 64.0f + (i % 20) * 40.0f, 0.0f, 200.0f + (i / 20) * 40.0f);
        battle.world->AddObject(bullet.get(), 0);
        bullets.push_back(bullet);
    }
    SWorld::Field& field = *battle.world->GetField(0);
    double bulletSeconds = 0.0;
    double querySeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        field.ForEach(kObjectBullet, [](SObject& object) {
            // Last iteration's hits are dropped so that they don't carry over into this tick; the
            // clearing counts towards the bullets' time.
            static_cast<BenchBullet&>(object).ClearHits();
            object.Update();
        });
        bulletSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (const auto& bullet : bullets) {
            // The radius must equal the bullets' own 16, or the two halves would compare circles
            // of different sizes.
            benchmark::DoNotOptimize(battle.world->QueryObjects(8, 4, bullet->x, bullet->z, 16.0f).size());
        }
        querySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Both sums cover the same iterations, so their count cancels out: 30 us of bullets against 20
    // us of queries gives 1.5.
    state.counters["x_queries"] = querySeconds > 0.0 ? bulletSeconds / querySeconds : 0.0;
}
BENCHMARK(BM_BulletTick)->Unit(benchmark::kMicrosecond);

void BM_BulletSetsLoad(benchmark::State& state)
{
    std::map<std::u16string, float, std::less<>> plain;
    const char16_t* sets[] = {u"EnemyBench_Bullet", u"EnemyBench_Bullet_Sub1", u"EnemyBench_Bullet_Sub2",
                              u"EnemyBench_Bullet_Spell"};
    // Each set gets the suffixes _A to _U, 21 keys, which makes 84 over the four sets. These names
    // are repeated as narrow strings in the timed loop, and the two lists must stay in step.
    for (const char16_t* set : sets) {
        for (int i = 0; i < 21; ++i) plain.emplace(std::u16string(set) + u"_" + std::u16string(1, u'A' + i), 1.0f);
    }
    // The keys are built before timing starts, so the map's side pays for look-ups alone, and each
    // one finds its entry.
    std::vector<std::u16string> keys;
    for (const auto& [key, value] : plain) keys.push_back(key);
    double loadSeconds = 0.0;
    double mapSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const char* set : {"EnemyBench_Bullet", "EnemyBench_Bullet_Sub1", "EnemyBench_Bullet_Sub2",
                                "EnemyBench_Bullet_Spell"}) {
            // A fresh object for each set, so its construction and destruction are part of the
            // load time.
            BulletParameter parameters;
            parameters.Load(set);
            benchmark::DoNotOptimize(parameters);
        }
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (const auto& key : keys) benchmark::DoNotOptimize(plain.find(key));
        mapSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Above 1 means loading is the slower side: 12 us against 4 us gives 3.
    state.counters["x_map"] = mapSeconds > 0.0 ? loadSeconds / mapSeconds : 0.0;
}
BENCHMARK(BM_BulletSetsLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

// One frame of the battle scene on the headless core, as a guest sees a crowded wave: the host's
// batch with the states of 300 enemies, 60 traps and 150 bullets applied to the client world, the
// world's step, then the engine's frame of the battle (its input, the views of every object, the
// field layer and the camera). The world is the guest's of a hosted room on demo stage F02, fed by
// this benchmark instead of the host. Reported: p50 and p99 of the frame as shares of a 60 Hz frame
// (16.67 ms); target p50 at most 25 %. Compare medians of --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "battle/Battle.h"
#include "HeadlessEngine.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "model/client/World.h"
#include "model/common/ServerCommands.h"
#include "session/testing/HostedRoom.h"

namespace {

using namespace bench;

using Clock = std::chrono::steady_clock;
using namespace KwM::Game;

constexpr int kEnemies = 300;
constexpr int kTraps = 60;
constexpr int kBullets = 150;
constexpr double kFrameSeconds = 1.0 / 60.0;

double Quantile(std::vector<double> samples, double q)
{
    const auto at = samples.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), at, samples.end());
    return *at;
}

// A point of stage F02's floor (x 1-11 tiles, y 1-5), spread by the object's number.
std::pair<float, float> FloorPoint(int n, int frame)
{
    return {48.0f + static_cast<float>((n * 37 + frame) % 320), 48.0f + static_cast<float>((n * 53) % 140)};
}

// The host's batches: one that creates every object, and each frame's states of all of them.
class Crowd {
public:
    CommandList Creation() const
    {
        CommandList batch;
        ForEach([&](ObjectType type, int32_t id, uint8_t kind, int n) {
            auto record = KwM::MakeReference<Command_S2C_CharactorStateCreated>();
            record->objectType = type;
            record->objectId = id;
            record->kind = kind;
            std::tie(record->x, record->y) = FloorPoint(n, 0);
            record->hpOrSize = type == kObjectBullet ? 32 : 100;
            record->playerNumber = type == kObjectEnemy ? -1 : 0;
            record->variant = -1;
            record->side = type == kObjectEnemy ? 1 : 0;
            record->parameterIndex = 255;
            record->facingX = 1.0f;
            batch.push_back(record);
        });
        // Every object needs its state in the batch that makes it, or it would go as stale at once.
        for (const auto& record : States(0)) {
            batch.push_back(record);
        }
        return batch;
    }
    // Hurt enemies (so that their bars show) moving along, traps and bullets where they are.
    CommandList States(int frame) const
    {
        CommandList batch;
        ForEach([&](ObjectType type, int32_t id, uint8_t, int n) {
            auto record = KwM::MakeReference<Command_S2C_CharactorState>();
            record->objectId = id;
            std::tie(record->x, record->y) = FloorPoint(n, type == kObjectEnemy ? frame : 0);
            record->hp = type == kObjectEnemy ? 60 : 100;
            record->facingX = 1.0f;
            batch.push_back(record);
        });
        return batch;
    }

private:
    template <class Visit>
    void ForEach(Visit visit) const
    {
        int n = 0;
        for (int i = 0; i < kEnemies; ++i, ++n) visit(kObjectEnemy, 10'000 + i, static_cast<uint8_t>(i % 2), n);
        for (int i = 0; i < kTraps; ++i, ++n) visit(kObjectTrap, 20'000 + i, static_cast<uint8_t>(2 + i % 2), n);
        // Tavel's shot, the attacking tower's and the fairies' in turn.
        constexpr uint8_t kBulletKinds[] = {1, 93, 102};
        for (int i = 0; i < kBullets; ++i, ++n) visit(kObjectBullet, 30'000 + i, kBulletKinds[i % 3], n);
    }
};

void BM_BattleFrame(benchmark::State& state)
{
    if (!StartHeadlessEngine(state, false)) {
        return;
    }
    {
        KwM::Scenes::Testing::HostedRoom room((BuildFolder() / "data").string());
        room.StartGame();
        for (int frame = 0; frame < 120 && room.Guest().GetWorld() == nullptr; ++frame) {
            room.Frame();
        }
        World* world = room.Guest().GetWorld();
        if (world == nullptr) {
            state.SkipWithError("the demo game did not start");
            eng::Engine::Terminate();
            return;
        }
        auto battle = std::make_shared<Kw::Game::Battle>(room.Guest());
        eng::Engine::ChangeScene(battle, true);
        Frame();
        Frame();
        const Crowd crowd;
        world->ApplyServerCommands(crowd.Creation());
        Frame();
        int frame = 0;
        std::vector<double> seconds;
        for (auto _ : state) {
            const CommandList batch = crowd.States(++frame);
            const auto start = Clock::now();
            world->ApplyServerCommands(batch);
            world->Step();
            Frame();
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(elapsed);
            seconds.push_back(elapsed);
        }
        state.counters["views"] = static_cast<double>(battle->GetViewCount());
        state.counters["p50_share"] = Quantile(seconds, 0.5) / kFrameSeconds;
        state.counters["p99_share"] = Quantile(seconds, 0.99) / kFrameSeconds;
        LeaveScene();
    }
    eng::Engine::Terminate();
}

}  // namespace

BENCHMARK(BM_BattleFrame)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

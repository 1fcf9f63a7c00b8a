// One frame of the battle scene as a guest sees a crowded wave: the host's batch with the states of
// 300 enemies, 60 traps, 4 heroines and 150 bullets applied to the client world, the world's step,
// then the engine's frame of the battle (its input, the views of every object, the field layer,
// the HUD, the minimap and the camera). The world is the guest's of a hosted room on demo stage
// F02, fed by this benchmark instead of the host. Compare medians of --benchmark_repetitions=5.
//
// BM_BattleFrame, on the headless core: p50 and p99 of the frame as shares of a 60 Hz frame
// (16.67 ms); target p50 at most 25 %.
//
// BM_BusyBattleOnGl, on the real renderer (SDL's offscreen driver gives Mesa's llvmpipe without a
// display): every frame of the game, waited for with glFinish, is followed by the bare loop's
// frame of the quads the renderer sent the driver for it (Recorder::GetDrawnRuns: the same
// textures, texture coordinates, cameras and blending, drawn with a plain shader and one call per
// run). Counters: frame_ms, p99_ms and worst_ms of the game's frames; bare_ms, the bare frames'
// median, and bare_p99_ms; x_bare, the ratio of the medians (target <= 1.5); p99_x_median (target
// <= 2), beside bare_p99_x_median; hitches, game frames over 50 ms, beside bare_hitches, the bare
// loop's (a loaded machine's), and worst_cpu_ms, the most processor time the game's thread spent
// on one frame (loading, decoding and uploading all happen on it; llvmpipe copies uploads there
// too); first_frame_ms and first_frame_cpu_ms, wall and thread time of the frame, drawn before the
// measured ones, in which the whole crowd appears at once (the set-up loads the crowd's pictures,
// and uploads those too large for the atlas, as a battle does for its stage's; the frame still
// places the small ones on the atlas and makes the objects and their views; target under 50 ms);
// quads and draw calls of both; overdraw, how many times over the quads cover the picture;
// differing_pct, the share of pixels of one frame that differ between the two read-backs
// (materials such as the field's terrain are drawn by the bare loop as plain textures), beside
// lit_pct, the share of the game's pixels not black.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "HeadlessEngine.h"
#include "battle/Battle.h"
#include "battle/BattlePreload.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "machine/BareQuadLoop.h"
#include "model/client/World.h"
#include "model/command/ServerCommands.h"
#include "session/testing/HostedRoom.h"

namespace {

using namespace bench;

using Clock = std::chrono::steady_clock;
using namespace KwM::Game;

constexpr int kEnemies = 300;
constexpr int kTraps = 60;
constexpr int kBullets = 150;
constexpr int kHeroines = 4;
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
            record->playerNumber = type == kObjectEnemy ? -1 : type == kObjectHeroine ? id % 10 : 0;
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
    // What the battle of a stage sending this crowd would load while it is set up.
    std::vector<Kw::Game::BattlePreload::ShownKind> Kinds() const
    {
        std::vector<Kw::Game::BattlePreload::ShownKind> kinds;
        ForEach([&](ObjectType type, int32_t, uint8_t kind, int) { kinds.push_back({type, kind}); });
        return kinds;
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
        // Tavel, Quenby, Oriwen and Halvessa, one a player.
        constexpr uint8_t kHeroineKinds[kHeroines] = {0, 1, 9, 17};
        for (int i = 0; i < kHeroines; ++i, ++n) visit(kObjectHeroine, 40'000 + i, kHeroineKinds[i], n);
    }
};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// The guest's battle of a hosted room with the crowd in it, on the engine the caller started.
class CrowdedBattle {
public:
    CrowdedBattle() : room_(DemoDataFolder().string())
    {
        room_.StartGame();
        for (int frame = 0; frame < 120 && room_.Guest().GetWorld() == nullptr; ++frame) {
            room_.Frame();
        }
        world_ = room_.Guest().GetWorld();
        if (world_ == nullptr) {
            return;
        }
        battle_ = std::make_shared<Kw::Game::Battle>(room_.Guest());
        eng::Engine::ChangeScene(battle_, true);
        preload_ = Kw::Game::BattlePreload(crowd_.Kinds());
        bench::Frame();
        bench::Frame();
    }
    ~CrowdedBattle()
    {
        if (battle_) {
            LeaveScene();
        }
    }
    CrowdedBattle(const CrowdedBattle&) = delete;
    CrowdedBattle& operator=(const CrowdedBattle&) = delete;

    bool Ok() const { return world_ != nullptr; }
    double Views() const { return static_cast<double>(battle_->GetViewCount()); }
    // The guest's frame in which the whole crowd appears at once.
    void Appear()
    {
        world_->ApplyServerCommands(crowd_.Creation());
        bench::Frame();
    }
    // The host's batch for the next frame.
    CommandList NextBatch() { return crowd_.States(++frame_); }
    // The guest's frame with `batch` come in.
    void Frame(const CommandList& batch)
    {
        world_->ApplyServerCommands(batch);
        world_->Step();
        bench::Frame();
    }

private:
    KwM::Scenes::Testing::HostedRoom room_;
    World* world_ = nullptr;
    std::shared_ptr<Kw::Game::Battle> battle_;
    Crowd crowd_;
    Kw::Game::BattlePreload preload_;
    int frame_ = 0;
};

void BM_BattleFrame(benchmark::State& state)
{
    if (!StartHeadlessEngine(state, false)) {
        return;
    }
    {
        CrowdedBattle battle;
        if (!battle.Ok()) {
            state.SkipWithError("the demo game did not start");
        } else {
            battle.Appear();
        }
        std::vector<double> seconds;
        for (auto _ : state) {
            const CommandList batch = battle.NextBatch();
            const auto start = Clock::now();
            battle.Frame(batch);
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(elapsed);
            seconds.push_back(elapsed);
        }
        if (battle.Ok()) {
            state.counters["views"] = battle.Views();
            state.counters["p50_share"] = Quantile(seconds, 0.5) / kFrameSeconds;
            state.counters["p99_share"] = Quantile(seconds, 0.99) / kFrameSeconds;
        }
    }
    eng::Engine::Terminate();
}

// The window's picture as OpenGL reads it.
std::vector<uint8_t> ReadBack()
{
    std::vector<uint8_t> pixels(960 * 540 * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 960, 540, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Shares of the pixels of `game` that differ from `bare` (by more than a rounding in any of red,
// green and blue), and that are not black.
std::pair<double, double> DifferingAndLit(const std::vector<uint8_t>& game, const std::vector<uint8_t>& bare)
{
    size_t differing = 0, lit = 0;
    for (size_t i = 0; i < game.size(); i += 4) {
        bool differs = false, notBlack = false;
        for (size_t c = 0; c < 3; ++c) {
            differs = differs || std::abs(game[i + c] - bare[i + c]) > 8;
            notBlack = notBlack || game[i + c] != 0;
        }
        differing += differs ? 1 : 0;
        lit += notBlack ? 1 : 0;
    }
    const double pixels = static_cast<double>(game.size() / 4);
    return {100 * static_cast<double>(differing) / pixels, 100 * static_cast<double>(lit) / pixels};
}

// How many times over the quads cover the picture: their areas (bounding boxes clipped to their
// camera's place in the picture) over the picture's.
double Overdraw(const std::vector<eng::core::DrawnRun>& runs, const std::vector<eng::core::DrawnVertex>& vertices)
{
    double area = 0;
    for (const auto& run : runs) {
        const auto& from = run.source;
        const auto& to = run.destination;
        const double scaleX = static_cast<double>(to.Width) / std::max(1, from.Width);
        const double scaleY = static_cast<double>(to.Height) / std::max(1, from.Height);
        for (int32_t v = run.firstVertex; v < run.firstVertex + 4 * run.quads; v += 4) {
            double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
            for (int32_t corner = v; corner < v + 4; ++corner) {
                const auto& p = vertices[static_cast<size_t>(corner)].position;
                left = std::min(left, to.X + (p.X - from.X) * scaleX);
                right = std::max(right, to.X + (p.X - from.X) * scaleX);
                top = std::min(top, to.Y + (p.Y - from.Y) * scaleY);
                bottom = std::max(bottom, to.Y + (p.Y - from.Y) * scaleY);
            }
            const double width = std::min<double>(right, to.X + to.Width) - std::max<double>(left, to.X);
            const double height = std::min<double>(bottom, to.Y + to.Height) - std::max<double>(top, to.Y);
            area += std::max(0.0, width) * std::max(0.0, height);
        }
    }
    return area / (960.0 * 540.0);
}

double Hitches(const std::vector<double>& frameMs)
{
    return static_cast<double>(std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 50; }));
}

// Frame for frame, the game and then the bare loop drawing what the game's renderer just sent.
void BM_BusyBattleOnGl(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!StartEngine(state, eng::core::DeviceKind::Window, false)) {
        return;
    }
    auto* core = eng::Engine::GetCore();
    auto* window = static_cast<SDL_Window*>(core->GetWindowHandle());
    auto* recorder = core->GetRecorder();
    {
        CrowdedBattle battle;
        if (!battle.Ok()) {
            state.SkipWithError("the demo game did not start");
        }
        // Every frame is drawn, as the bare loop draws every frame.
        core->SetRedrawingUnchanged(true);
        recorder->SetRecordingRuns(true);
        bare::QuadLoop bare;
        double firstMs = 0, firstCpuMs = 0;
        if (battle.Ok()) {
            const double start = WallMs();
            const double cpuStart = ThreadCpuMs();
            battle.Appear();
            glFinish();
            firstCpuMs = ThreadCpuMs() - cpuStart;
            firstMs = WallMs() - start;
        }
        std::vector<double> gameMs, gameCpuMs, bareMs;
        for (auto _ : state) {
            const CommandList batch = battle.NextBatch();
            const double start = WallMs();
            const double cpuStart = ThreadCpuMs();
            battle.Frame(batch);
            glFinish();
            gameCpuMs.push_back(ThreadCpuMs() - cpuStart);
            gameMs.push_back(WallMs() - start);
            bare.Load(recorder->GetDrawnRuns(), recorder->GetDrawnVertices());
            const double bareStart = WallMs();
            bare.Frame(window);
            glFinish();
            bareMs.push_back(WallMs() - bareStart);
            state.SetIterationTime(gameMs.back() / 1e3);
        }
        if (battle.Ok()) {
            battle.Frame(battle.NextBatch());
            const auto game = ReadBack();
            const auto& runs = recorder->GetDrawnRuns();
            bare.Load(runs, recorder->GetDrawnVertices());
            bare.Frame(window);
            const auto [differing, lit] = DifferingAndLit(game, ReadBack());
            double quads = 0;
            for (const auto& run : runs) {
                quads += run.quads;
            }
            const double median = Quantile(gameMs, 0.5);
            state.counters["frame_ms"] = median;
            state.counters["p99_ms"] = Quantile(gameMs, 0.99);
            state.counters["worst_ms"] = Quantile(gameMs, 1.0);
            state.counters["bare_ms"] = Quantile(bareMs, 0.5);
            state.counters["x_bare"] = median / Quantile(bareMs, 0.5);
            state.counters["p99_x_median"] = Quantile(gameMs, 0.99) / median;
            state.counters["bare_p99_ms"] = Quantile(bareMs, 0.99);
            state.counters["bare_p99_x_median"] = Quantile(bareMs, 0.99) / Quantile(bareMs, 0.5);
            state.counters["hitches"] = Hitches(gameMs);
            state.counters["bare_hitches"] = Hitches(bareMs);
            state.counters["worst_cpu_ms"] = Quantile(gameCpuMs, 1.0);
            state.counters["quads"] = quads;
            state.counters["overdraw"] = Overdraw(runs, recorder->GetDrawnVertices());
            state.counters["draw_calls"] = recorder->GetDrawCalls();
            state.counters["bare_draw_calls"] = static_cast<double>(bare.DrawCalls());
            state.counters["differing_pct"] = differing;
            state.counters["lit_pct"] = lit;
            state.counters["views"] = battle.Views();
            state.counters["first_frame_ms"] = firstMs;
            state.counters["first_frame_cpu_ms"] = firstCpuMs;
        }
        recorder->SetRecordingRuns(false);
        core->SetRedrawingUnchanged(false);
    }
    eng::Engine::Terminate();
    // The next repetition's first frame finds the memory given back, as a player's next battle
    // does after the game releases what the last one used, not the pages this one left mapped.
    malloc_trim(0);
}

}  // namespace

BENCHMARK(BM_BattleFrame)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyBattleOnGl)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

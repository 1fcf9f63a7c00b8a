// The minimap's step on a 64 x 64 stage with 4 heroines and 200 enemies: the markers are rebuilt
// every step and the 128 x 128 picture repainted every sixth. One iteration is one repaint cycle
// of six steps. Counter memcpy_ratio compares a cycle with copying the 64 KB picture once (the
// least a repaint can cost); frame_share is a step's part of one 60 Hz frame.
//
// BM_MinimapViewCycle adds the HUD's side: the same six steps, each followed by a frame of the
// engine in a real (offscreen) OpenGL window whose only object is the HUD's minimap, so the cycle
// holds one copy of the picture into the hidden texture and its upload when it is drawn. Its
// counters compare the cycle with memcpy of the 64 KB picture (x_memcpy), with a raw
// glTexSubImage2D of the same 128 x 128 pixels into a texture of their own, finished (x_upload),
// and with the same steps and frames with the minimap neither updated nor drawn (x_bare_frames; the
// difference of the two medians is minimap_us, what the HUD's minimap adds to a cycle). Every frame
// is drawn, changed or not, as in a loop without the engine's leaving out of unchanged frames.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "battle/Minimap.h"
#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/Scene.h"

#include "BuildFolder.h"
#include "ClientBenchObjects.h"
#include "MedianTiming.h"
#include "MemcpyBaseline.h"
#include "model/client/Enemy.h"
#include "model/client/Minimap.h"
#include "model/client/World.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"
#include "model/testing/Placing.h"

namespace {

using namespace KwM;
using namespace KwM::Game;

// A client world of a 64 x 64 stage with 4 heroines and 200 enemies at random places.
struct CrowdedMinimap {
    CrowdedMinimap()
    {
        stage->gridWidth = stage->gridHeight = 64;
        stage->cells.assign(64 * 64, Common::StageCell{});
        parameter->setups.resize(4);
        world->Initialize(stage.get(), parameter.get(), 128, 128, 0);
        std::mt19937 random(1);
        std::uniform_real_distribution<float> where(0.0f, 64 * 32.0f);
        const auto place = [&](auto object, int32_t id) {
            Testing::Placing::At(*object, where(random), 0.0f, where(random));
            object->objectId = id;
            world->AddObject(object.get(), 0);
        };
        for (int32_t i = 0; i < 4; ++i) place(MakeReference<BenchHeroine>(), i);
        for (int32_t i = 0; i < 200; ++i) place(MakeReference<BenchEnemy>(), 100 + i);
    }
    ~CrowdedMinimap() { world->Shutdown(); }

    ReferencePtr<Common::Stage> stage = MakeReference<Common::Stage>();
    ReferencePtr<Common::StageUserParameter> parameter = MakeReference<Common::StageUserParameter>();
    ReferencePtr<World> world = MakeReference<World>();
};

void BM_MinimapCycle(benchmark::State& state)
{
    CrowdedMinimap crowded;
    Minimap& minimap = *crowded.world->minimap;
    const auto repaintCycle = [&] {
        for (int32_t step = 0; step < Minimap::kRepaintSteps; ++step) minimap.UpdateMarkers();
        benchmark::DoNotOptimize(minimap.GetPicture().data());
    };
    for (auto _ : state) repaintCycle();
    const bench::PairedSeconds seconds = bench::MedianSecondsPerRun(repaintCycle, MemcpyRun(minimap.GetPicture().size()));
    const double cycle = seconds.first;
    state.counters["memcpy_ratio"] = 1.0 / seconds.ratio;
    state.counters["frame_share"] = cycle / Minimap::kRepaintSteps / (1.0 / 60.0);
}
BENCHMARK(BM_MinimapCycle)->Unit(benchmark::kMicrosecond);

// One frame of the engine, finished, so that its uploads and draws are done when it returns.
void FinishedFrame()
{
    eng::Engine::ProcessEvents();
    eng::Engine::UpdateFrame();
    glFinish();
}

// 128 x 128 pixels uploaded into a texture of their own, finished: the least an upload costs.
class RawUpload {
public:
    explicit RawUpload(const std::vector<uint8_t>& pixels) : pixels_(pixels)
    {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    RawUpload(const RawUpload&) = delete;
    RawUpload& operator=(const RawUpload&) = delete;
    ~RawUpload() { glDeleteTextures(1, &texture_); }

    void operator()()
    {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        glFinish();
    }

private:
    const std::vector<uint8_t>& pixels_;
    GLuint texture_ = 0;
};

void BM_MinimapViewCycle(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Engine::SetCoreLibraryPath((bench::GameFolder() / "libEngine_core.so").string());
    eng::InitOptions options;
    options.deviceKind = static_cast<int32_t>(eng::core::DeviceKind::Window);
    options.waitVSync = 0;
    if (!eng::Engine::Initialize(u"bench", 960, 540, options)) {
        state.SkipWithError("no engine window");
        return;
    }
    // Every frame drawn and shown, so that the frames without the minimap measure drawing rather
    // than frames left out as unchanged.
    eng::Engine::GetCore()->SetRedrawingUnchanged(true);
    {
        CrowdedMinimap crowded;
        Minimap& model = *crowded.world->minimap;
        auto scene = std::make_shared<eng::Scene>();
        auto hud = eng::MakeLayer2D();
        scene->AddLayer(hud);
        hud->AddObject(std::make_shared<Kw::Game::Minimap>([&] { return &model; }, *hud));
        eng::Engine::ChangeScene(scene, true);
        for (int i = 0; i < 12; ++i) FinishedFrame();
        const auto cycle = [&] {
            for (int32_t step = 0; step < Minimap::kRepaintSteps; ++step) {
                model.UpdateMarkers();
                FinishedFrame();
            }
        };
        for (auto _ : state) cycle();
        RawUpload upload(model.GetPicture());
        const double memcpyRatio = 1.0 / bench::MedianSecondsPerRun(cycle, MemcpyRun(model.GetPicture().size())).ratio;
        const double uploadRatio = 1.0 / bench::MedianSecondsPerRun(cycle, std::ref(upload), 21).ratio;
        // The same steps and frames with the minimap neither updated nor drawn.
        const auto bareFrames = [&] {
            hud->SetIsUpdated(false);
            hud->SetIsDrawn(false);
            for (int32_t step = 0; step < Minimap::kRepaintSteps; ++step) {
                model.UpdateMarkers();
                FinishedFrame();
            }
            hud->SetIsUpdated(true);
            hud->SetIsDrawn(true);
        };
        const bench::PairedSeconds bare = bench::MedianSecondsPerRun(cycle, bareFrames, 21);
        state.counters["x_bare_frames"] = 1.0 / bare.ratio;
        state.counters["minimap_us"] = (bare.first - bare.second) * 1e6;
        state.counters["x_memcpy"] = memcpyRatio;
        state.counters["x_upload"] = uploadRatio;
    }
    eng::Engine::Terminate();
}
BENCHMARK(BM_MinimapViewCycle)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

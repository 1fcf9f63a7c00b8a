// The battle field's drawing. BM_FieldDrawExtra: the field layer's additional drawing of a 64 x 64
// all-floor stage with 300 hurt characters (terrain quad, 4,096 grid frames, the heroine's markers,
// 300 bars), on the headless core, beside memcpy of the same vertex bytes (20 bytes a corner) timed
// in the same loop; "x_memcpy" is the ratio of the two medians (target: at most 3), and "built_us"
// the median time of the drawing with the core layer's frame built from it. BM_TerrainPass:
// a full-screen terrain quad of 0, 2 and 4 layers through the real OpenGL renderer (offscreen),
// beside the same quad with a plain texture timed in the same loop; "x_plain" is the ratio of the
// medians. Compare medians of --benchmark_repetitions=5.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "CoreFrame.h"
#include "HeadlessEngine.h"
#include "battle/FieldHost.h"
#include "battle/LayerField.h"
#include "battle/TerrainShader.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/core/impl/CoreImpl.h"
#include "model/client/World.h"
#include "model/demo/StageScene.h"
#include "model/factory/Generator.h"
#include "model/testing/Placing.h"
#include "model/testing/StandInKinds.h"

namespace {

using namespace bench;

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> samples)
{
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
    return samples[samples.size() / 2];
}

// Times `measured` and `peer` once each per iteration (only `measured` counts as the iteration's
// time) and reports the ratio of their medians as `counter`.
void Paired(benchmark::State& state, const char* counter, const std::function<void()>& measured,
            const std::function<void()>& between, const std::function<void()>& peer)
{
    std::vector<double> mine, theirs;
    for (auto _ : state) {
        auto start = Clock::now();
        measured();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        mine.push_back(seconds);
        between();
        start = Clock::now();
        peer();
        theirs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters[counter] = Median(mine) / Median(theirs);
}

// The battle as the field sees it: a world over an all-floor stage with the local heroine and the
// bars of 300 hurt characters.
class BenchField : public eng::Scene, public Kw::Game::FieldHost {
public:
    BenchField()
    {
        stage_ = KwM::Game::Demo::MakeWalledField(64, 64);
        stage_->stageId = 'F' << 16 | 2 << 8;
        for (auto& cell : stage_->cells) {
            cell.type = KwM::Game::Common::StageCell::kGround;
        }
        setups_->setups.resize(1);
        setups_->setups[0].trapIds = {1, 2, 3, 4};
        world_->Initialize(stage_.get(), setups_.get(), 64, 64, 0);
        KwM::Game::Testing::RegisterStandInKinds(*world_->GetGenerator());
        auto heroine = KwM::MakeReference<KwM::Game::Testing::StandInPlayer>();
        heroine->objectId = 1;
        heroine->playerNumber = 0;
        KwM::Game::Testing::Placing::At(*heroine, 1000, 0, 1000);
        world_->AddObject(heroine.get(), 0);
        heroine->SelectTrapSlot(1);
        for (int i = 0; i < 300; ++i) {
            const float x = static_cast<float>(i % 20) * 40.0f, y = static_cast<float>(i / 20) * 30.0f;
            bars_.push_back({{x, y}, 44.0f, static_cast<float>(i % 90 + 5), 100.0f, true});
        }
    }
    ~BenchField() override { world_->Shutdown(); }

    KwM::Game::World* GetFieldWorld() const override { return world_.get(); }
    int32_t GetLocalPlayerNumber() const override { return 0; }
    std::shared_ptr<eng::Object2D> FindCharactorView(const KwM::Game::Charactor&) const override { return nullptr; }
    void VisitCharactorBars(const std::function<void(const Kw::Game::CharactorBar&)>& visit) const override
    {
        for (const auto& bar : bars_) {
            visit(bar);
        }
    }
    std::shared_ptr<Kw::Game::Effect> MakeGroundEffect(const std::u16string&) const override { return nullptr; }

private:
    KwM::ReferencePtr<KwM::Game::Common::Stage> stage_;
    KwM::ReferencePtr<KwM::Game::Common::StageUserParameter> setups_ =
        KwM::MakeReference<KwM::Game::Common::StageUserParameter>();
    KwM::ReferencePtr<KwM::Game::World> world_ = KwM::MakeReference<KwM::Game::World>();
    std::vector<Kw::Game::CharactorBar> bars_;
};

class TimedField : public Kw::Game::LayerField {
public:
    void Draw() { LayerField::DrawExtra(); }
};

void BM_FieldDrawExtra(benchmark::State& state)
{
    if (!StartHeadlessEngine(state)) {
        return;
    }
    {
        auto scene = std::make_shared<BenchField>();
        eng::Engine::ChangeScene(scene, true);
        auto field = std::make_shared<TimedField>();
        scene->AddLayer(field);
        for (int i = 0; i < 3; ++i) {
            eng::Engine::ProcessEvents();
            eng::Engine::UpdateFrame();
        }
        // What one frame of the layer draws, as vertex bytes.
        const auto& draws = eng::Engine::GetCore()->GetRecorder()->GetDraws();
        const size_t bytes = draws.size() * 4 * 20;
        std::vector<uint8_t> from(bytes, 1), to(bytes);
        const auto copy = [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        };
        Paired(state, "x_memcpy", [&] { field->Draw(); }, [&] { field->GetCoreLayer()->EndDrawing(); copy(); }, copy);
        state.counters["quads"] = static_cast<double>(draws.size());
        field->GetCoreLayer()->EndDrawing();
        // The same with the core layer's frame built from it, as the renderer takes it.
        std::vector<double> built;
        for (int i = 0; i < 201; ++i) {
            const auto start = Clock::now();
            field->Draw();
            field->GetCoreLayer()->Draw();
            built.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            field->GetCoreLayer()->EndDrawing();
        }
        state.counters["built_us"] = Median(built);
    }
    eng::Engine::Terminate();
}

// A full-screen quad drawn each frame through the real renderer: with the terrain material of
// `layers` layers, or with a plain texture.
class QuadFrame {
public:
    explicit QuadFrame(int32_t layers)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::core::CoreOptions options;
        options.waitVSync = 0;
        ok_ = core_->Initialize(u"bench", eng::core::kScreenWidth, eng::core::kScreenHeight, options) &&
              core_->GetFile()->AddRootDirectory(DemoDataFolder().u16string());
        core_->SetRedrawingUnchanged(true);  // the same quad every frame, drawn every frame
        if (!ok_) {
            return;
        }
        auto* graphics = core_->GetGraphics();
        scene_ = core_->GetObjectFactory()->CreateScene();
        layer_ = core_->GetObjectFactory()->CreateLayer2D();
        scene_->AddLayer(layer_);
        ground_ = graphics->CreateTexture2D(u"Image/Map/Grass.png");
        mask_ = graphics->CreateTexture2D(u"Stage/StripesA.png");
        shader_ = graphics->CreateShader2D(Kw::Game::TerrainShader::Source(layers));
        material_ = graphics->CreateMaterial2D(shader_);
        ok_ = ground_ != nullptr && mask_ != nullptr && material_ != nullptr;
        for (int32_t k = 1; ok_ && k <= layers; ++k) {
            material_->SetTexture2D(Kw::Game::TerrainShader::TerrainName(k), ground_);
            material_->SetTexture2D(Kw::Game::TerrainShader::DensityName(k), mask_);
        }
        if (ok_) {
            material_->SetVector2DF(Kw::Game::TerrainShader::kScaleName, {8.0f, 8.0f});
        }
    }
    ~QuadFrame()
    {
        for (eng::core::ReferenceObject* object : std::initializer_list<eng::core::ReferenceObject*>{
                 material_, shader_, mask_, ground_, layer_, scene_}) {
            if (object != nullptr) {
                object->Release();
            }
        }
        core_->Terminate();
        core_->Release();
    }
    bool Ok() const { return ok_; }

    void Frame(bool terrain)
    {
        const eng::core::Vector2DF corners[4] = {{0, 0}, {960, 0}, {960, 540}, {0, 540}};
        const eng::core::Color colors[4] = {{}, {}, {}, {}};
        const eng::core::Vector2DF uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        core_->BeginFrame();
        if (terrain) {
            layer_->DrawSpriteWithMaterialAdditionally(corners, colors, uvs, material_, eng::core::AlphaBlend::Opacity, 0);
        } else {
            layer_->DrawSpriteAdditionally(corners, colors, uvs, ground_, eng::core::AlphaBlend::Opacity, 0);
        }
        bench::DrawCoreScene(*core_, *scene_, {&layer_, 1});
        glFinish();
    }

private:
    eng::core::CoreImpl* core_ = new eng::core::CoreImpl();
    bool ok_ = false;
    eng::core::Scene* scene_ = nullptr;
    eng::core::Layer2D* layer_ = nullptr;
    eng::core::Texture2D* ground_ = nullptr;
    eng::core::Texture2D* mask_ = nullptr;
    eng::core::Shader2D* shader_ = nullptr;
    eng::core::Material2D* material_ = nullptr;
};

void BM_TerrainPass(benchmark::State& state)
{
    if (!HaveDemoData(state)) {
        return;
    }
    QuadFrame frame(static_cast<int32_t>(state.range(0)));
    if (!frame.Ok()) {
        state.SkipWithError("no OpenGL context or no demo data");
        return;
    }
    frame.Frame(true);
    frame.Frame(false);
    Paired(state, "x_plain", [&] { frame.Frame(true); }, [] {}, [&] { frame.Frame(false); });
}

}  // namespace

BENCHMARK(BM_FieldDrawExtra)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainPass)->Arg(0)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// Sprites through the real OpenGL renderer (offscreen, Mesa llvmpipe on CI machines): 1,000 and
// 5,000 textured sprites over 8 textures, batched against one draw call per sprite. Sprites are
// grouped by texture through their drawing priority, as the game's views group by kind; the
// "Interleaved" cases alternate textures at one priority, which the atlas still draws in one call.
// Target: batching at least 2x.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "CoreFrame.h"
#include "engine/core/impl/CoreImpl.h"

namespace {

using namespace eng::core;

class SpriteScene {
public:
    SpriteScene(int sprites, bool grouped)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        CoreOptions options;
        options.waitVSync = 0;
        ok_ = core_->Initialize(u"bench", kScreenWidth, kScreenHeight, options);
        core_->SetRedrawingUnchanged(true);  // compared with loops that draw every frame
        if (!ok_) {
            return;
        }
        scene_ = core_->GetObjectFactory()->CreateScene();
        layer_ = core_->GetObjectFactory()->CreateLayer2D();
        scene_->AddLayer(layer_);
        for (int t = 0; t < 8; ++t) {
            textures_.push_back(core_->GetGraphics()->CreateEmptyTexture2D(32, 32, TextureFormat::R8G8B8A8));
        }
        std::minstd_rand random(1);
        for (int i = 0; i < sprites; ++i) {
            TextureObject2D* sprite = core_->GetObjectFactory()->CreateTextureObject2D();
            sprite->SetTexture(textures_[i % 8]);
            sprite->SetPosition({static_cast<float>(random() % 930), static_cast<float>(random() % 510)});
            sprite->SetDrawingPriority(grouped ? i % 8 : 0);
            layer_->AddObject(sprite);
            sprite->Release();
        }
    }
    ~SpriteScene()
    {
        for (Texture2D* texture : textures_) {
            texture->Release();
        }
        if (layer_ != nullptr) {
            layer_->Release();
            scene_->Release();
        }
        core_->Terminate();
        core_->Release();
    }
    bool Ok() const { return ok_; }
    GlRenderer* Renderer() { return core_->Renderer(); }

    void Frame()
    {
        core_->BeginFrame();
        bench::DrawCoreScene(*core_, *scene_, {&layer_, 1});
        glFinish();
    }

private:
    CoreImpl* core_ = new CoreImpl();
    bool ok_ = false;
    Scene* scene_ = nullptr;
    Layer2D* layer_ = nullptr;
    std::vector<Texture2D*> textures_;
};

void Sprites(benchmark::State& state, bool batching, bool grouped)
{
    SpriteScene scene(static_cast<int>(state.range(0)), grouped);
    if (!scene.Ok()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    scene.Renderer()->SetBatching(batching);
    scene.Frame();
    for (auto _ : state) {
        scene.Frame();
    }
    scene.Frame();
    state.counters["draw_calls"] = scene.Renderer()->DrawCallsLastFrame();
    state.counters["sprites_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                         benchmark::Counter::kIsRate);
}

void BM_SpritesBatched(benchmark::State& state) { Sprites(state, true, true); }
void BM_SpritesOneCallEach(benchmark::State& state) { Sprites(state, false, true); }
void BM_SpritesInterleavedBatched(benchmark::State& state) { Sprites(state, true, false); }

BENCHMARK(BM_SpritesBatched)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesOneCallEach)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesInterleavedBatched)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

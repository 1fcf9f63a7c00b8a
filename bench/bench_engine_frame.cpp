// Engine frames (events, update, commit, draw) of textured sprites in 3 layers.
//
// On the headless core: N objects with 5 % of them removed and as many new ones added every frame,
// beside plain vectors of objects with virtual update and draw, once driving the same core objects,
// layers and scene directly (what the engine's bookkeeping costs on top of the core), once bare.
//
// On the real OpenGL renderer (SDL's offscreen driver gives Mesa's llvmpipe without a display):
// 2,000 sprites over 8 textures, interleaved in every layer at one drawing priority, beside a bare
// loop that draws the same quads in the same window with one glDrawArrays per texture, frame for
// frame in the same run. Counters: frame_ms and p99_ms of the engine frame, bare_ms and bare_p99_ms
// of the bare loop, x_bare (the ratio of the two medians; target <= 2), cpu_pct (the main thread's
// CPU time per frame as a share of 16.67 ms; target <= 10) and calls_per_texture_layer (target <= 1).
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "CoreFrame.h"
#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TextureObject2D.h"
#include "engine/core/CoreLibrary.h"
#include "machine/BareQuadLoop.h"

namespace {

constexpr int kLayers = 3;
constexpr int kTextures = 8;
constexpr int kSide = 32;
constexpr double kFrameBudgetMs = 1000.0 / 60;

// The core library of the build: bench/ and bin/ sit side by side in the build folder.
std::string CoreLibraryPath()
{
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    return (executable.parent_path().parent_path() / "bin" / "libEngine_core.so").string();
}

// A texture of one opaque colour per index.
std::vector<uint8_t> TexturePixels(int index)
{
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(40 * index);
        pixels[i + 1] = static_cast<uint8_t>(255 - 30 * index);
        pixels[i + 2] = static_cast<uint8_t>((i / 4) % 256);
        pixels[i + 3] = 255;
    }
    return pixels;
}

std::shared_ptr<eng::Texture2D> MakeTexture(int index)
{
    auto texture = eng::CreateEmptyTextureShared(kSide, kSide);
    eng::core::LockedRect locked;
    if (texture && texture->Lock(locked)) {
        const auto pixels = TexturePixels(index);
        std::copy(pixels.begin(), pixels.end(), locked.Pixels);
        texture->Unlock();
    }
    return texture;
}

// Steps a pixel right and back in turn, so that every frame's picture changes and is drawn, as the
// bare loop draws every frame.
class MovingSprite : public eng::TextureObject2D {
public:
    float x = 0;

protected:
    void OnUpdate() override
    {
        x += 1.0f;
        const auto position = GetPosition();
        SetPosition(position.X + (static_cast<int>(x) % 2 == 0 ? -1.0f : 1.0f), position.Y);
    }
    void DrawExtra() override { benchmark::DoNotOptimize(x); }
};

// The engine with `objects` sprites spread over 3 layers of its first scene, texture i % 8 on the
// i-th, at random places.
class EngineFrame {
public:
    EngineFrame(int objects, eng::core::DeviceKind device)
    {
        eng::Engine::SetCoreLibraryPath(CoreLibraryPath());
        eng::InitOptions options;
        options.deviceKind = static_cast<int32_t>(device);
        options.waitVSync = 0;
        ok_ = eng::Engine::Initialize(u"bench", 960, 540, options);
        if (!ok_) {
            return;
        }
        const auto scene = eng::Engine::GetCurrentScene();
        for (int i = 0; i < kLayers; ++i) {
            layers_.push_back(eng::MakeLayer2D());
            scene->AddLayer(layers_.back());
        }
        for (int i = 0; i < kTextures; ++i) {
            textures_.push_back(MakeTexture(i));
        }
        tracked_.resize(kLayers);
        for (int i = 0; i < objects; ++i) {
            Add(i);
        }
        Frame();
    }
    ~EngineFrame()
    {
        layers_.clear();
        tracked_.clear();
        textures_.clear();
        eng::Engine::Terminate();
    }
    bool Ok() const { return ok_; }

    void Churn(int count, std::mt19937& random)
    {
        for (int i = 0; i < count; ++i) {
            const int layer = i % kLayers;
            auto& objects = tracked_[layer];
            const size_t index = random() % objects.size();
            layers_[layer]->RemoveObject(objects[index]);
            objects[index] = std::move(objects.back());
            objects.pop_back();
            Add(layer + kLayers * static_cast<int>(random() % kTextures));
        }
    }

    static void Frame()
    {
        eng::Engine::ProcessEvents();
        eng::Engine::UpdateFrame();
    }

    // Every sprite's top-left corner by texture, as drawn.
    std::vector<std::vector<eng::core::Vector2DF>> CornersByTexture() const
    {
        std::vector<std::vector<eng::core::Vector2DF>> corners(kTextures);
        for (const auto& layer : tracked_) {
            for (const auto& sprite : layer) {
                const auto texture = std::find(textures_.begin(), textures_.end(), sprite->GetTexture());
                corners[texture - textures_.begin()].push_back(sprite->GetPosition());
            }
        }
        return corners;
    }

private:
    void Add(int index)
    {
        auto object = std::make_shared<MovingSprite>();
        object->SetTexture(textures_[index % kTextures]);
        object->SetPosition(static_cast<float>(random_() % (960 - kSide)), static_cast<float>(random_() % (540 - kSide)));
        layers_[index % kLayers]->AddObject(object);
        tracked_[index % kLayers].push_back(std::move(object));
    }

    bool ok_ = false;
    std::minstd_rand random_{1};
    std::vector<std::shared_ptr<eng::Layer2D>> layers_;
    std::vector<std::shared_ptr<eng::Texture2D>> textures_;
    std::vector<std::vector<std::shared_ptr<MovingSprite>>> tracked_;
};

void BM_EngineFrame(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    EngineFrame engine(objects, eng::core::DeviceKind::Headless);
    if (!engine.Ok()) {
        state.SkipWithError("the engine core could not be loaded");
        return;
    }
    std::mt19937 random(7);
    for (auto _ : state) {
        engine.Churn(objects / 20, random);
        EngineFrame::Frame();
    }
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

class PlainObject {
public:
    virtual ~PlainObject() = default;
    virtual void Update() = 0;
    virtual void Draw() = 0;
};

class PlainSprite : public PlainObject {
public:
    void Update() override { x += 1.0f; }
    void Draw() override { benchmark::DoNotOptimize(x); }
    float x = 0;
};

void BM_BareVectorFrame(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    std::vector<std::vector<std::unique_ptr<PlainObject>>> layers(kLayers);
    for (int i = 0; i < objects; ++i) {
        layers[i % kLayers].push_back(std::make_unique<PlainSprite>());
    }
    std::mt19937 random(7);
    for (auto _ : state) {
        for (int i = 0; i < objects / 20; ++i) {
            auto& list = layers[i % kLayers];
            const size_t index = random() % list.size();
            list[index] = std::move(list.back());
            list.pop_back();
            list.push_back(std::make_unique<PlainSprite>());
        }
        for (auto& list : layers) {
            for (auto& object : list) {
                object->Update();
            }
        }
        for (auto& list : layers) {
            for (auto& object : list) {
                object->Draw();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_BareVectorFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same objects as plain C++ objects over core sprites, driven straight through the core.
class CoreSprite : public PlainObject {
public:
    explicit CoreSprite(eng::core::TextureObject2D* sprite) : sprite_(sprite) {}
    ~CoreSprite() override { sprite_->Release(); }
    void Update() override { x += 1.0f; }
    void Draw() override { sprite_->OnDrawPass(); }
    eng::core::TextureObject2D* Sprite() const { return sprite_; }
    float x = 0;

private:
    eng::core::TextureObject2D* sprite_;
};

class PlainCoreFrame {
public:
    explicit PlainCoreFrame(int objects)
    {
        library_ = eng::core::CoreLibrary::Open(CoreLibraryPath());
        if (!library_) {
            return;
        }
        core_ = library_->CreateCore();
        eng::core::CoreOptions options;
        options.deviceKind = eng::core::DeviceKind::Headless;
        core_->Initialize(u"bench", 960, 540, options);
        factory_ = core_->GetObjectFactory();
        scene_ = factory_->CreateScene();
        for (int i = 0; i < kLayers; ++i) {
            layers_.push_back(factory_->CreateLayer2D());
            scene_->AddLayer(layers_.back());
        }
        for (int i = 0; i < kTextures; ++i) {
            textures_.push_back(core_->GetGraphics()->CreateEmptyTexture2D(kSide, kSide, eng::core::TextureFormat::R8G8B8A8));
        }
        objects_.resize(kLayers);
        for (int i = 0; i < objects; ++i) {
            Add(i % kLayers, i % kTextures);
        }
    }
    ~PlainCoreFrame()
    {
        if (!core_) {
            return;
        }
        objects_.clear();
        for (auto* layer : layers_) {
            layer->Release();
        }
        for (auto* texture : textures_) {
            texture->Release();
        }
        scene_->Release();
        core_->Terminate();
        core_->Release();
    }
    bool Ok() const { return core_ != nullptr; }

    void Frame(int churn, std::mt19937& random)
    {
        core_->DoEvents();
        core_->BeginFrame();
        for (int i = 0; i < churn; ++i) {
            const int layer = i % kLayers;
            auto& list = objects_[layer];
            const size_t index = random() % list.size();
            layers_[layer]->RemoveObject(list[index]->Sprite());
            list[index] = std::move(list.back());
            list.pop_back();
            Add(layer, static_cast<int>(random() % kTextures));
        }
        for (auto& list : objects_) {
            for (auto& object : list) {
                object->Update();
            }
        }
        for (auto& list : objects_) {
            for (auto& object : list) {
                object->Draw();
            }
        }
        bench::DrawCoreScene(*core_, *scene_, layers_);
        core_->EndFrame();
    }

private:
    void Add(int layer, int texture)
    {
        auto object = std::make_unique<CoreSprite>(factory_->CreateTextureObject2D());
        object->Sprite()->SetTexture(textures_[texture]);
        layers_[layer]->AddObject(object->Sprite());
        objects_[layer].push_back(std::move(object));
    }

    std::shared_ptr<eng::core::CoreLibrary> library_;
    eng::core::Core* core_ = nullptr;
    eng::core::ObjectFactory* factory_ = nullptr;
    eng::core::Scene* scene_ = nullptr;
    std::vector<eng::core::Layer2D*> layers_;
    std::vector<eng::core::Texture2D*> textures_;
    std::vector<std::vector<std::unique_ptr<CoreSprite>>> objects_;
};

void BM_PlainVectorOnCoreFrame(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    PlainCoreFrame frame(objects);
    if (!frame.Ok()) {
        state.SkipWithError("the engine core could not be loaded");
        return;
    }
    std::mt19937 random(7);
    for (auto _ : state) {
        frame.Frame(objects / 20, random);
    }
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_PlainVectorOnCoreFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The peer of the engine frame on the real renderer: the same quads from copies of the same
// textures, drawn the plainest way with one glDrawArrays per texture, straight into the window.
class BareGlLoop {
public:
    explicit BareGlLoop(const std::vector<std::vector<eng::core::Vector2DF>>& cornersByTexture)
    {
        const eng::core::RectI screen{0, 0, 960, 540};
        std::vector<eng::core::DrawnRun> runs;
        std::vector<eng::core::DrawnVertex> vertices;
        for (int t = 0; t < kTextures; ++t) {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, TexturePixels(t).data());
            textures_.push_back(texture);
            runs.push_back({texture, eng::core::AlphaBlend::Blend, true, screen, screen,
                            static_cast<int32_t>(vertices.size()), static_cast<int32_t>(cornersByTexture[t].size())});
            for (const auto& corner : cornersByTexture[t]) {
                const float x = corner.X, y = corner.Y;
                vertices.push_back({{x, y}, {0, 0}, {}});
                vertices.push_back({{x + kSide, y}, {1, 0}, {}});
                vertices.push_back({{x + kSide, y + kSide}, {1, 1}, {}});
                vertices.push_back({{x, y + kSide}, {0, 1}, {}});
            }
        }
        loop_.Load(runs, vertices);
    }
    ~BareGlLoop() { glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data()); }

    void Frame(SDL_Window* window) { loop_.Frame(window); }

private:
    bare::QuadLoop loop_;
    std::vector<GLuint> textures_;
};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

// One engine frame and one bare frame per iteration, each waited for with glFinish, so both see
// the same machine; the iteration's time is the engine frame's.
void BM_EngineFrameOnGl(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int sprites = static_cast<int>(state.range(0));
    EngineFrame engine(sprites, eng::core::DeviceKind::Window);
    if (!engine.Ok()) {
        state.SkipWithError("no OpenGL 3.3 context here");
        return;
    }
    auto* window = static_cast<SDL_Window*>(eng::Engine::GetCore()->GetWindowHandle());
    BareGlLoop bare(engine.CornersByTexture());
    std::vector<double> frameMs, cpuMs, bareMs;
    for (auto _ : state) {
        const double start = WallMs();
        const double cpuStart = ThreadCpuMs();
        EngineFrame::Frame();
        glFinish();
        const double cpu = ThreadCpuMs() - cpuStart;
        const double frame = WallMs() - start;
        const double bareStart = WallMs();
        bare.Frame(window);
        glFinish();
        bareMs.push_back(WallMs() - bareStart);
        frameMs.push_back(frame);
        cpuMs.push_back(cpu);
        state.SetIterationTime(frame / 1e3);
    }
    const double drawCalls = eng::Engine::GetCore()->GetRecorder()->GetDrawCalls();
    state.counters["frame_ms"] = Percentile(frameMs, 0.5);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["bare_ms"] = Percentile(bareMs, 0.5);
    state.counters["bare_p99_ms"] = Percentile(bareMs, 0.99);
    state.counters["x_bare"] = Percentile(frameMs, 0.5) / Percentile(bareMs, 0.5);
    state.counters["cpu_pct"] = 100 * Percentile(cpuMs, 0.5) / kFrameBudgetMs;
    state.counters["draw_calls"] = drawCalls;
    state.counters["calls_per_texture_layer"] = drawCalls / (kTextures * kLayers);
}
BENCHMARK(BM_EngineFrameOnGl)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

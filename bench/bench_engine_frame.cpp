// One engine frame (events, update, commit, draw) of N objects in 3 layers, with 5 % of the
// objects removed and as many new ones added every frame, on the headless core. Beside it, plain
// vectors of objects with virtual update and draw: once driving the same core objects, layers and
// scene directly (what the engine's bookkeeping costs on top of the core), once bare (no core).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/CoreLibrary.h"
#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "engine/TextureObject2D.h"

namespace {

constexpr int kLayers = 3;

// The core library of the build: bench/ and bin/ sit side by side in the build folder.
std::string CoreLibraryPath()
{
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    return (executable.parent_path().parent_path() / "bin" / "libEngine_core.so").string();
}

class MovingSprite : public eng::TextureObject2D {
public:
    float x = 0;

protected:
    void OnUpdate() override { x += 1.0f; }
    void DrawExtra() override { benchmark::DoNotOptimize(x); }
};

class EngineFrame {
public:
    explicit EngineFrame(int objects)
    {
        eng::Engine::SetCoreLibraryPath(CoreLibraryPath());
        eng::InitOptions options;
        options.deviceKind = static_cast<int32_t>(eng::core::DeviceKind::Headless);
        ok_ = eng::Engine::Initialize(u"bench", 960, 540, options);
        if (!ok_) {
            return;
        }
        const auto scene = eng::Engine::GetCurrentScene();
        for (int i = 0; i < kLayers; ++i) {
            layers_.push_back(eng::MakeLayer2D());
            scene->AddLayer(layers_.back());
        }
        tracked_.resize(kLayers);
        for (int i = 0; i < objects; ++i) {
            Add(i % kLayers);
        }
        Frame();
    }
    ~EngineFrame()
    {
        layers_.clear();
        tracked_.clear();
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
            Add(layer);
        }
    }

    static void Frame()
    {
        eng::Engine::ProcessEvents();
        eng::Engine::UpdateFrame();
    }

private:
    void Add(int layer)
    {
        auto object = std::make_shared<MovingSprite>();
        layers_[layer]->AddObject(object);
        tracked_[layer].push_back(std::move(object));
    }

    bool ok_ = false;
    std::vector<std::shared_ptr<eng::Layer2D>> layers_;
    std::vector<std::vector<std::shared_ptr<MovingSprite>>> tracked_;
};

void BM_EngineFrame(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    EngineFrame engine(objects);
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
        objects_.resize(kLayers);
        for (int i = 0; i < objects; ++i) {
            Add(i % kLayers);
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
            Add(layer);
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
        scene_->BeginDrawing();
        for (auto* layer : layers_) {
            scene_->PrepareLayer(layer);
            layer->BeginDrawing();
        }
        for (auto* layer : layers_) {
            layer->Draw();
        }
        for (auto* layer : layers_) {
            layer->EndDrawing();
        }
        scene_->EndDrawing();
        core_->DrawSceneToWindow(scene_);
        core_->FinishDrawing();
        core_->EndFrame();
    }

private:
    void Add(int layer)
    {
        auto object = std::make_unique<CoreSprite>(factory_->CreateTextureObject2D());
        layers_[layer]->AddObject(object->Sprite());
        objects_[layer].push_back(std::move(object));
    }

    std::shared_ptr<eng::core::CoreLibrary> library_;
    eng::core::Core* core_ = nullptr;
    eng::core::ObjectFactory* factory_ = nullptr;
    eng::core::Scene* scene_ = nullptr;
    std::vector<eng::core::Layer2D*> layers_;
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

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/Object2DComponent.h"
#include "engine/Scene.h"
#include "engine/TextureObject2D.h"

namespace eng::test {

inline const std::string kCoreLibrary = std::string(KW_GAME_DIR) + "/libEngine_core.so";

// What the hooks of the recording scenes, layers, objects and components did, in order.
class Timeline {
public:
    static std::vector<std::string>& Entries()
    {
        static std::vector<std::string> entries;
        return entries;
    }
    static void Add(const std::string& entry) { Entries().push_back(entry); }
    // The entries since the last call.
    static std::vector<std::string> Take()
    {
        auto taken = std::move(Entries());
        Entries().clear();
        return taken;
    }
};

class RecordingScene : public Scene {
public:
    explicit RecordingScene(std::string name) : name_(std::move(name)) {}
    int updates = 0;

protected:
    void SetUp() override { Log("SetUp"); }
    void OnActivated() override { Log("OnActivated"); }
    void OnChangeFinished() override { Log("OnChangeFinished"); }
    void OnChangeStarted() override { Log("OnChangeStarted"); }
    void OnDeactivated() override { Log("OnDeactivated"); }
    void OnLeave() override { Log("OnLeave"); }
    void OnRelease() override { Log("OnRelease"); }
    void UpdateBeforeLayers() override
    {
        ++updates;
        Log("Update");
    }

private:
    void Log(const char* hook) { Timeline::Add(name_ + "." + hook); }
    std::string name_;
};

class RecordingLayer : public Layer2D {
public:
    explicit RecordingLayer(std::string name) : name_(std::move(name)) {}
    int steps = 0;
    int drawExtras = 0;

protected:
    void SetUp() override { Log("SetUp"); }
    void OnRemoved() override { Log("OnRemoved"); }
    void OnRelease() override { Log("OnRelease"); }
    void UpdateBeforeObjects() override { ++steps; }
    void DrawExtra() override { ++drawExtras; }

private:
    void Log(const char* hook) { Timeline::Add(name_ + "." + hook); }
    std::string name_;
};

class RecordingObject : public TextureObject2D {
public:
    explicit RecordingObject(std::string name) : name_(std::move(name)) {}
    int updates = 0;
    int drawExtras = 0;
    std::function<void()> onUpdate;

protected:
    void SetUp() override { Log("SetUp"); }
    void OnRemoved() override { Log("OnRemoved"); }
    void OnRelease() override { Log("OnRelease"); }
    void OnUpdate() override
    {
        ++updates;
        Log("Update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void DrawExtra() override { ++drawExtras; }

private:
    void Log(const char* hook) { Timeline::Add(name_ + "." + hook); }
    std::string name_;
};

class RecordingComponent : public Object2DComponent {
public:
    explicit RecordingComponent(std::string name) : name_(std::move(name)) {}
    void OnUpdate() override { Log("Update"); }
    void OnObjectAdded() override { Log("OnObjectAdded"); }
    void OnObjectRemoved() override { Log("OnObjectRemoved"); }
    void OnObjectDisposed() override { Log("OnObjectDisposed"); }

private:
    void Log(const char* hook) { Timeline::Add(name_ + "." + hook); }
    std::string name_;
};

// The engine running on a headless core with frames of 1/64 s (exact in binary, so fade times
// add up without rounding).
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::SetCoreLibraryPath(kCoreLibrary);
        InitOptions options;
        options.deviceKind = static_cast<int32_t>(core::DeviceKind::Headless);
        options.waitVSync = 0;
        ASSERT_TRUE(Engine::Initialize(u"test", 960, 540, options));
        Engine::GetCore()->GetRecorder()->SetFrameDuration(1.0f / 64);
        Timeline::Take();
    }
    void TearDown() override
    {
        Engine::Terminate();
        Timeline::Take();
    }

    // One pass of the main loop.
    static void Frame()
    {
        Engine::ProcessEvents();
        Engine::UpdateFrame();
    }

    // A scene with one recording layer, made current through a quick change.
    template <typename TScene = RecordingScene>
    static std::shared_ptr<TScene> MakeCurrentScene(const std::string& name)
    {
        auto scene = std::make_shared<TScene>(name);
        Engine::ChangeScene(scene, true);
        Frame();
        Frame();
        Timeline::Take();
        return scene;
    }
};

}  // namespace eng::test

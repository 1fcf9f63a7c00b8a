/*
 * Shared ground for the engine tests: recording classes that write their hooks to one timeline,
 * and fixtures that run the engine headless, frame by frame. A test builds a scene from these
 * classes, calls Frame to commit and update, and compares Timeline::Take with the entries it
 * expects. Because the timeline is one static list, the fixtures empty it after their own setup
 * and again at the end, so entries do not leak into the next test.
 */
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

// KW_GAME_DIR comes from the build and has to be the directory that holds the core library.
inline const std::string kCoreLibrary = std::string(KW_GAME_DIR) + "/libEngine_core.so";

// What the hooks of the recording scenes, layers, objects and components did, in order.
class Timeline {
public:
    // Built on first use and shared by the test files that include this header.
    static std::vector<std::string>& Entries()
    {
        static std::vector<std::string> entries;
        return entries;
    }
    static void Add(const std::string& entry) { Entries().push_back(entry); }
    // The entries since the last call.
    static std::vector<std::string> Take()
    {
        // A moved-from vector is valid but its contents are unspecified, so the clear makes sure
        // the list is empty.
        auto taken = std::move(Entries());
        Entries().clear();
        return taken;
    }
};

// Writes "<name>.<hook>" to the timeline.
class HookLog {
public:
    explicit HookLog(std::string name) : name_(std::move(name)) {}
    // A log named O called with Update writes O.Update.
    void operator()(const char* hook) const { Timeline::Add(name_ + "." + hook); }

private:
    std::string name_;
};

class RecordingScene : public Scene {
public:
    explicit RecordingScene(std::string name) : log_(std::move(name)) {}
    int updates = 0;

protected:
    void SetUp() override { log_("SetUp"); }
    void OnActivated() override { log_("OnActivated"); }
    void OnChangeFinished() override { log_("OnChangeFinished"); }
    void OnChangeStarted() override { log_("OnChangeStarted"); }
    void OnDeactivated() override { log_("OnDeactivated"); }
    void OnLeave() override { log_("OnLeave"); }
    void OnRelease() override { log_("OnRelease"); }
    void UpdateBeforeLayers() override
    {
        ++updates;
        log_("Update");
    }

private:
    HookLog log_;
};

// Steps and draws are counted and not logged, so expected timelines hold no update entry for a
// layer.
class RecordingLayer : public Layer2D {
public:
    explicit RecordingLayer(std::string name) : log_(std::move(name)) {}
    int steps = 0;
    int drawExtras = 0;

protected:
    void SetUp() override { log_("SetUp"); }
    void OnRemoved() override { log_("OnRemoved"); }
    void OnRelease() override { log_("OnRelease"); }
    void UpdateBeforeObjects() override { ++steps; }
    void DrawExtra() override { ++drawExtras; }

private:
    HookLog log_;
};

class RecordingObject : public TextureObject2D {
public:
    explicit RecordingObject(std::string name) : log_(std::move(name)) {}
    int updates = 0;
    int drawExtras = 0;
    // Lets a test act in the middle of a frame's update. It runs after the entry is written and
    // may be left empty, as it is checked before the call.
    std::function<void()> onUpdate;

protected:
    void SetUp() override { log_("SetUp"); }
    void OnRemoved() override { log_("OnRemoved"); }
    void OnRelease() override { log_("OnRelease"); }
    void OnUpdate() override
    {
        ++updates;
        log_("Update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void DrawExtra() override { ++drawExtras; }

private:
    HookLog log_;
};

class RecordingComponent : public Object2DComponent {
public:
    explicit RecordingComponent(std::string name) : log_(std::move(name)) {}
    void OnUpdate() override { log_("Update"); }
    void OnObjectAdded() override { log_("OnObjectAdded"); }
    void OnObjectRemoved() override { log_("OnObjectRemoved"); }
    void OnObjectDisposed() override { log_("OnObjectDisposed"); }

private:
    HookLog log_;
};

// The engine running on a headless core with frames of 1/64 s (exact in binary, so fade times
// add up without rounding).
class EngineTest : public ::testing::Test {
protected:
    // Without waiting for vertical sync and with a fixed frame length, results do not depend on
    // the machine's speed. The recorder belongs to the running core, so its frame length is set
    // after Initialize.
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
        // Runs even when the test has ended the engine itself.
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
        // TScene must derive from Scene and take a name. The change is queued, and two frames
        // carry it through; the hooks logged on the way are dropped. The caller adds the layers it
        // needs.
        auto scene = std::make_shared<TScene>(name);
        Engine::ChangeScene(scene, true);
        Frame();
        Frame();
        Timeline::Take();
        return scene;
    }
};

// A current recording scene "S" with one recording layer "L", set up.
class LayerFixtureTest : public EngineTest {
protected:
    // The engine has to run before scenes are made. The last frame commits the layer, so tests can
    // add objects to a layer that is already set up.
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = MakeCurrentScene("S");
        layer = std::make_shared<RecordingLayer>("L");
        scene->AddLayer(layer);
        Frame();
        Timeline::Take();
    }

    std::shared_ptr<RecordingScene> scene;
    std::shared_ptr<RecordingLayer> layer;
};

}  // namespace eng::test

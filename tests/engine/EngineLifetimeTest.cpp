/*
 * Covers the engine's start, shutdown and scene changes at their edges: work still queued at
 * Terminate, changes asked for while the engine is down, a core library that cannot be loaded, and
 * objects added with no layer to take them. The fixture has already started the engine, so tests
 * of Initialize call Terminate first. TearDown calls Terminate again, which therefore has to work
 * on an engine that is already down.
 */
#include <gtest/gtest.h>

#include <thread>

#include "EngineTestSupport.h"
#include "StderrCapture.h"
#include "engine/EngineAssert.h"
#include "engine/TransitionFade.h"

namespace eng::test {
namespace {

using Entries = std::vector<std::string>;
using EngineLifetimeTest = EngineTest;

TEST_F(EngineLifetimeTest, TerminateDropsQueuedChangesAndReleasesOnlyTheScenes)
{
    const auto library = core::CoreLibrary::Open(kCoreLibrary);
    // This handle lets the core's reference count be read after the engine is gone.
    ASSERT_NE(library, nullptr);
    {
        // The block ends before the count is read, so that the pointers held by the test do not
        // keep core objects referenced.
        auto current = MakeCurrentScene("A");
        auto layer = std::make_shared<RecordingLayer>("L");
        current->AddLayer(layer);
        auto object = std::make_shared<RecordingObject>("O");
        layer->AddObject(object);
        Frame();
        auto next = std::make_shared<RecordingScene>("B");
        // A fade of 0.5 s takes 32 frames of 1/64 s, so after the single frame below both A and B
        // are still held by the engine.
        Engine::ChangeSceneWithTransition(next, MakeTransitionFade(0.5f, 0.5f), true);
        Frame();
        auto never = std::make_shared<RecordingScene>("C");
        // Neither this change nor the component below gets a frame to commit in, so Terminate
        // drops them: no entry for C or Comp appears.
        Engine::ChangeScene(never, true);
        object->AddComponent(std::make_shared<RecordingComponent>("Comp"), u"k");
        Timeline::Take();

        Engine::Terminate();
        EXPECT_EQ(Timeline::Take(), (Entries{"A.OnRelease", "B.OnRelease"}));
        EXPECT_FALSE(Engine::IsInitialized());
        EXPECT_EQ(Engine::GetCurrentScene(), nullptr);
        EXPECT_EQ(Engine::GetNextScene(), nullptr);
        EXPECT_TRUE(layer->GetIsAlive());  // its disposal was queued and dropped
        EXPECT_FALSE(Engine::ProcessEvents());
        Engine::UpdateFrame();
    }
    EXPECT_EQ(library->GetGlobalReferenceCount(), 0);
}

// Had the queued change to a null scene survived, it would replace the scene that Initialize
// provides within the two frames run below.
TEST_F(EngineLifetimeTest, ChangeQueuedBeforeInitializeIsDropped)
{
    Engine::Terminate();
    Engine::ChangeScene(nullptr, true);
    InitOptions options;
    options.deviceKind = static_cast<int32_t>(core::DeviceKind::Headless);
    ASSERT_TRUE(Engine::Initialize(u"test", 960, 540, options));
    const auto first = Engine::GetCurrentScene();
    ASSERT_NE(first, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(Engine::GetCurrentScene(), first);
}

TEST_F(EngineLifetimeTest, MissingCoreLibraryFailsInitialize)
{
    StderrCapture warnings;
    Engine::Terminate();
    Engine::SetCoreLibraryPath("/no/such/libEngine_core.so");
    InitOptions options;
    options.deviceKind = static_cast<int32_t>(core::DeviceKind::Headless);
    EXPECT_FALSE(Engine::Initialize(u"test", 960, 540, options));
    EXPECT_FALSE(Engine::IsInitialized());
    // Put back because the path is engine-wide and outlasts a Terminate.
    Engine::SetCoreLibraryPath(kCoreLibrary);
    EXPECT_TRUE(warnings.Told("cannot load the core library")) << warnings.Said();
}

// Work given to Initialize runs on another thread while the core starts, can read files, and is
// over when Initialize returns; without a core library it does not run.
TEST_F(EngineLifetimeTest, InitializeRunsWorkAlongsideTheCoresStart)
{
    StderrCapture warnings;
    Engine::Terminate();
    InitOptions options;
    options.deviceKind = static_cast<int32_t>(core::DeviceKind::Headless);
    // Plain flags are enough, since the work is over before Initialize returns and they are read
    // after that.
    bool ran = false, sawFiles = false, onAnotherThread = false;
    const auto mainThread = std::this_thread::get_id();
    const auto work = [&] {
        sawFiles = Engine::GetFile() != nullptr;
        onAnotherThread = std::this_thread::get_id() != mainThread;
        ran = true;
    };
    Engine::SetCoreLibraryPath("/no/such/libEngine_core.so");
    EXPECT_FALSE(Engine::Initialize(u"test", 960, 540, options, work));
    EXPECT_FALSE(ran);
    Engine::SetCoreLibraryPath(kCoreLibrary);
    ASSERT_TRUE(Engine::Initialize(u"test", 960, 540, options, work));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(sawFiles);
    EXPECT_TRUE(onAnotherThread);
    EXPECT_TRUE(warnings.Told("cannot load the core library")) << warnings.Said();
}

// Goes through three states: the scene Initialize provides, which has a layer to take the object,
// then a current scene without layers, then no scene.
TEST_F(EngineLifetimeTest, AddObject2DUsesTheFirst2DLayerOfTheCurrentOrNextScene)
{
    auto object = std::make_shared<RecordingObject>("O");
    const auto first = Engine::GetCurrentScene();
    ASSERT_TRUE(Engine::AddObject2D(object));
    Frame();
    EXPECT_EQ(object->GetLayer(), first->GetLayers()[0]);

    // A current scene without layers takes nothing.
    const auto bare = MakeCurrentScene("Bare");
    // MakeCurrentScene adds no layer of its own, so there is nothing to take the object and the
    // call returns false.
    EXPECT_FALSE(Engine::AddObject2D(std::make_shared<RecordingObject>("P")));

    // No scene at all.
    bare->Dispose();
    Frame();
    Frame();
    Frame();
    // The disposed scene has to be gone before the last check, or that would only repeat the case
    // of a scene without layers.
    ASSERT_EQ(Engine::GetCurrentScene(), nullptr);
    EXPECT_FALSE(Engine::AddObject2D(std::make_shared<RecordingObject>("Q")));
}

TEST_F(EngineLifetimeTest, RequestCloseEndsTheMainLoop)
{
    EXPECT_TRUE(Engine::ProcessEvents());
    Engine::RequestClose();
    EXPECT_FALSE(Engine::ProcessEvents());
}

TEST(EngineAssertTest, ReportTextHasPathLineAndMessage)
{
    EXPECT_EQ(AssertionText("message", "src/engine/Engine.cpp", 42), "src/engine/Engine.cpp(42)\nmessage");
}

// The scene is null as well, but the report names the transition. The child process inherits the
// running engine, and the parent's stays as it was.
TEST_F(EngineLifetimeTest, NullTransitionShowsTheAssertReportAndEndsTheProgram)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            Engine::ChangeSceneWithTransition(nullptr, nullptr, true);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "Assert\n.*Engine\\.cpp\\([0-9]+\\)\ntransition に nullptr");
}

}  // namespace
}  // namespace eng::test

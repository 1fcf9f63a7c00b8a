/*
 * Drives the engine from start to end: it loads the core library, caches raw pointers to the
 * core's subsystems, and runs the main loop's two halves, ProcessEvents and UpdateFrame. Scene
 * changes travel through a queue: a request pushes a record, CommitEvents runs it between the
 * frame's update and its drawing, and StartSceneChange swaps the transition state. From then on
 * the state object advances the change, one step per ProcessEvents. Initialize has to succeed
 * before the loop runs, and Terminate tears down scenes, queue and state while the core still
 * exists.
 */
#include "engine/Engine.h"

#include <future>
#include <utility>

#include "engine/EngineAssert.h"
#include "engine/Events.h"
#include "engine/Layer2D.h"
#include "engine/Object2D.h"
#include "engine/Scene.h"
#include "engine/SceneTransitionState.h"
#include "engine/Transition.h"

namespace eng {

namespace {

// ReportAssertion ends the process, so this handler does not return to the code that broke the
// invariant.
void HandleAssertion(const char* expression, const char* file, int line)
{
    ReportAssertion(expression, file, line);
}

core::CoreOptions ToCoreOptions(const InitOptions& options)
{
    core::CoreOptions coreOptions;
    coreOptions.isFullScreen = options.isFullScreen;
    // Only 0 is remapped, to 1; any other kind passes through as it is, so 3 stays 3.
    coreOptions.deviceKind = static_cast<core::DeviceKind>(options.deviceKind == 0 ? 1 : options.deviceKind);
    coreOptions.reserved = options.reserved;
    coreOptions.reservedNumber = options.reservedNumber;
    coreOptions.waitVSync = options.waitVSync;
    return coreOptions;
}

}  // namespace

bool Engine::Initialize(const std::u16string& title, int32_t width, int32_t height, const InitOptions& options)
{
    return Initialize(title, width, height, options, nullptr);
}

bool Engine::Initialize(const std::u16string& title, int32_t width, int32_t height, const InitOptions& options,
                        const std::function<void()>& alongside)
{
    // Installed before the library loads, so an invariant broken during startup is already
    // reported.
    RTS::SetAssertionHandler(&HandleAssertion);
    if (!LoadCoreLibrary()) {
        return false;
    }
    // The subsystem objects exist with the core object, so `alongside` finds the file system.
    FetchSubsystems();
    std::future<void> work;
    if (alongside) {
        work = std::async(std::launch::async, alongside);
    }
    const bool started = core_->Initialize(title, width, height, ToCoreOptions(options));
    // Waits for the parallel work even when the core failed to start, because ReleaseCore below
    // takes away the file system it may be reading from. get() also rethrows here an exception
    // thrown on that thread.
    if (work.valid()) {
        work.get();
    }
    if (!started) {
        ReleaseCore();
        return false;
    }
    // Needs to be in place before the commit below, since StartSceneChange calls Finish on the
    // current state.
    state_ = std::make_shared<NeutralState>();
    events_.clear();
    // Reset before the first scene is requested, so that request counts as one change asked in the
    // first frame.
    changesAsked_ = 0;
    changesAskedLastFrame_ = 0;
    closeRequested_ = false;
    if (options.firstSceneLayerKind == 0) {
        auto scene = std::make_shared<Scene>();
        scene->AddLayer(MakeLayer2D());
        ChangeScene(scene, true);
    }
    // Committing here instead of in the first UpdateFrame means the first scene's change has
    // already begun, and taken a step, when this returns.
    CommitEvents();
    ProceedState();
    return true;
}

bool Engine::LoadCoreLibrary()
{
    // A core that is already loaded is kept, so a second call succeeds without opening the library
    // again.
    if (core_) {
        return true;
    }
    library_ = core::CoreLibrary::Open(libraryPath_.empty() ? core::CoreLibrary::DefaultPath() : libraryPath_);
    if (!library_) {
        return false;
    }
    // Adopt ties the core to library_, so the library has to be assigned first. If no core comes
    // back, the library is dropped again and a later call starts afresh.
    core_ = Adopt(library_->CreateCore());
    if (!core_) {
        library_.reset();
        return false;
    }
    core_->SetReleaseCallback(&Engine::OnCoreReleased);
    return true;
}

void Engine::SetCoreLibraryPath(std::string path)
{
    libraryPath_ = std::move(path);
}

// The core object is gone, and with it the subsystem objects it owned. The library itself is
// unloaded by the last shared reference to a core object, never from inside the core.
void Engine::OnCoreReleased()
{
    keyboard_ = nullptr;
    mouse_ = nullptr;
    joysticks_ = nullptr;
    file_ = nullptr;
    profiler_ = nullptr;
    graphics_ = nullptr;
    sound_ = nullptr;
    factory_ = nullptr;
}

// The pointers are borrowed from the core object and stay usable only as long as it lives;
// OnCoreReleased sets them back to null.
void Engine::FetchSubsystems()
{
    profiler_ = core_->GetProfiler();
    factory_ = core_->GetObjectFactory();
    sound_ = core_->GetSound();
    graphics_ = core_->GetGraphics();
    file_ = core_->GetFile();
    keyboard_ = core_->GetKeyboard();
    mouse_ = core_->GetMouse();
    joysticks_ = core_->GetJoystickContainer();
}

void Engine::ReleaseCore()
{
    core_.reset();
    // Called directly as well as through the core's callback: resetting core_ drops only this
    // reference, and the subsystem pointers have to be null even if another reference keeps the
    // core alive.
    OnCoreReleased();
    library_.reset();
}

core::ObjectFactory& Engine::RequireFactory()
{
    ENG_ASSERT(factory_ != nullptr, "エンジンが初期化されていません。");
    return *factory_;
}

bool Engine::ProcessEvents()
{
    if (!core_) {
        return false;
    }
    ProceedState();
    return core_->DoEvents();
}

// A null result from Proceed keeps the current state. Each switch restarts the release countdown,
// so a change passing through several states releases once, counted from the last of them.
void Engine::ProceedState()
{
    if (auto next = state_->Proceed()) {
        state_ = std::move(next);
        framesUntilRelease_ = kFramesBeforeRelease;
    }
}

// What a scene left behind (a battle above all) loaded stays cached, and what it freed stays in
// the allocator's free lists; once a change is over and the scene is gone, both are given back,
// so a game after a battle is as small as before it.
void Engine::ReleaseLeftBehind()
{
    // Counts from 30 down to 0: the 30th UpdateFrame after the last state switch releases the
    // resources. After that the first test fails, and nothing happens until another switch.
    if (framesUntilRelease_ > 0 && --framesUntilRelease_ == 0) {
        core_->ReleaseUnusedResources();
    }
}

void Engine::UpdateFrame()
{
    if (!core_) {
        return;
    }
    core_->BeginFrame();
    profiler_->Start();
    // A current scene that the game disposed is neither updated nor drawn while the state
    // machine takes it away.
    if (const auto scene = LiveCurrentScene()) {
        scene->UpdateLayers();
        for (const auto& layer : scene->GetLayers()) {
            profiler_->RecordLayer(layer->GetName(), layer->GetObjectCount(), layer->GetCoreLayer()->GetUpdateTime());
        }
    }
    // Changes asked for during the update take effect here, after the layers were walked and
    // before anything is drawn, so the layer list is not altered by queued records in the middle
    // of the loop above.
    CommitEvents();
    // Looked up again because the commit may have disposed the scene that was just updated.
    if (const auto scene = LiveCurrentScene()) {
        scene->DrawLayers();
    }
    // state_ is read after the commit, so a scene change committed in this frame is already drawn
    // by its new state.
    state_->UpdateTransition();
    state_->Draw();
    core_->FinishDrawing();
    core_->EndFrame();
    ReleaseLeftBehind();
    EndFrameCount();
}

void Engine::EndFrameCount()
{
    ++frame_;
    // Moves the running count over and zeroes it: with 2 changes asked in this frame, the
    // last-frame count becomes 2 and the new frame starts at 0.
    changesAskedLastFrame_ = std::exchange(changesAsked_, 0);
}

void Engine::Terminate()
{
    if (!core_) {
        return;
    }
    // Scenes are disposed while the core is still there for them to use. The queue is cleared
    // afterwards, so records queued by that disposal are dropped uncommitted, along with the
    // references they hold.
    if (current_) {
        current_->DisposeImmediately();
    }
    if (next_) {
        next_->DisposeImmediately();
    }
    events_.clear();
    current_.reset();
    next_.reset();
    state_.reset();
    core_->Terminate();
    ReleaseCore();
    RTS::SetAssertionHandler(nullptr);
}

void Engine::ChangeScene(std::shared_ptr<Scene> scene, bool autoDispose)
{
    // Has to come before the move below, which would leave the pointer null for the watcher.
    NoteSceneChangeAsked(scene.get());
    PushEvent(std::make_shared<EventToChangeScene>(std::move(scene), nullptr, autoDispose));
}

void Engine::ChangeSceneWithTransition(std::shared_ptr<Scene> scene, std::shared_ptr<Transition> transition,
                                       bool autoDispose)
{
    // A null transition in the record means a change without a fade, so this entry point insists
    // on a real one.
    ENG_ASSERT(transition != nullptr, "transition に nullptr は指定できません。");
    NoteSceneChangeAsked(scene.get());
    PushEvent(std::make_shared<EventToChangeScene>(std::move(scene), std::move(transition), autoDispose));
}

void Engine::NoteSceneChangeAsked(const Scene* next)
{
    // The watcher runs before the counters move, so during its call SceneChangesAskedThisFrame
    // does not yet include this change.
    if (sceneChangeWatcher_) {
        sceneChangeWatcher_(next);
    }
    ++changesAsked_;
    CountScreenChange();
}

bool Engine::AddObject2D(std::shared_ptr<Object2D> object)
{
    // The next scene is considered only when there is no current one. A current scene without a 2D
    // layer gives false and does not fall back to the next scene.
    const auto scene = current_ ? current_ : next_;
    if (!scene) {
        return false;
    }
    for (const auto& layer : scene->GetLayers()) {
        if (layer->GetLayerType() == LayerType::Layer2D) {
            std::static_pointer_cast<Layer2D>(layer)->AddObject(object);
            return true;
        }
    }
    return false;
}

void Engine::RequestClose()
{
    if (core_) {
        closeRequested_ = true;
        CountScreenChange();
        core_->Close();
    }
}

bool Engine::IsLeavingCurrentScene()
{
    // The count covers the time between the request and its commit, when the state does not know
    // of the change yet. state_ is null before Initialize and after Terminate.
    return changesAsked_ > 0 || (state_ && state_->IsLeavingCurrentScene());
}

void Engine::PushEvent(std::shared_ptr<ICommitable> event)
{
    events_.push_back(std::move(event));
}

// Records queued while one commits are committed in the same pass, after everything queued before
// them. The front record stays in the queue until its Commit has returned.
void Engine::CommitEvents()
{
    while (!events_.empty()) {
        // Copies the shared pointer, so the record survives its own Commit even if that empties
        // the queue, as Terminate would. The second emptiness check guards the pop for the same
        // case.
        const auto event = events_.front();
        event->Commit();
        if (!events_.empty()) {
            events_.pop_front();
        }
    }
}

// Neither current_ nor next_ is changed here; the new state receives the next scene. The running
// state is finished before it is replaced, so a change that arrives in the middle of a fade ends
// that fade first. A null next scene skips the setup and is passed on as null.
void Engine::StartSceneChange(const std::shared_ptr<Scene>& next, std::shared_ptr<Transition> transition,
                              bool autoDispose)
{
    if (current_) {
        current_->RaiseOnChangeStarted();
    }
    if (next) {
        next->RaiseSetUp();
    }
    state_->Finish();
    if (transition) {
        state_ = std::make_shared<FadingOutState>(next, std::move(transition), autoDispose);
    } else {
        state_ = std::make_shared<QuicklyChangingState>(next, autoDispose);
    }
}

// Returns null for a disposed scene that current_ still holds, so callers need only one test.
std::shared_ptr<Scene> Engine::LiveCurrentScene()
{
    return current_ && current_->GetIsAlive() ? current_ : nullptr;
}

void Engine::DrawCurrentScene()
{
    if (const auto scene = LiveCurrentScene()) {
        core_->DrawSceneToWindow(scene->GetCoreScene());
    }
}

void Engine::ShowScene(const std::shared_ptr<Scene>& scene)
{
    core_->SetCurrentScene(scene ? scene->GetCoreScene() : nullptr);
}

}  // namespace eng

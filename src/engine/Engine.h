#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/ICommitable.h"
#include "engine/core/Core.h"
#include "engine/core/CoreLibrary.h"

// The one reader of the player's keys, mouse buttons and gamepads (services' InputDoor).
namespace InputDoor {
class Devices;
}

namespace eng {

class Scene;
class Transition;
class Object2D;
class EventToChangeScene;

// Options of Engine::Initialize. The front itself uses only the first-scene layer kind; the
// others go to the core (deviceKind 0 means a window, 3 a headless core that only records).
struct InitOptions {
    bool isFullScreen = false;
    int32_t deviceKind = 0;
    int32_t reservedNumber = 0;
    bool reserved = false;
    int32_t firstSceneLayerKind = 0;  // 0: the engine starts with a scene holding one 2D layer
    int32_t waitVSync = 1;
};

// The static front of the engine: loads the core library, runs one frame per call, owns the
// current and the next scene, the scene-change state and the commit queue. Main thread only.
class Engine {
public:
    Engine() = delete;

    class SceneTransitionState;
    class NeutralState;
    class QuicklyChangingState;
    class FadingOutState;
    class FadingInState;

    static bool Initialize(const std::u16string& title, int32_t width, int32_t height, const InitOptions& options);
    // The same, running `alongside` on another thread while the core opens the window, which takes
    // the graphics driver a good while: it may read files through GetFile and nothing else of the
    // engine. It runs when the core library is loaded, and is over when this returns.
    static bool Initialize(const std::u16string& title, int32_t width, int32_t height, const InitOptions& options,
                           const std::function<void()>& alongside);
    // Advances the scene change one step and pumps the window's events; false ends the main loop.
    static bool ProcessEvents();
    // One frame: update the current scene, commit the queued changes, draw.
    static void UpdateFrame();
    static void Terminate();

    static void ChangeScene(std::shared_ptr<Scene> scene, bool autoDispose);
    static void ChangeSceneWithTransition(std::shared_ptr<Scene> scene, std::shared_ptr<Transition> transition,
                                          bool autoDispose);
    // Told of every scene change asked for, with the scene asked for (null for none), as it is
    // asked: a tool that walks the game checks with it how its scenes leave. None unless set.
    using SceneChangeWatcher = std::function<void(const Scene* next)>;
    static void SetSceneChangeWatcher(SceneChangeWatcher watcher) { sceneChangeWatcher_ = std::move(watcher); }

    // Frames are counted as they end (after UpdateFrame's drawing): what the events and the update
    // of the next pass of the main loop ask for belongs to the frame that follows. The count goes on
    // over a restart of the engine, as does GetScreenChangeCount.
    static uint64_t GetFrameNumber() { return frame_; }
    // The scene changes asked in the frame that runs now, and in the last frame that ended.
    static int32_t SceneChangesAskedThisFrame() { return changesAsked_; }
    static int32_t SceneChangesAskedLastFrame() { return changesAskedLastFrame_; }
    // Whether the current scene is on its way out: a change was asked in this frame, or a fade away
    // from it (or a change without a transition) is running. The scene fading in is not leaving.
    static bool IsLeavingCurrentScene();
    // How many changes of what is on screen were asked since the engine started: a layer queued
    // for adding to a scene or one of a scene's layers for disposal, a scene change, the window's
    // close. Each takes effect at the end of the frame; comparing two counts tells whether one was
    // asked in between. Scene::AddLayer and Layer::Dispose count theirs.
    static uint64_t GetScreenChangeCount() { return screenChanges_; }
    static void CountScreenChange() { ++screenChanges_; }
    // Adds the object to the first 2D layer of the current scene, else of the next scene.
    static bool AddObject2D(std::shared_ptr<Object2D> object);
    // Asks the core to close the window: the next ProcessEvents returns false.
    static void RequestClose();
    static bool IsCloseRequested() { return closeRequested_; }

    static void PushEvent(std::shared_ptr<ICommitable> event);
    static void CommitEvents();

    static bool LoadCoreLibrary();
    // Where LoadCoreLibrary looks for libEngine_core.so (default: beside the executable).
    static void SetCoreLibraryPath(std::string path);

    static bool IsInitialized() { return core_ != nullptr; }
    static std::shared_ptr<Scene> GetCurrentScene() { return current_; }
    static std::shared_ptr<Scene> GetNextScene() { return next_; }

    // The core and its subsystem objects (null while not initialised). The input devices are
    // the input door's alone (below).
    static core::Core* GetCore() { return core_.get(); }
    static core::FileSystem* GetFile() { return file_; }
    static core::Profiler* GetProfiler() { return profiler_; }
    static core::Graphics* GetGraphics() { return graphics_; }
    static core::Sound* GetSound() { return sound_; }
    static core::ObjectFactory* GetObjectFactory() { return factory_; }
    // The object factory, which every engine object needs for its core object: engine objects
    // are made only while the engine runs.
    static core::ObjectFactory& RequireFactory();

    // Takes over the caller's reference of a core object: the shared pointer releases it and keeps
    // the core library loaded until then. Null stays null.
    template <typename T>
    static std::shared_ptr<T> Adopt(T* object)
    {
        return core::Adopt(object, library_);
    }

private:
    friend class EventToChangeScene;
    // A read of the devices beside the door would hear a press under a layer that covers the
    // reader.
    friend class ::InputDoor::Devices;

    static core::Keyboard* GetKeyboard() { return keyboard_; }
    static core::Mouse* GetMouse() { return mouse_; }
    static core::JoystickContainer* GetJoystickContainer() { return joysticks_; }

    static void OnCoreReleased();
    static void FetchSubsystems();
    static void ReleaseCore();
    static void StartSceneChange(const std::shared_ptr<Scene>& next, std::shared_ptr<Transition> transition,
                                 bool autoDispose);
    static void ProceedState();
    static void ReleaseLeftBehind();
    static void EndFrameCount();
    static void NoteSceneChangeAsked(const Scene* next);
    static constexpr int32_t kFramesBeforeRelease = 30;
    static void ShowScene(const std::shared_ptr<Scene>& scene);
    static std::shared_ptr<Scene> LiveCurrentScene();
    static void DrawCurrentScene();

    inline static std::string libraryPath_;
    inline static std::shared_ptr<core::CoreLibrary> library_;
    inline static std::shared_ptr<core::Core> core_;
    inline static core::Keyboard* keyboard_ = nullptr;
    inline static core::Mouse* mouse_ = nullptr;
    inline static core::JoystickContainer* joysticks_ = nullptr;
    inline static core::FileSystem* file_ = nullptr;
    inline static core::Profiler* profiler_ = nullptr;
    inline static core::Graphics* graphics_ = nullptr;
    inline static core::Sound* sound_ = nullptr;
    inline static core::ObjectFactory* factory_ = nullptr;

    inline static std::shared_ptr<Scene> current_;
    inline static std::shared_ptr<Scene> next_;
    inline static std::shared_ptr<SceneTransitionState> state_;
    inline static std::deque<std::shared_ptr<ICommitable>> events_;
    inline static SceneChangeWatcher sceneChangeWatcher_;
    // Frames until what the last scene left behind is released (0: nothing to release).
    inline static int32_t framesUntilRelease_ = 0;
    inline static uint64_t frame_ = 0;
    inline static int32_t changesAsked_ = 0;
    inline static int32_t changesAskedLastFrame_ = 0;
    inline static bool closeRequested_ = false;
    inline static uint64_t screenChanges_ = 0;
};

}  // namespace eng

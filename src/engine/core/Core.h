#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/core/Graphics.h"
#include "engine/core/Input.h"
#include "engine/core/Objects.h"
#include "engine/core/Recorder.h"
#include "engine/core/ReferenceObject.h"
#include "engine/core/Sound.h"

// The engine core: our own shared library (libEngine_core.so) over SDL2 and OpenGL 3.3, loaded at
// run time (see CoreLibrary.h). Its two exported factories are plain C functions:
//   eng::core::Core* Engine_CreateCore();           // a new core object (one reference)
//   int32_t Engine_GetGlobalReferenceCount();        // the number of live core objects
// Every core object is counted (ReferenceObject); the library may be unloaded once the count is 0.
// Everything runs on the main thread, except that sound plays are mixed on SDL's audio thread.
//
// One frame, as the engine front drives it:
//   core->DoEvents()                      (false: end the main loop)
//   core->BeginFrame(); profiler->Start()
//   ... updates; layers add and remove objects (AddObject / RemoveObject) ...
//   per scene drawn: every object's OnDrawPass() and the immediate draws of the layers, then
//     scene->BeginDrawing(); per layer in drawing order: scene->PrepareLayer(layer);
//     layer->BeginDrawing() for all, layer->Draw() for all, layer->EndDrawing() for all;
//     scene->EndDrawing()
//   core->DrawSceneToWindow(scene) or core->DrawSceneToWindowWithTransition(next, previous, fade)
//   core->FinishDrawing(); core->EndFrame()
// A scene keeps the picture of its last EndDrawing, so the scene being left can still be shown
// while a fade draws it.

namespace eng {
class Engine;
}

namespace eng::core {

// Kinds of device the core can open.
enum class DeviceKind : int32_t {
    Window = 1,    // a window with an OpenGL 3.3 core context (0 means this too)
    Headless = 3,  // no window, no audio device: draws and sounds are only recorded
};

// The five options of Core::Initialize.
struct CoreOptions {
    bool isFullScreen = false;               // the window covers the desktop
    DeviceKind deviceKind = DeviceKind::Window;
    bool reserved = false;                   // no meaning
    int32_t reservedNumber = 0;              // no meaning
    int32_t waitVSync = 1;                   // 1: present with vertical sync; frames are never
                                             // shorter than 1/60 s either way
};

// Offered every SDL_Event before the core handles it (text boxes take their text input here);
// `sdlEvent` points at an SDL_Event. Returning true consumes the event.
class WindowEventHandler {
public:
    virtual bool OnWindowEvent(const void* sdlEvent) = 0;

protected:
    virtual ~WindowEventHandler() = default;
};

class Core : public ReferenceObject {
public:
    using ReleaseCallback = void (*)();
    // Called from the core object's destructor. It must not unload the library itself: the call
    // returns into the library.
    virtual void SetReleaseCallback(ReleaseCallback callback) = 0;

    // Opens the window (or the headless device) with a 960 x 540 picture of `width` x `height`;
    // mounts nothing. False (with a message on standard error) when no window or OpenGL 3.3 context
    // can be made. The audio device failing leaves sound silent but the core usable.
    virtual bool Initialize(const std::u16string& title, int32_t width, int32_t height, const CoreOptions& options) = 0;
    virtual void Terminate() = 0;

    // Handles the window's events and advances the input states; false once the window was
    // closed or Close was called.
    virtual bool DoEvents() = 0;
    virtual void Close() = 0;

    virtual void BeginFrame() = 0;
    virtual void FinishDrawing() = 0;  // draws what the frame asked for and shows it
    virtual void EndFrame() = 0;       // waits for the frame's time; measures its duration
    virtual float GetDeltaTime() const = 0;  // seconds of the last frame

    virtual void SetCurrentScene(Scene* scene) = 0;  // null: no scene is shown
    // Shows `scene` this frame.
    virtual void DrawSceneToWindow(Scene* scene) = 0;
    // Shows a scene change this frame: the previous and the next scene (either may be null) with
    // the quads and colours the transition holds.
    virtual void DrawSceneToWindowWithTransition(Scene* next, Scene* previous, Transition* transition) = 0;

    // The last shown picture, 960 x 540 RGBA rows top first (empty in headless mode).
    virtual std::vector<uint8_t> CaptureScreen() = 0;

    // The SDL_Window (null in headless mode).
    virtual void* GetWindowHandle() const = 0;
    // Handlers are offered events in the order they were added.
    virtual void AddWindowEventHandler(WindowEventHandler* handler) = 0;
    virtual void RemoveWindowEventHandler(WindowEventHandler* handler) = 0;

    // Drops the cached textures, fonts, image packages, effects and sounds that nothing uses any
    // more and gives the memory freed since to the system (after a scene change, never mid-scene:
    // a resource loaded again costs a decode).
    virtual void ReleaseUnusedResources() = 0;
    // For benchmarks that compare with loops drawing every frame: a frame whose picture would not
    // change is drawn and shown all the same.
    virtual void SetRedrawingUnchanged(bool redraw) = 0;

    // The subsystem objects, owned by the core and valid until it is destroyed (the input
    // devices below).
    virtual FileSystem* GetFile() = 0;
    virtual Profiler* GetProfiler() = 0;
    virtual Graphics* GetGraphics() = 0;
    virtual Sound* GetSound() = 0;
    virtual ObjectFactory* GetObjectFactory() = 0;
    virtual Recorder* GetRecorder() = 0;

private:
    // The input devices go to the engine front alone, which shows them to the input door only.
    friend class eng::Engine;
    virtual Keyboard* GetKeyboard() = 0;
    virtual Mouse* GetMouse() = 0;
    virtual JoystickContainer* GetJoystickContainer() = 0;
};

}  // namespace eng::core

#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/impl/Counted.h"
#include "engine/core/impl/FrameDamage.h"
#include "engine/core/impl/FrameFingerprint.h"
#include "engine/core/impl/GlRenderer.h"
#include "engine/core/impl/GraphicsImpl.h"
#include "engine/core/impl/InputDevices.h"
#include "engine/core/impl/PackageFileSystem.h"
#include "engine/core/impl/SceneImpl.h"
#include "engine/core/impl/SoundImpl.h"

namespace eng::core {

class ObjectFactoryImpl : public ObjectFactory {
public:
    Scene* CreateScene() override;
    Layer2D* CreateLayer2D() override;
    TextureObject2D* CreateTextureObject2D() override;
    TextObject2D* CreateTextObject2D() override;
    CameraObject2D* CreateCameraObject2D() override;
    EffectObject2D* CreateEffectObject2D() override;
    Transition* CreateTransition() override;
};

class ProfilerImpl : public Profiler {
public:
    struct LayerFigures {
        std::u16string name;
        int32_t objects = 0;
        float seconds = 0;
    };
    void Start() override { layers_.clear(); }
    void RecordLayer(const std::u16string& name, int32_t objectCount, float updateSeconds) override
    {
        layers_.push_back({name, objectCount, updateSeconds});
    }
    const std::vector<LayerFigures>& Layers() const { return layers_; }

private:
    std::vector<LayerFigures> layers_;
};

// The core object: owns the window (or none, headless), the subsystems and the recording.
class CoreImpl : public Counted<Core>, public Recorder {
public:
    CoreImpl();
    ~CoreImpl() override;

    void SetReleaseCallback(ReleaseCallback callback) override { releaseCallback_ = callback; }
    bool Initialize(const std::u16string& title, int32_t width, int32_t height, const CoreOptions& options) override;
    void Terminate() override;
    bool DoEvents() override;
    void Close() override { closing_ = true; }
    void BeginFrame() override;
    void FinishDrawing() override;
    void EndFrame() override;
    float GetDeltaTime() const override { return delta_; }
    void SetCurrentScene(Scene* scene) override { current_ = Ref<Scene>::Share(scene); }
    void DrawSceneToWindow(Scene* scene) override;
    void DrawSceneToWindowWithTransition(Scene* next, Scene* previous, Transition* transition) override;
    std::vector<uint8_t> CaptureScreen() override;
    void* GetWindowHandle() const override { return renderer_ ? renderer_->Window() : nullptr; }
    void AddWindowEventHandler(WindowEventHandler* handler) override;
    void RemoveWindowEventHandler(WindowEventHandler* handler) override;
    void ReleaseUnusedResources() override;

    Keyboard* GetKeyboard() override { return &input_; }
    Mouse* GetMouse() override { return &input_; }
    JoystickContainer* GetJoystickContainer() override { return &input_; }
    FileSystem* GetFile() override { return &files_; }
    Profiler* GetProfiler() override { return &profiler_; }
    Graphics* GetGraphics() override { return &graphics_; }
    Sound* GetSound() override { return &sound_; }
    ObjectFactory* GetObjectFactory() override { return &factory_; }
    Recorder* GetRecorder() override { return this; }

    // Recorder.
    const std::vector<DrawRecord>& GetDraws() const override;
    const std::vector<TransitionRecord>& GetTransitions() const override { return transitions_; }
    int32_t GetDrawCalls() const override { return renderer_ ? renderer_->DrawCallsLastFrame() : 0; }
    void SetRecordingRuns(bool recording) override;
    const std::vector<DrawnRun>& GetDrawnRuns() const override;
    const std::vector<DrawnVertex>& GetDrawnVertices() const override;
    const std::vector<SoundRecord>& GetSounds() const override { return sounds_; }
    void ClearSounds() override { sounds_.clear(); }
    void SetKey(Keys key, bool down) override { input_.InjectKey(key, down); }
    void SetMouseButton(int32_t button, bool down) override { input_.InjectMouseButton(button, down); }
    void SetMousePosition(Vector2DF position) override { input_.InjectMousePosition(position); }
    void SetJoystickConnected(bool connected) override { input_.InjectJoystickConnected(connected); }
    void SetJoystickButton(int32_t index, bool down) override { input_.InjectJoystickButton(index, down); }
    void SetJoystickAxis(int32_t index, float value) override { input_.InjectJoystickAxis(index, value); }
    void SetFrameDuration(float seconds) override { setDelta_ = seconds; }
    void SetFramesPerShow(int32_t frames) override { framesPerShow_ = frames; }

    // For benchmarks: the renderer, null when headless.
    GlRenderer* Renderer() { return renderer_.get(); }
    void SetRedrawingUnchanged(bool redraw) override { redrawUnchanged_ = redraw; }
    // The frames shown in the window so far, that is drawn and swapped (not those left out as
    // unchanged).
    int64_t GetShownFrames() const { return shownFrames_; }

private:
    // What the frame asked the window to draw, kept until the frame ends: a scene, or a transition
    // between two (either may be missing).
    struct Pass {
        std::shared_ptr<const SceneFrame> scene;
        std::shared_ptr<const SceneFrame> next;
        bool transition = false;
        TransitionImpl::Quad previousQuad;
        TransitionImpl::Quad nextQuad;
    };

    void HandleEvents();
    void NoteWindowEvent(const SDL_Event& event);
    void RenderPasses();
    std::optional<std::vector<RectI>> Damage();

    PackageFileSystem files_;
    std::vector<SoundRecord> sounds_;
    GraphicsImpl graphics_{files_};
    SoundImpl sound_{files_, sounds_};
    InputDevices input_;
    ObjectFactoryImpl factory_;
    ProfilerImpl profiler_;
    std::unique_ptr<GlRenderer> renderer_;
    std::vector<WindowEventHandler*> handlers_;
    // The frames drawn since the frame began, in drawing order; their draw records are made only
    // when asked for.
    std::vector<std::shared_ptr<const SceneFrame>> drawn_;
    mutable std::vector<DrawRecord> draws_;
    mutable bool recorded_ = false;
    std::vector<TransitionRecord> transitions_;
    // The window is drawn only when its picture changes, or when the window system lost it.
    std::vector<Pass> passes_;
    bool passesRendered_ = false;
    FrameFingerprint fingerprint_;
    FrameDamage damage_;  // against the frame the picture holds
    uint64_t shownFingerprint_ = 0;
    bool windowStale_ = true;
    bool redrawUnchanged_ = false;
    int32_t framesPerShow_ = 1;
    int32_t framesUnshown_ = 0;
    int64_t shownFrames_ = 0;
    Ref<Scene> current_;
    ReleaseCallback releaseCallback_ = nullptr;
    bool initialized_ = false;
    bool closing_ = false;
    float delta_ = 1.0f / 60;
    // The duration every frame reports once set; until then a window's frames report the time
    // they took and the headless core's 1/60 s.
    std::optional<float> setDelta_;
    std::chrono::steady_clock::time_point lastFrameEnd_;
};

}  // namespace eng::core

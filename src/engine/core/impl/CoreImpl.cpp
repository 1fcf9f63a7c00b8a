#include "engine/core/impl/CoreImpl.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>

#include "engine/core/impl/Utf.h"

namespace eng::core {

namespace {

constexpr float kHeadlessDelta = 1.0f / 60;
// Allocations of at least this many bytes are mapped apart from the heap, which keeps up to
// kHeapRoomKept free at its top.
constexpr int kPicturesApart = 1 << 20;
constexpr int kHeapRoomKept = 16 << 20;

// A text's record holds the box its font measures, placed as it is drawn, so that a check of a
// screen's layout sees where each text ends.
void RecordText(const TextDraw& text, DrawRecord& record)
{
    record.text = text.text;
    if (!text.font) {
        return;
    }
    const Vector2DI size = text.font->Measure(text.text, text.direction, text.lineSpacing);
    record.positions =
        Corners({0, 0, static_cast<float>(size.X), static_cast<float>(size.Y)}, text.transform);
}

}  // namespace

Scene* ObjectFactoryImpl::CreateScene()
{
    return new SceneImpl();
}

Layer2D* ObjectFactoryImpl::CreateLayer2D()
{
    return new Layer2DImpl();
}

TextureObject2D* ObjectFactoryImpl::CreateTextureObject2D()
{
    return new TextureObject2DImpl();
}

TextObject2D* ObjectFactoryImpl::CreateTextObject2D()
{
    return new TextObject2DImpl();
}

CameraObject2D* ObjectFactoryImpl::CreateCameraObject2D()
{
    return new CameraObject2DImpl();
}

EffectObject2D* ObjectFactoryImpl::CreateEffectObject2D()
{
    return new EffectObject2DImpl();
}

Transition* ObjectFactoryImpl::CreateTransition()
{
    return new TransitionImpl();
}

CoreImpl::CoreImpl() = default;

CoreImpl::~CoreImpl()
{
    Terminate();
    if (releaseCallback_ != nullptr) {
        releaseCallback_();
    }
}

bool CoreImpl::Initialize(const std::u16string& title, int32_t width, int32_t height, const CoreOptions& options)
{
    if (initialized_) {
        return true;
    }
    // A picture's pixels (a large character's sheet is over 10 MB) and the buffers that decode it
    // are mapped apart and given back when freed. Left to the allocator, the first such buffer freed
    // raises its threshold, and the next ones stay in the heap, resident after they are freed and
    // adding up over the battles of a session. The heap keeps some room free at its top all the
    // same, so that what a frame allocates and frees (the software driver's binning among it) is not
    // given back and faulted in again every frame; a scene change gives it back.
    mallopt(M_MMAP_THRESHOLD, kPicturesApart);
    mallopt(M_TRIM_THRESHOLD, kHeapRoomKept);
    if (options.deviceKind != DeviceKind::Headless) {
        renderer_ = GlRenderer::Open(ToUtf8(title), width, height, options);
        if (!renderer_) {
            return false;
        }
        graphics_.SetShaderCompiler([this](ShaderData& shader) { return renderer_->Compile(shader); });
        graphics_.SetTexturePreparer([this](TextureData& texture) { renderer_->Prepare(texture); });
        input_.SetMappings([this](Vector2DF p) { return renderer_->WindowToPicture(p); },
                           [this](Vector2DF p) { return renderer_->PictureToWindow(p); },
                           [this](Vector2DF p) {
                               SDL_WarpMouseInWindow(renderer_->Window(), static_cast<int>(p.X), static_cast<int>(p.Y));
                           });
        sound_.OpenDevice();
    }
    initialized_ = true;
    closing_ = false;
    lastFrameEnd_ = {};
    return true;
}

void CoreImpl::Terminate()
{
    if (!initialized_) {
        return;
    }
    initialized_ = false;
    sound_.CloseDevice();
    sound_.StopAll();
    sound_.ClearCache();
    current_ = {};
    GetDraws();  // the records outlive the frames, which hold textures and fonts
    drawn_.clear();
    graphics_.SetShaderCompiler(nullptr);
    graphics_.SetTexturePreparer(nullptr);
    graphics_.ClearCaches();
    files_.ClearMounts();
    input_.CloseGamepad();
    input_.SetMappings(nullptr, nullptr, nullptr);
    renderer_.reset();
}

void CoreImpl::HandleEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        NoteWindowEvent(event);
        const auto handlers = handlers_;
        const bool consumed = std::any_of(handlers.begin(), handlers.end(),
                                          [&](WindowEventHandler* handler) { return handler->OnWindowEvent(&event); });
        if (consumed) {
            continue;
        }
        if (event.type == SDL_QUIT) {
            closing_ = true;
        }
        input_.HandleEvent(event);
    }
}

// A window shown again, uncovered or resized may have lost its picture, which is then drawn even
// when it did not change.
void CoreImpl::NoteWindowEvent(const SDL_Event& event)
{
    if (event.type != SDL_WINDOWEVENT) {
        return;
    }
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        windowStale_ = true;
        break;
    default:
        break;
    }
}

bool CoreImpl::DoEvents()
{
    if (!initialized_) {
        return false;
    }
    if (renderer_) {
        HandleEvents();
        // Lost from outside, or unable to draw: closed as if its close button was pressed.
        closing_ = closing_ || renderer_->WindowLost() || renderer_->Broken();
    }
    input_.Step();
    return !closing_;
}

void CoreImpl::AddWindowEventHandler(WindowEventHandler* handler)
{
    if (handler != nullptr && std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end()) {
        handlers_.push_back(handler);
    }
}

void CoreImpl::RemoveWindowEventHandler(WindowEventHandler* handler)
{
    std::erase(handlers_, handler);
}

void CoreImpl::ReleaseUnusedResources()
{
    graphics_.DropUnused();
    sound_.DropUnused();
    if (renderer_) {
        renderer_->ReleaseAtlas();
    }
    malloc_trim(0);
}

void CoreImpl::BeginFrame()
{
    if (lastFrameEnd_ == std::chrono::steady_clock::time_point{}) {
        lastFrameEnd_ = std::chrono::steady_clock::now();  // the first frame counts from its start
    }
    graphics_.TrimFontCaches();
    drawn_.clear();
    recorded_ = false;
    transitions_.clear();
    passes_.clear();
    passesRendered_ = false;
    fingerprint_.Reset();
}

const std::vector<DrawRecord>& CoreImpl::GetDraws() const
{
    if (recorded_) {
        return draws_;
    }
    draws_.clear();
    for (const auto& frame : drawn_) {
        int32_t layerIndex = 0;
        for (const auto& layer : frame->layers) {
            for (const uint32_t index : layer.order) {
                const DrawItem& item = layer.items[index];
                DrawRecord& record = draws_.emplace_back();
                record.kind = item.kind;
                record.layer = layerIndex;
                record.priority = item.priority;
                record.blend = item.blend;
                record.texture = item.texture ? item.texture->path : "";
                record.positions = item.positions;
                if (item.kind == DrawRecord::Kind::Text) {
                    RecordText(layer.texts[item.detail], record);
                }
                if (item.kind == DrawRecord::Kind::Material) {
                    const MaterialState& material = *layer.materials[item.detail];
                    for (const auto& slot : material.textures) {
                        record.materialTextures.emplace_back(slot.name, slot.texture ? slot.texture->path : "");
                    }
                    record.materialVectors = material.vectors;
                }
                record.colors = item.colors;
            }
            ++layerIndex;
        }
    }
    recorded_ = true;
    return draws_;
}

void CoreImpl::SetRecordingRuns(bool recording)
{
    if (renderer_) {
        renderer_->SetRecordingRuns(recording);
    }
}

const std::vector<DrawnRun>& CoreImpl::GetDrawnRuns() const
{
    static const std::vector<DrawnRun> none;
    return renderer_ ? renderer_->DrawnRuns() : none;
}

const std::vector<DrawnVertex>& CoreImpl::GetDrawnVertices() const
{
    static const std::vector<DrawnVertex> none;
    return renderer_ ? renderer_->DrawnVertices() : none;
}

void CoreImpl::DrawSceneToWindow(Scene* scene)
{
    if (scene == nullptr) {
        return;
    }
    const auto& frame = drawn_.emplace_back(static_cast<SceneImpl*>(scene)->Frame());
    recorded_ = false;
    if (renderer_) {
        passes_.push_back({frame, nullptr, false, {}, {}});
        fingerprint_.AddScene(*frame);
    }
}

void CoreImpl::DrawSceneToWindowWithTransition(Scene* next, Scene* previous, Transition* transition)
{
    if (transition == nullptr) {
        return;
    }
    const auto* fade = static_cast<TransitionImpl*>(transition);
    std::shared_ptr<const SceneFrame> previousFrame, nextFrame;
    recorded_ = false;
    if (previous != nullptr) {
        previousFrame = drawn_.emplace_back(static_cast<SceneImpl*>(previous)->Frame());
    }
    if (next != nullptr) {
        nextFrame = drawn_.emplace_back(static_cast<SceneImpl*>(next)->Frame());
    }
    transitions_.push_back({previousFrame != nullptr, nextFrame != nullptr, fade->Previous().colors[0].A, fade->Next().colors[0].A});
    if (renderer_) {
        passes_.push_back({previousFrame, nextFrame, true, fade->Previous(), fade->Next()});
        fingerprint_.AddTransition(previousFrame.get(), fade->Previous(), nextFrame.get(), fade->Next());
    }
}

// On a software driver every layer drawn costs most of a core, so a frame that would show the
// same picture as the window holds is left out: the window keeps it, and the main loop's pacing
// still answers input every frame. A window that nobody watches shows nothing; a capture still
// draws its frame.
void CoreImpl::FinishDrawing()
{
    if (!renderer_ || framesPerShow_ == 0) {
        return;
    }
    const uint64_t fingerprint = fingerprint_.Value();
    const bool mustShow = passesRendered_ || windowStale_ || fingerprint_.TexturesChanged();
    const bool unchanged = !redrawUnchanged_ && fingerprint == shownFingerprint_;
    const bool due = ++framesUnshown_ >= framesPerShow_;
    if (!mustShow && (unchanged || !due)) {
        return;
    }
    framesUnshown_ = 0;
    RenderPasses();
    renderer_->Present();
    shownFingerprint_ = fingerprint;
    windowStale_ = false;
    ++shownFrames_;
}

// The frame's passes into the picture, once, when it is shown or captured.
void CoreImpl::RenderPasses()
{
    if (passesRendered_) {
        return;
    }
    passesRendered_ = true;
    if (const auto boxes = Damage()) {
        renderer_->RedrawScene(*passes_.front().scene, *boxes);
        return;
    }
    renderer_->BeginFrame();
    for (const Pass& pass : passes_) {
        if (pass.transition) {
            renderer_->DrawTransition(pass.scene.get(), pass.previousQuad, pass.next.get(), pass.nextQuad);
        } else {
            renderer_->DrawScene(*pass.scene);
        }
    }
}

// A frame of one scene that follows one of the same scene in the picture draws only where the two
// differ; anything else, or a frame that must be drawn whole (a texture's pixels changed, the window
// lost its picture, a benchmark measuring the drawing), draws the whole picture.
std::optional<std::vector<RectI>> CoreImpl::Damage()
{
    if (passes_.size() != 1 || passes_.front().transition || !passes_.front().scene) {
        damage_.Forget();
        return std::nullopt;
    }
    auto boxes = damage_.Next(*passes_.front().scene);
    if (redrawUnchanged_ || windowStale_ || fingerprint_.TexturesChanged()) {
        return std::nullopt;
    }
    return boxes;
}

// A frame lasts from the end of the one before, since the main loop's pacing waits between frames.
void CoreImpl::EndFrame()
{
    if (setDelta_) {
        delta_ = *setDelta_;
    } else if (renderer_) {
        const auto now = std::chrono::steady_clock::now();
        delta_ = std::chrono::duration<float>(now - lastFrameEnd_).count();
        lastFrameEnd_ = now;
    } else {
        delta_ = kHeadlessDelta;
    }
    sound_.AdvanceClock(delta_);
    // Long runs keep only the recent sound calls.
    if (sounds_.size() > 4096) {
        sounds_.erase(sounds_.begin(), sounds_.begin() + 2048);
    }
}

std::vector<uint8_t> CoreImpl::CaptureScreen()
{
    if (!renderer_) {
        return {};
    }
    RenderPasses();  // a frame left out as unchanged draws the picture the window shows
    return renderer_->Capture();
}

}  // namespace eng::core

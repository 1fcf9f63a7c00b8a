#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/impl/AtlasPacker.h"
#include "engine/core/impl/DrawItem.h"
#include "engine/core/impl/FontData.h"
#include "engine/core/impl/MaterialState.h"
#include "engine/core/impl/SceneImpl.h"
#include "engine/core/impl/X11WindowWatch.h"

struct SDL_Window;
struct __GLsync;

namespace eng::core {

// The window and its OpenGL 3.3 core context. Scenes are drawn into a 960 x 540 picture, which is
// shown scaled and letterboxed in the window.
//
// Draws keep their order. Small textures share a few atlas pages, so a layer's sprites go out in
// one draw call however their textures interleave; a layer's quads are uploaded at once and drawn
// in runs that share texture, blend mode and filter. The shader keeps every sample inside its
// texture's rectangle, which draws exactly what clamping at the texture's edge would.
class GlRenderer {
public:
    // Null (with a message on standard error) when no window or context can be made.
    static std::unique_ptr<GlRenderer> Open(const std::string& title, int32_t width, int32_t height, const CoreOptions& options);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    SDL_Window* Window() const { return window_; }
    // The window was destroyed from outside the program.
    bool WindowLost() const { return windowWatch_ && windowWatch_->WindowLost(); }
    // The driver could not build the sprite shader: nothing can be drawn.
    bool Broken() const { return shaderFailed_; }
    bool Compile(ShaderData& shader);
    // Uploads a texture too large for the atlas now instead of in the frame that first draws it.
    void Prepare(TextureData& texture);
    // Gives the atlas pages back to the driver (between frames, once a scene is gone): the next
    // scene's small textures fill new ones as they are drawn, so the pages a battle filled do not
    // stay with the menus after it.
    void ReleaseAtlas();

    void BeginFrame();  // the picture starts black
    void DrawScene(const SceneFrame& frame);
    // Begins a frame that draws `frame` again inside `boxes` only, over the picture of the frame
    // before, which the boxes were taken against (see FrameDamage); while recording, the whole.
    void RedrawScene(const SceneFrame& frame, std::span<const RectI> boxes);
    void DrawTransition(const SceneFrame* previous, const TransitionImpl::Quad& previousQuad, const SceneFrame* next,
                        const TransitionImpl::Quad& nextQuad);
    void Present();
    std::vector<uint8_t> Capture();

    Vector2DF WindowToPicture(Vector2DF point) const;
    Vector2DF PictureToWindow(Vector2DF point) const;

    // One draw call per quad instead of runs (for the benchmark's comparison).
    void SetBatching(bool batching) { batching_ = batching; }
    // The draw calls of the last presented frame.
    int32_t DrawCallsLastFrame() const { return drawCallsLastFrame_; }
    // What was sent to the driver since the frame began, kept only while recording.
    void SetRecordingRuns(bool recording) { recordingRuns_ = recording; }
    const std::vector<DrawnRun>& DrawnRuns() const { return drawnRuns_; }
    const std::vector<DrawnVertex>& DrawnVertices() const { return drawnVertices_; }

    // Atlas pages are this large; textures up to kAtlasMaxSide on both sides go on them.
    static constexpr int32_t kAtlasPageSide = 1024;
    static constexpr int32_t kAtlasMaxSide = 256;
    static constexpr int32_t kAtlasMaxPages = 8;

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        std::array<float, 4> bounds;  // the rectangle that sampling stays inside
    };
    struct Target {
        uint32_t framebuffer = 0;
        uint32_t texture = 0;
    };
    // Where the shader finds a texture's pixels: the GL texture, the place of the texture's unit
    // square there, and the centres of its edge pixels.
    struct Source {
        uint32_t texture = 0;
        float u0 = 0, v0 = 0, du = 1, dv = 1;
        std::array<float, 4> bounds{};
    };
    // A run of quads drawn by one call: with one texture, or through a material.
    struct Batch {
        uint32_t texture = 0;
        AlphaBlend blend = AlphaBlend::Blend;
        bool linear = true;
        const MaterialState* material = nullptr;
        int32_t firstQuad = 0;
        int32_t quads = 0;
    };

    GlRenderer() = default;
    bool CreateObjects();
    bool BuildSpriteShader();
    void WaitForFrameBefore();
    void WarmUp();
    Target MakeTarget();
    const Target& Made(Target& target);
    void FreeTarget(Target& target);
    void BindTarget(const Target& target);
    void ClearPicture();
    void BindPipeline();

    void RenderScene(const SceneFrame& frame);
    void RenderLayer(const LayerFrame& layer);
    void AddItem(const LayerFrame& layer, const DrawItem& item);
    void AddText(const TextDraw& text, const DrawItem& item);
    void AddMaterial(const MaterialState& material, const DrawItem& item);
    void AddQuad(const Source& source, AlphaBlend blend, const Vector2DF* positions, const Vector2DF* uvs,
                 const Color* colors, int32_t corners);
    void PushQuad(const Source& source, const Vector2DF* positions, const Vector2DF* uvs, const Color* colors,
                  int32_t corners);
    int32_t QueuedQuads() const { return static_cast<int32_t>(vertices_.size() / 4); }
    void CompositeTarget(const Target& source, const TransitionImpl::Quad& quad);

    static bool FitsAtlas(const TextureData& texture);
    Source Locate(TextureData& texture);
    Source WholeTexture(uint32_t name, int32_t width, int32_t height) const;
    bool PlaceInAtlas(TextureData& texture);
    uint32_t Upload(TextureData& texture);

    void DrawPending();
    void RecordPending();
    void DrawBatch(const Batch& batch, int32_t baseVertex);
    void DrawMaterial(const Batch& batch, int32_t baseVertex);
    bool Prepare(ShaderData& shader);
    int32_t UploadVertices();
    void ReserveIndices(int32_t quads);
    void SetTransform(uint32_t program, int32_t location);
    void ApplyBlend(AlphaBlend blend);
    std::array<int32_t, 4> Letterbox() const;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<X11WindowWatch> windowWatch_;
    void* context_ = nullptr;
    struct __GLsync* frameBefore_ = nullptr;  // signalled once the last presented frame is drawn
    uint32_t generation_ = 0;  // tells this renderer's GL names from an earlier renderer's
    uint32_t program_ = 0;
    int32_t transformLocation_ = -1;
    uint32_t vertexShader_ = 0;
    uint32_t vertexArray_ = 0;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    uint32_t samplers_[2][2] = {};  // [linear][clamp]
    // The frame's picture, kept apart from the window so that a frame may draw over the one before
    // (the window's own buffer holds nothing certain after a swap), and copied into it to be shown.
    const Target& Picture() { return Made(screen_); }
    Target screen_;
    Target scratch_;
    bool pictureBlank_ = false;  // the picture was cleared and nothing drawn since
    bool shaderFailed_ = false;
    bool warmedUp_ = false;
    std::shared_ptr<TextureData> white_;

    AtlasPacker atlas_{kAtlasPageSide, kAtlasMaxPages};
    std::vector<uint32_t> atlasPages_;
    uint32_t atlasFilling_ = 0;

    // The quads queued for the layer being drawn, and the cameras it is shown through.
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    bool linear_ = true;
    bool batching_ = true;
    std::vector<std::pair<RectI, RectI>> cameras_;
    RectI camera_{0, 0, kScreenWidth, kScreenHeight};
    std::vector<FontData::GlyphQuad> glyphs_;

    int64_t vertexCapacity_ = 0;  // bytes of the vertex buffer, filled as a ring
    int64_t vertexOffset_ = 0;
    int32_t indexQuads_ = 0;
    int32_t drawCalls_ = 0;
    int32_t drawCallsLastFrame_ = 0;
    bool recordingRuns_ = false;
    std::vector<DrawnRun> drawnRuns_;
    std::vector<DrawnVertex> drawnVertices_;
};

}  // namespace eng::core

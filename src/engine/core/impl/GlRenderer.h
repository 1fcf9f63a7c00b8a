#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/impl/DrawItem.h"
#include "engine/core/impl/FontData.h"
#include "engine/core/impl/MaterialState.h"
#include "engine/core/impl/SceneImpl.h"

struct SDL_Window;

namespace eng::core {

// The window and its OpenGL 3.3 core context. Scenes are drawn into a 960 x 540 picture, which is
// shown scaled and letterboxed in the window. Sprites are batched: one draw call per run of draws
// that share texture, blend mode, filter and shader.
class GlRenderer {
public:
    // Null (with a message on standard error) when no window or context can be made.
    static std::unique_ptr<GlRenderer> Open(const std::string& title, int32_t width, int32_t height, const CoreOptions& options);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    SDL_Window* Window() const { return window_; }
    bool Compile(ShaderData& shader);

    void BeginFrame();  // the picture starts black
    void DrawScene(const SceneFrame& frame);
    void DrawTransition(const SceneFrame* previous, const TransitionImpl::Quad& previousQuad, const SceneFrame* next,
                        const TransitionImpl::Quad& nextQuad);
    void Present();
    std::vector<uint8_t> Capture();

    Vector2DF WindowToPicture(Vector2DF point) const;
    Vector2DF PictureToWindow(Vector2DF point) const;

    // One draw call per item instead of batching (for the benchmark's comparison).
    void SetBatching(bool batching) { batching_ = batching; }
    int32_t DrawCallsLastFrame() const { return drawCallsLastFrame_; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Target {
        uint32_t framebuffer = 0;
        uint32_t texture = 0;
    };
    struct BatchState {
        uint32_t texture = 0;
        AlphaBlend blend = AlphaBlend::Blend;
        bool linear = true;
        bool operator==(const BatchState&) const = default;
    };

    GlRenderer() = default;
    bool CreateObjects();
    Target MakeTarget();
    void FreeTarget(Target& target);
    void BindTarget(const Target& target);
    void RenderScene(const SceneFrame& frame);
    void RenderLayer(const LayerFrame& layer);
    void RenderItems(const LayerFrame& layer);
    void RenderItem(const DrawItem& item, bool linear);
    void RenderText(const DrawItem& item, bool linear);
    void RenderMaterial(const DrawItem& item);
    void CompositeTarget(const Target& source, const TransitionImpl::Quad& quad);
    void Queue(const BatchState& state, const Vertex* corners, int32_t count);
    void Flush();
    void SetTransform(uint32_t program, RectI source);
    void ApplyBlend(AlphaBlend blend);
    uint32_t Upload(TextureData& texture);
    std::array<int32_t, 4> Letterbox() const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    uint32_t generation_ = 0;  // tells this renderer's GL names from an earlier renderer's
    uint32_t program_ = 0;
    uint32_t vertexShader_ = 0;
    uint32_t vertexArray_ = 0;
    uint32_t vertexBuffer_ = 0;
    uint32_t samplers_[2][2] = {};  // [linear][clamp]
    Target screen_;
    Target scratch_;
    std::shared_ptr<TextureData> white_;
    RectI camera_{0, 0, kScreenWidth, kScreenHeight};
    std::vector<Vertex> batch_;
    BatchState batchState_;
    std::vector<FontData::GlyphQuad> glyphs_;
    bool batching_ = true;
    int32_t drawCalls_ = 0;
    int32_t drawCallsLastFrame_ = 0;
};

}  // namespace eng::core

#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/impl/DrawItem.h"
#include "engine/core/impl/SceneImpl.h"

namespace eng::core {

// A 64-bit digest of everything that decides a frame's picture: the scenes drawn, in order, with
// every draw's corners, texture coordinates, colours, texture, blend and priority, texts, materials
// and cameras, and the transitions' quads; apart from it, whether a texture drawn has pixels not yet
// uploaded, which must be shown even when nothing else changed.
class FrameFingerprint {
public:
    void Reset()
    {
        value_ = kStart;
        texturesChanged_ = false;
    }
    void AddScene(const SceneFrame& frame);
    void AddTransition(const SceneFrame* previous, const TransitionImpl::Quad& previousQuad, const SceneFrame* next,
                       const TransitionImpl::Quad& nextQuad);
    uint64_t Value() const { return value_; }
    // The digests of one draw, and of how a layer is shown (its cameras and filter), apart.
    static uint64_t OfItem(const LayerFrame& layer, const DrawItem& item);
    static uint64_t OfLayerView(const LayerFrame& layer);
    bool TexturesChanged() const { return texturesChanged_; }

private:
    static constexpr uint64_t kStart = 0x6a09e667f3bcc909ull;

    void Mix(uint64_t word);
    void MixFloat(float value);
    void MixPoints(const std::array<Vector2DF, 4>& points);
    void MixPointer(const void* pointer) { Mix(reinterpret_cast<uintptr_t>(pointer)); }
    void MixTexture(const TextureData* texture);
    void MixString(const std::string& text);
    void MixString(const std::u16string& text);
    void MixLayer(const LayerFrame& layer);
    void MixLayerView(const LayerFrame& layer);
    void MixItem(const LayerFrame& layer, const DrawItem& item);
    void MixQuad(const TransitionImpl::Quad& quad);

    uint64_t value_ = kStart;
    bool texturesChanged_ = false;
};

}  // namespace eng::core

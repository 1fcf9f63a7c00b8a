/*
 * Folds what a frame draws into one running 64-bit value, word by word, so that frames can be
 * compared by a number. A scene goes in layer by layer: the layer's view, then its draws in
 * drawing order, with texts and materials found through the draw's detail index. Each step works
 * on the value before it, so order counts as well as content. OfItem and OfLayerView run the same
 * steps on a fresh digest. Textures, fonts and shaders go in by address, not content.
 */
#include "engine/core/impl/FrameFingerprint.h"

#include <cstring>

namespace eng::core {

namespace {

uint64_t ColorWord(const std::array<Color, 4>& colors)
{
    uint64_t words[2];
    static_assert(sizeof(colors) == sizeof(words));
    std::memcpy(words, colors.data(), sizeof(words));
    // The factor makes order count: a plain sum would stay the same if corners 0 and 1 swapped
    // colours with corners 2 and 3.
    return words[0] * 31 + words[1];
}

}  // namespace

// One multiply and shift per word: enough to tell pictures apart, cheap beside drawing them.
void FrameFingerprint::Mix(uint64_t word)
{
    value_ = (value_ ^ word) * 0x9e3779b97f4a7c15ull;
    // A product's low bits depend only on the low bits of its factors; the shift brings the high
    // bits down to them.
    value_ ^= value_ >> 29;
}

void FrameFingerprint::MixFloat(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    Mix(bits);
}

void FrameFingerprint::MixPoints(const std::array<Vector2DF, 4>& points)
{
    for (const Vector2DF& point : points) {
        MixFloat(point.X);
        MixFloat(point.Y);
    }
}

void FrameFingerprint::MixTexture(const TextureData* texture)
{
    MixPointer(texture);
    // Stays set until Reset, so one texture with pending pixels is enough for the whole frame.
    texturesChanged_ = texturesChanged_ || (texture != nullptr && texture->dirty);
}

void FrameFingerprint::MixString(const std::string& text)
{
    // The length goes first so that neighbouring strings cannot run together: "ab", "c" and "a",
    // "bc" differ.
    Mix(text.size());
    for (const char c : text) {
        Mix(static_cast<unsigned char>(c));
    }
}

void FrameFingerprint::MixString(const std::u16string& text)
{
    Mix(text.size());
    for (const char16_t c : text) {
        Mix(c);
    }
}

void FrameFingerprint::AddScene(const SceneFrame& frame)
{
    Mix(frame.layers.size());
    for (const auto& layer : frame.layers) {
        MixLayer(layer);
    }
}

uint64_t FrameFingerprint::OfItem(const LayerFrame& layer, const DrawItem& item)
{
    FrameFingerprint digest;
    digest.MixItem(layer, item);
    return digest.Value();
}

uint64_t FrameFingerprint::OfLayerView(const LayerFrame& layer)
{
    FrameFingerprint digest;
    digest.MixLayerView(layer);
    return digest.Value();
}

void FrameFingerprint::MixLayer(const LayerFrame& layer)
{
    MixLayerView(layer);
    Mix(layer.order.size());
    for (const uint32_t index : layer.order) {
        MixItem(layer, layer.items[index]);
    }
}

void FrameFingerprint::MixLayerView(const LayerFrame& layer)
{
    Mix(layer.linearFilter ? 1 : 0);
    Mix(layer.cameras.size());
    for (const auto& [source, destination] : layer.cameras) {
        for (const RectI& rect : {source, destination}) {
            // Without the inner cast a negative X would fill the upper half with ones and hide Y.
            // X = -1, Y = 2 gives 0x00000002ffffffff.
            Mix(static_cast<uint32_t>(rect.X) | static_cast<uint64_t>(static_cast<uint32_t>(rect.Y)) << 32);
            Mix(static_cast<uint32_t>(rect.Width) | static_cast<uint64_t>(static_cast<uint32_t>(rect.Height)) << 32);
        }
    }
}

void FrameFingerprint::MixItem(const LayerFrame& layer, const DrawItem& item)
{
    MixPoints(item.positions);
    MixPoints(item.uvs);
    Mix(ColorWord(item.colors));
    MixTexture(item.texture);
    Mix(static_cast<uint64_t>(static_cast<uint32_t>(item.priority)) << 32 | static_cast<uint64_t>(item.kind) << 24 |
        static_cast<uint64_t>(item.blend) << 16 | static_cast<uint64_t>(item.corners));
    if (item.kind == DrawRecord::Kind::Text) {
        const TextDraw& text = layer.texts[item.detail];
        MixPointer(text.font.get());
        MixString(text.text);
        Mix(static_cast<uint64_t>(text.direction));
        const Affine& t = text.transform;
        for (const float value : {text.lineSpacing, t.a, t.b, t.c, t.d, t.tx, t.ty}) {
            MixFloat(value);
        }
    } else if (item.kind == DrawRecord::Kind::Material) {
        const MaterialState& material = *layer.materials[item.detail];
        MixPointer(material.shader.get());
        for (const auto& slot : material.textures) {
            MixString(slot.name);
            MixTexture(slot.texture.get());
            Mix(static_cast<uint64_t>(slot.filter) << 8 | static_cast<uint64_t>(slot.wrap));
        }
        for (const auto& [name, vector] : material.vectors) {
            MixString(name);
            MixFloat(vector.X);
            MixFloat(vector.Y);
        }
    }
}

void FrameFingerprint::MixQuad(const TransitionImpl::Quad& quad)
{
    MixPoints(quad.positions);
    MixPoints(quad.uvs);
    Mix(ColorWord(quad.colors));
}

void FrameFingerprint::AddTransition(const SceneFrame* previous, const TransitionImpl::Quad& previousQuad,
                                     const SceneFrame* next, const TransitionImpl::Quad& nextQuad)
{
    Mix(0x7472616e73ull);  // a transition, apart from any scene drawn alone
    for (const SceneFrame* scene : {previous, next}) {
        // The marker tells a scene that only leaves from the same scene that only arrives.
        Mix(scene != nullptr ? 1 : 0);
        if (scene != nullptr) {
            AddScene(*scene);
        }
    }
    MixQuad(previousQuad);
    MixQuad(nextQuad);
}

}  // namespace eng::core

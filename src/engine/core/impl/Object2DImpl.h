/*
 * Holds the state of each kind of object and its way into a layer's frame. The layer reaches
 * objects through DrawSource and asks for items, and for camera rectangles, when it builds a
 * frame; setters draw nothing. ObjectBase joins that with the counted interface, and
 * DrawnObjectBase adds what texture and text objects share. OnDrawPass does nothing by default and
 * moves effects on by a frame, so it must run before the frame is built for their new state to
 * show.
 */
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "engine/core/Objects.h"
#include "engine/core/impl/Counted.h"
#include "engine/core/impl/DrawItem.h"
#include "engine/core/impl/EffectImpl.h"
#include "engine/core/impl/FontImpl.h"
#include "engine/core/impl/Texture2DImpl.h"

namespace eng::core {

// What a layer asks of its objects when it builds a frame.
class DrawSource {
public:
    virtual ~DrawSource() = default;
    // Const, so building a frame cannot move an object on; a hidden object has to check for itself
    // and add nothing.
    virtual void AppendItems(LayerFrame& frame) const = 0;
    // A drawn camera gives its rectangles.
    virtual bool GetCamera(RectI& source, RectI& destination) const { return false; }
};

// The state every object shares.
template <typename Interface>
class ObjectBase : public Counted<Interface>, public DrawSource {
public:
    bool GetIsAlive() const override { return alive_; }
    // Only hides the object here; the layer holds it until RemoveObject.
    void SetIsAlive(bool alive) override { alive_ = alive; }
    bool GetIsDrawn() const override { return drawn_; }
    void SetIsDrawn(bool drawn) override { drawn_ = drawn; }
    Vector2DF GetPosition() const override { return position_; }
    void SetPosition(Vector2DF position) override { position_ = position; }
    Vector2DF GetScale() const override { return scale_; }
    void SetScale(Vector2DF scale) override { scale_ = scale; }
    float GetAngle() const override { return angle_; }
    void SetAngle(float degrees) override { angle_ = degrees; }
    void OnDrawPass() override {}

protected:
    bool Visible() const { return alive_ && drawn_; }

    bool alive_ = true;
    bool drawn_ = true;
    Vector2DF position_;
    Vector2DF scale_{1, 1};
    float angle_ = 0;
};

// For objects with one colour, blend mode and centre. Effects do without it, as their colours and
// blend come from the effect data.
template <typename Interface>
class DrawnObjectBase : public ObjectBase<Interface> {
public:
    Color GetColor() const override { return color_; }
    void SetColor(Color color) override { color_ = color; }
    int32_t GetDrawingPriority() const override { return priority_; }
    void SetDrawingPriority(int32_t priority) override { priority_ = priority; }
    AlphaBlend GetAlphaBlendMode() const override { return blend_; }
    void SetAlphaBlendMode(AlphaBlend blend) override { blend_ = blend; }
    Vector2DF GetCenterPosition() const override { return center_; }
    void SetCenterPosition(Vector2DF center) override { center_ = center; }

protected:
    // `this->` is needed because the base depends on the template parameter, and plain names would
    // not be looked up there.
    Affine Placement() const { return Affine::Place(this->position_, center_, this->scale_, this->angle_); }

    Color color_;
    int32_t priority_ = 0;
    AlphaBlend blend_ = AlphaBlend::Blend;
    Vector2DF center_;
};

class TextureObject2DImpl : public DrawnObjectBase<TextureObject2D> {
public:
    Texture2D* GetTexture() const override { return texture_.Get(); }
    void SetTexture(Texture2D* texture) override { texture_ = Ref<Texture2D>::Share(texture); }
    RectF GetSrc() const override { return source_; }
    void SetSrc(RectF source) override
    {
        source_ = source;
        // No setter takes this back, so from now on the source rectangle, not the texture, sets
        // the size.
        hasSource_ = true;
    }
    bool GetTurnLR() const override { return mirrored_; }
    void SetTurnLR(bool mirrored) override { mirrored_ = mirrored; }
    void AppendItems(LayerFrame& frame) const override;

private:
    Ref<Texture2D> texture_;
    RectF source_;
    bool hasSource_ = false;
    // Flips only the texture coordinates; the corners and the centre stay put.
    bool mirrored_ = false;
};

class TextObject2DImpl : public DrawnObjectBase<TextObject2D> {
public:
    Font* GetFont() const override { return font_.Get(); }
    void SetFont(Font* font) override { font_ = Ref<Font>::Share(font); }
    std::u16string GetText() const override { return text_; }
    void SetText(const std::u16string& text) override { text_ = text; }
    WritingDirection GetWritingDirection() const override { return direction_; }
    void SetWritingDirection(WritingDirection direction) override { direction_ = direction; }
    float GetLineSpacing() const override { return lineSpacing_; }
    void SetLineSpacing(float spacing) override { lineSpacing_ = spacing; }
    void AppendItems(LayerFrame& frame) const override;

private:
    Ref<Font> font_;
    std::u16string text_;
    WritingDirection direction_ = WritingDirection::Horizontal;
    float lineSpacing_ = 0;
};

// Adds no items of its own; the layer asks GetCamera for its rectangles instead.
class CameraObject2DImpl : public ObjectBase<CameraObject2D> {
public:
    RectI GetSrc() const override { return source_; }
    void SetSrc(RectI source) override { source_ = source; }
    RectI GetDst() const override { return destination_; }
    void SetDst(RectI destination) override { destination_ = destination; }
    void AppendItems(LayerFrame&) const override {}
    bool GetCamera(RectI& source, RectI& destination) const override;

private:
    RectI source_{0, 0, kScreenWidth, kScreenHeight};
    RectI destination_{0, 0, kScreenWidth, kScreenHeight};
};

// Can run several plays of one effect at once, each with its own particles, frame count and
// handle.
class EffectObject2DImpl : public ObjectBase<EffectObject2D> {
public:
    Effect* GetEffect() const override { return effect_.Get(); }
    void SetEffect(Effect* effect) override;
    int32_t Play() override;
    // Takes the particles away at once, whereas StopRoot lets them live out.
    void Stop() override { plays_.clear(); }
    void StopRoot() override;
    // After StopRoot this stays true until an OnDrawPass finds the last particle gone.
    bool GetIsPlaying() const override { return !plays_.empty(); }
    // Best set before playing, as stored particle positions are not converted.
    void SetSyncEffects(bool follow) override { follow_ = follow; }
    void SetEffectRotationX(float degrees) override { tilt_ = degrees; }
    void SetEffectRotationY(float degrees) override { turn_ = degrees; }
    int32_t GetDrawingPriority() const override { return priority_; }
    void SetDrawingPriority(int32_t priority) override { priority_ = priority; }
    // Advances every play by one frame.
    void OnDrawPass() override;
    void AppendItems(LayerFrame& frame) const override;

    // Most particles one play keeps.
    static constexpr size_t kMaxParticles = 4096;

private:
    struct Particle {
        Vector2DF position;  // from the object (following) or absolute
        Vector2DF velocity;
        // In passes; at the effect's life the particle is removed.
        int32_t age = 0;
    };
    struct PlayState {
        int32_t handle = 0;
        int32_t frame = 0;
        // Once false, the play only waits for its particles to die.
        bool emitting = true;
        std::vector<Particle> particles;
    };

    void Emit(PlayState& play);
    void AddParticle(const Particle& particle, DrawItem& item) const;

    Ref<Effect> effect_;
    std::shared_ptr<const EffectData> data_;
    std::vector<PlayState> plays_;
    int32_t nextHandle_ = 0;
    bool follow_ = false;
    // In degrees, used through the cosine: 60 halves the height.
    float tilt_ = 0;
    float turn_ = 0;
    int32_t priority_ = 0;
    // A fixed seed, so the same calls give the same particles each run.
    std::minstd_rand random_{12345};
};

}  // namespace eng::core

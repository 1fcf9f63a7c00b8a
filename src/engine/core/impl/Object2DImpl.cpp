/*
 * Turns the state of texture, text and effect objects into draw items and gives out a camera's
 * rectangles. Hidden or incomplete objects add nothing, and building items changes no object.
 * Effects also move with time: Play starts a play, each OnDrawPass moves its particles, emits new
 * ones and drops finished plays, and AppendItems draws what the last pass left.
 */
#include "engine/core/impl/Object2DImpl.h"

#include <algorithm>
#include <cmath>

namespace eng::core {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

uint8_t Mix(uint8_t from, uint8_t to, float t)
{
    // The difference is taken as int, so falling channels work: 200 to 100 at 0.5 gives 150.
    return static_cast<uint8_t>(std::clamp(from + (to - from) * t, 0.0f, 255.0f));
}

}  // namespace

void TextureObject2DImpl::AppendItems(LayerFrame& frame) const
{
    const auto& texture = DataOf(texture_.Get());
    // One of the two must give a size; past this check, a missing source rectangle means the
    // texture is there.
    if (!Visible() || (!texture && !hasSource_)) {
        return;
    }
    const RectF source = hasSource_ ? source_ : RectF{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    DrawItem& item = frame.AddItem();
    item.priority = priority_;
    item.blend = blend_;
    item.positions = Corners({0, 0, source.Width, source.Height}, Placement());
    item.colors.fill(color_);
    RectF uv{0, 0, 1, 1};
    if (texture && texture->width > 0 && texture->height > 0) {
        const float width = static_cast<float>(texture->width);
        const float height = static_cast<float>(texture->height);
        // A source of (32, 0, 32, 64) in a 128 by 64 texture gives (0.25, 0, 0.25, 1).
        uv = {source.X / width, source.Y / height, source.Width / width, source.Height / height};
    }
    if (mirrored_) {
        // Starts at the right edge and runs back: 0.25 with width 0.25 becomes 0.5 with width
        // -0.25.
        uv.X += uv.Width;
        uv.Width = -uv.Width;
    }
    item.uvs = UvCorners(uv);
    item.texture = frame.Keep(texture);
}

void TextObject2DImpl::AppendItems(LayerFrame& frame) const
{
    if (!Visible() || !font_ || text_.empty()) {
        return;
    }
    DrawItem item;
    item.priority = priority_;
    item.blend = blend_;
    item.positions[0] = position_;
    item.colors.fill(color_);
    frame.AddText(std::move(item), {DataOf(font_.Get()), text_, direction_, lineSpacing_, Placement()});
}

bool CameraObject2DImpl::GetCamera(RectI& source, RectI& destination) const
{
    source = source_;
    destination = destination_;
    // The rectangles are filled in either way; they count only when this is true.
    return Visible() && source_.Width > 0 && source_.Height > 0;
}

void EffectObject2DImpl::SetEffect(Effect* effect)
{
    effect_ = Ref<Effect>::Share(effect);
    // Plays already running go on with the new data; with none, the next OnDrawPass clears them.
    data_ = effect != nullptr ? static_cast<EffectImpl*>(effect)->Data() : nullptr;
}

int32_t EffectObject2DImpl::Play()
{
    if (!data_) {
        return -1;
    }
    // Shows nothing until the next OnDrawPass emits the first particles.
    plays_.push_back({nextHandle_, 0, true, {}});
    return nextHandle_++;
}

void EffectObject2DImpl::StopRoot()
{
    for (auto& play : plays_) {
        play.emitting = false;
    }
}

void EffectObject2DImpl::Emit(PlayState& play)
{
    const auto& effect = data_->description;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Particles beyond the cap are dropped, not put off.
    for (int32_t i = 0; i < effect.perEmission && play.particles.size() < kMaxParticles; ++i) {
        const float speed = effect.speedMin + (effect.speedMax - effect.speedMin) * unit(random_);
        const float angle = (effect.angleMin + (effect.angleMax - effect.angleMin) * unit(random_)) * kDegrees;
        Particle particle;
        particle.position = follow_ ? Vector2DF{} : position_;
        particle.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        play.particles.push_back(particle);
    }
}

void EffectObject2DImpl::OnDrawPass()
{
    if (!data_) {
        plays_.clear();
        return;
    }
    const auto& effect = data_->description;
    for (auto& play : plays_) {
        for (auto& particle : play.particles) {
            // Position moves before gravity acts: speed 2 with gravity 0.5 moves 2, then 2.5. New
            // particles are emitted after this loop, so they start out unmoved at age 0.
            particle.position.X += particle.velocity.X;
            particle.position.Y += particle.velocity.Y;
            particle.velocity.Y += effect.gravity;
            ++particle.age;
        }
        std::erase_if(play.particles, [&](const Particle& particle) { return particle.age >= effect.life; });
        // Frames count from 0, so emitFrames 10 with interval 4 emits on 0, 4 and 8.
        if (play.emitting && !effect.looping && play.frame >= effect.emitFrames) {
            play.emitting = false;
        }
        if (play.emitting && play.frame % effect.interval == 0) {
            Emit(play);
        }
        ++play.frame;
    }
    // A looping play leaves here only after StopRoot and the end of its last particle.
    std::erase_if(plays_, [](const PlayState& play) { return !play.emitting && play.particles.empty(); });
}

void EffectObject2DImpl::AddParticle(const Particle& particle, DrawItem& item) const
{
    const auto& effect = data_->description;
    const float t = static_cast<float>(particle.age) / static_cast<float>(effect.life);
    const float side = effect.size * (effect.startScale + (effect.endScale - effect.startScale) * t);
    // Tilting about the horizontal axis flattens the effect vertically, turning about the vertical
    // axis flattens it horizontally.
    const Vector2DF squash{std::cos(turn_ * kDegrees), std::cos(tilt_ * kDegrees)};
    // `place` adds the object's position, so absolute particles give it up first.
    const Vector2DF offset = follow_ ? particle.position : Vector2DF{particle.position.X - position_.X, particle.position.Y - position_.Y};
    const Affine place = Affine::Place(position_, {}, {scale_.X * squash.X, scale_.Y * squash.Y}, angle_);
    const Vector2DF center = place.Apply(offset);
    // Centred on half the side, so the quad turns about its own middle.
    const Affine quad = Affine::Place(center, {side / 2, side / 2}, {scale_.X * squash.X, scale_.Y * squash.Y}, angle_);

    item.kind = DrawRecord::Kind::Particle;
    item.priority = priority_;
    item.blend = effect.blend;
    item.positions = Corners({0, 0, side, side}, quad);
    item.colors.fill(Color{Mix(effect.startColor.R, effect.endColor.R, t), Mix(effect.startColor.G, effect.endColor.G, t),
                           Mix(effect.startColor.B, effect.endColor.B, t), Mix(effect.startColor.A, effect.endColor.A, t)});
    // The upper limit holds the last frame if rounding reaches the count.
    const int32_t frame = std::min(effect.frames - 1, static_cast<int32_t>(t * effect.frames));
    const float width = 1.0f / effect.columns;
    const float height = 1.0f / effect.rows;
    // Frames run row by row: frame 6 in 4 columns is column 2, row 1.
    item.uvs = UvCorners({(frame % effect.columns) * width, (frame / effect.columns) * height, width, height});
    item.texture = data_->texture.get();  // held by the frame (AppendItems)
}

void EffectObject2DImpl::AppendItems(LayerFrame& frame) const
{
    if (!Visible() || !data_) {
        return;
    }
    frame.Keep(data_->texture);
    for (const auto& play : plays_) {
        for (const auto& particle : play.particles) {
            AddParticle(particle, frame.AddItem());
        }
    }
}

}  // namespace eng::core

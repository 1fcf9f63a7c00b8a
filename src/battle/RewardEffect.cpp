/*
 * Floats a number with an optional picture beside it, moving and fading it each frame until it
 * disposes of itself. The combo and money effects differ only in priority, velocity and
 * acceleration.
 */
#include "battle/RewardEffect.h"

#include <algorithm>
#include <cmath>

#include "battle/FloatingText.h"
#include "view/FieldProjection.h"

namespace Kw::Game {

RewardEffect::RewardEffect(std::shared_ptr<eng::Font> font, std::shared_ptr<eng::Texture2D> picture, int32_t value,
                           const Motion& motion)
    : velocity_(motion.velocity), acceleration_(motion.acceleration), picture_(std::move(picture))
{
    SetFont(std::move(font));
    SetText(DecimalText(value));
    // Comes after the font and text, since the text's size depends on both.
    CentreText(*this);
    SetDrawingPriority(motion.priority);
}

void RewardEffect::OnUpdate()
{
    const eng::Vector2DF position = GetPosition();
    SetPosition(position.X + velocity_.X, position.Y + velocity_.Y);
    // Velocity changes after the move, so a combo number rises 3 pixels first, then 2.98.
    velocity_ = eng::Add(velocity_, acceleration_);
    const float fade = std::cos(static_cast<float>(frame_) / 60.0f * 3.14f * 0.5f);
    eng::Color color = GetColor();
    // The cosine takes alpha from 255 at frame 0 to 180 at frame 30 and about 0 at frame 60. The
    // clamp keeps a negative value out of the unsigned conversion.
    color.A = static_cast<uint8_t>(std::clamp(fade, 0.0f, 1.0f) * 255.0f);
    SetColor(color);
    if (frame_ == kLastFrame) {
        Dispose();
    }
    ++frame_;
}

void RewardEffect::DrawExtra()
{
    if (!picture_) {
        return;
    }
    const auto size = picture_->GetSize();
    const eng::Vector2DF position = GetPosition();
    const eng::Vector2DF centre = GetCoreDrawnObject()->GetCenterPosition();
    const float width = static_cast<float>(size.X);
    // Drawn at half size with its right edge on the text's left edge: position 500, centre 40 and
    // width 64 span 428 to 460. Using the text's colour makes both fade together.
    DrawRectangleImmediate({position.X - centre.X - width * 0.5f, position.Y - centre.Y, width * 0.5f,
                                   static_cast<float>(size.Y) * 0.5f},
                                  GetColor(), {0, 0, 1, 1}, picture_, eng::core::AlphaBlend::Blend,
                                  GetDrawingPriority());
}

ComboEffect::ComboEffect(std::shared_ptr<eng::Font> font, std::shared_ptr<eng::Texture2D> picture, int32_t combo)
    : RewardEffect(std::move(font), std::move(picture), combo, {kComboNumberPriority, {0.0f, -3.0f}, {0.0f, 0.02f}})
{
}

MoneyEffect::MoneyEffect(std::shared_ptr<eng::Font> font, std::shared_ptr<eng::Texture2D> picture, int32_t money)
    : RewardEffect(std::move(font), std::move(picture), money, {kMoneyNumberPriority, {0.0f, -2.0f}, {0.0f, 0.04f}})
{
}

}  // namespace Kw::Game

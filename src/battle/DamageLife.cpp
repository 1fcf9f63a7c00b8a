/*
 * Shows a picture whose opacity swells and sinks with a frame counter until it disposes itself.
 */
#include "battle/DamageLife.h"

#include <cmath>

namespace Kw::Game {
namespace {

constexpr int32_t kLastFrame = 178;
// The pulse's own approximation of pi.
constexpr float kPulsePi = 3.14f;

}  // namespace

void DamageLife::SetUpOnHud(LayerUI&)
{
    SetTexture(eng::LoadTexture2D(u"UI/Battle/DamageLife.png"));
    SetPosition(0.0f, 0.0f);
    SetDrawingPriority(1);
}

void DamageLife::UpdateOnHud(LayerUI&)
{
    // Squaring the sine keeps the opacity from going negative and makes one pulse last 30 frames,
    // strongest at frame 15.
    const float wave = std::sin(static_cast<float>(frameCount_) / 30.0f * kPulsePi);
    SetColor({255, 255, 255, static_cast<uint8_t>(255.0f * wave * wave)});
    if (frameCount_ > kLastFrame) {
        Dispose();
    }
    ++frameCount_;
}

}  // namespace Kw::Game

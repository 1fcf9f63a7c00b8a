/*
 * Fixes a damage number's text, size, launch and colour at construction, then plays its flight one
 * step per update; the starting size also scales velocity and pull, so bigger hits fly wider arcs
 * in the same time.
 */
#include "battle/DamageEffect.h"

#include <algorithm>
#include <cmath>

#include "battle/FloatingText.h"
#include "view/FieldProjection.h"

namespace Kw::Game {
namespace {

constexpr int32_t kInfiniteDamage = 10000;
constexpr float kFade = 0.98f;

}  // namespace

std::u16string DamageEffect::Text(int32_t damage)
{
    return damage < kInfiniteDamage ? DecimalText(damage) : u"∞";
}

float DamageEffect::StartScale(int32_t damage)
{
    // In double, so that no damage a host may send overflows.
    const double growth = std::min(std::max(static_cast<double>(damage) - 5.0, 0.0) / 45.0, 2.0);
    // Damage 50 gives 45 / 45 = 1 and so a size of 1.8; from 95 on the growth stays at 2.
    return 0.8f + static_cast<float>(growth);
}

DamageEffect::DamageEffect(std::shared_ptr<eng::Font> font, int32_t damage, int32_t random)
    : scale_(StartScale(damage))
{
    SetFont(std::move(font));
    SetText(Text(damage));
    CentreText(*this);
    SetDrawingPriority(kDamageNumberPriority);
    const float sideways = static_cast<float>(random) / 32767.0f * 2.0f - 1.0f;
    // The upward part is 1 before normalising, so the length is never zero and the jump leans at
    // most 45 degrees: random 0 gives -1 sideways, 32767 gives 1.
    const float length = std::hypot(sideways, 1.0f);
    velocity_ = {sideways / length * 2.0f * scale_, -1.0f / length * 2.0f * scale_};
    acceleration_ = {0.0f, 0.15f * scale_};
    if (damage >= 50) {
        SetColor(eng::MakeColor(255, 0, 0, 255));
    } else if (damage >= 25) {
        SetColor(eng::MakeColor(255, 255, 0, 255));
    }
}

void DamageEffect::OnUpdate()
{
    const eng::Vector2DF position = GetPosition();
    SetPosition(position.X + velocity_.X, position.Y + velocity_.Y);
    velocity_ = eng::Add(velocity_, acceleration_);
    // Over 41 updates 0.98 multiplies down to about 0.44, so the number goes while still partly
    // visible.
    scale_ *= kFade;
    alpha_ *= kFade;
    SetScale(scale_, scale_);
    eng::Color color = GetColor();
    color.A = static_cast<uint8_t>(alpha_ * 255.0f);
    SetColor(color);
    if (frame_ == kLastFrame) {
        Dispose();
    }
    ++frame_;
}

}  // namespace Kw::Game

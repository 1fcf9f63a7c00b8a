/*
 * Shows one attack's icon, cool-down gauge and level on the HUD. SetUpOnHud takes the layout
 * elements and makes the icon's centre the anchor; UpdateOnHud then turns the heroine's cool-down
 * and menu slot into ratio_ and scale_, from which DrawOnHud crops the gauge and shrinks
 * everything towards that anchor. Set-up has to come first, because drawing reads gauge_,
 * gaugeOffset_ and levelFont_.
 */
#include "battle/Weapon_UI.h"

#include <algorithm>

#include "model/client/Player.h"

namespace Kw::Game {
namespace {

constexpr const char16_t* kIcons[] = {u"Attack_Normal", u"Attack_Sub1", u"Attack_Sub2"};
constexpr const char16_t* kGauges[] = {u"Attack_Normal_Gage", u"Attack_Sub1_Gage", u"Attack_Sub2_Gage"};
constexpr eng::Color kCoolingDown{100, 100, 100, 255};

}  // namespace

void Weapon_UI::SetUpOnHud(LayerUI& hud)
{
    // An attack_ outside 0 to 2 still gets the nearest icon here, while UpdateOnHud skips the
    // cool-down lookup for it.
    const size_t index = static_cast<size_t>(std::clamp(attack_, 0, 2));
    levelFont_ = eng::LoadFont(u"Font/LevelUI.aff");
    const HudLayout::Element icon = hud.GetLayout().Find(kIcons[index]);
    gauge_ = hud.GetLayout().Find(kGauges[index]);
    SetTexture(icon.texture);
    const float halfWidth = static_cast<float>(icon.area.Width / 2);
    const float halfHeight = static_cast<float>(icon.area.Height / 2);
    const eng::Vector2DF centre{static_cast<float>(icon.area.X) + halfWidth, static_cast<float>(icon.area.Y) + halfHeight};
    SetPosition(centre.X, centre.Y);
    SetCenterPosition(halfWidth, halfHeight);
    // With the icon centred at x = 100 and the gauge starting at 80 the offset is 20; at scale 0.8
    // the gauge is drawn from 100 - 16 = 84.
    gaugeOffset_ = {centre.X - static_cast<float>(gauge_.area.X), centre.Y - static_cast<float>(gauge_.area.Y)};
}

void Weapon_UI::UpdateOnHud(LayerUI& hud)
{
    scale_ = 1.0f;
    ratio_ = 0.0f;
    if (const KwM::Game::Player* heroine = hud.LocalHeroine(); heroine != nullptr && attack_ >= 0 && attack_ < 3) {
        scale_ = heroine->menuSlot != KwM::Game::Player::kMenuAttack ? kShrunk : 1.0f;
        const int32_t remaining = heroine->coolDowns[static_cast<size_t>(attack_)];
        const int32_t total = heroine->coolDownMaxima[static_cast<size_t>(attack_)];
        // A zero in either number leaves ratio_ at exactly 0, which the colour test below reads as
        // ready.
        if (remaining != 0 && total != 0) {
            ratio_ = HudShare(static_cast<float>(remaining), static_cast<float>(total));
        }
    }
    SetColor(ratio_ == 0.0f ? eng::Color{} : kCoolingDown);
    SetScale(scale_, scale_);
}

void Weapon_UI::DrawOnHud(LayerUI& hud)
{
    if (hud.LocalHeroine() == nullptr) {
        return;
    }
    const eng::Vector2DF at = GetPosition();
    // At ratio_ 0.25 both the drawn width and the source rectangle stop at 0.75, so the picture is
    // cut off at the right and not squeezed.
    const float filled = 1.0f - ratio_;
    DrawRectangleImmediate({at.X - gaugeOffset_.X * scale_, at.Y - gaugeOffset_.Y * scale_,
                            static_cast<float>(gauge_.area.Width) * scale_ * filled,
                            static_cast<float>(gauge_.area.Height) * scale_},
                           GetColor(), {0, 0, filled, 1}, gauge_.texture, eng::core::AlphaBlend::Blend,
                           GetDrawingPriority());
    const eng::Vector2DF level{static_cast<float>(gauge_.area.X) + 130.0f, static_cast<float>(gauge_.area.Y) - 5.0f};
    DrawTextImmediate({at.X + (level.X - at.X) * scale_, at.Y + (level.Y - at.Y) * scale_}, eng::Color{}, levelFont_,
                      DecimalText(hud.AttackLevel(attack_)), eng::core::WritingDirection::Horizontal,
                      eng::core::AlphaBlend::Blend, 0);
}

}  // namespace Kw::Game

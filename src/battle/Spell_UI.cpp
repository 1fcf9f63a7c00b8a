/*
 * Draws the spell picture with its gauge and level on top. Set-up takes both areas from the layout
 * and keeps the gauge's distance from the picture's bottom-right corner. Each update refreshes
 * ratio_ and scale_, and drawing then places the gauge and the texts by that same scale, so they
 * follow the picture as it shrinks.
 */
#include "battle/Spell_UI.h"

#include "model/client/Player.h"
#include "model/client/World.h"

namespace Kw::Game {
namespace {

constexpr float kFullGauge = 400.0f;

}  // namespace

void Spell_UI::SetUpOnHud(LayerUI& hud)
{
    levelFont_ = eng::LoadFont(u"Font/LevelUI.aff");
    labelFont_ = eng::LoadFont(u"Font/LevelTextUI.aff");
    const HudLayout::Element picture = hud.GetLayout().Find(u"Attack_Spell");
    gauge_ = hud.GetLayout().Find(u"Attack_Spell_Gage");
    SetTexture(picture.texture);
    ShowHeroinePicture(*this, hud.LocalHeroine(), u"Image/BattleLastWord/BattleLastWord_");
    const eng::core::RectI& area = picture.area;
    const eng::Vector2DF corner{static_cast<float>(area.X + area.Width), static_cast<float>(area.Y + area.Height)};
    // Position and centre are both the bottom-right corner, so at full size the picture fills its
    // layout area and scaling leaves that corner fixed.
    SetPosition(corner.X, corner.Y);
    SetCenterPosition(static_cast<float>(area.Width), static_cast<float>(area.Height));
    // With the corner at x 900 and the gauge at 820 the offset is 80; at scale 0.8 the gauge
    // starts at 900 - 64 = 836.
    gaugeOffset_ = {corner.X - static_cast<float>(gauge_.area.X), corner.Y - static_cast<float>(gauge_.area.Y)};
}

void Spell_UI::UpdateOnHud(LayerUI& hud)
{
    const KwM::Game::World* world = hud.GetWorld();
    // Without a world the ratio is 0, which leaves the picture fully covered.
    ratio_ = world != nullptr ? HudShare(static_cast<float>(world->GetSpellGauge(hud.GetLocalPlayerNumber(), 0)), kFullGauge)
                              : 0.0f;
    const KwM::Game::Player* heroine = hud.LocalHeroine();
    scale_ = heroine != nullptr && heroine->menuSlot != KwM::Game::Player::kMenuAttack ? kShrunk : 1.0f;
    SetScale(scale_, scale_);
}

void Spell_UI::DrawOnHud(LayerUI& hud)
{
    if (hud.LocalHeroine() == nullptr) {
        return;
    }
    const eng::Vector2DF at = GetPosition();
    const float covered = 1.0f - ratio_;
    // The source is cut by the same share as the height, so the cover is cropped rather than
    // squashed: at ratio 0.25 the top 0.75 of the gauge picture lies on the top 0.75 of its area.
    DrawRectangleImmediate({at.X - gaugeOffset_.X * scale_, at.Y - gaugeOffset_.Y * scale_,
                            static_cast<float>(gauge_.area.Width) * scale_,
                            static_cast<float>(gauge_.area.Height) * scale_ * covered},
                           GetColor(), {0, 0, 1, covered}, gauge_.texture, eng::core::AlphaBlend::Blend,
                           GetDrawingPriority());
    // Pulls a point of the gauge's top edge towards the fixed corner; the text's place moves with
    // the scale, while the font's size stays.
    const auto scaled = [&](float dx) {
        const float x = static_cast<float>(gauge_.area.X) + dx, y = static_cast<float>(gauge_.area.Y);
        return eng::Vector2DF{at.X + (x - at.X) * scale_, at.Y + (y - at.Y) * scale_};
    };
    DrawTextImmediate(scaled(10.0f), eng::Color{}, labelFont_, u"Level", eng::core::WritingDirection::Horizontal,
                      eng::core::AlphaBlend::Blend, 0);
    DrawTextImmediate(scaled(60.0f), eng::Color{}, levelFont_, DecimalText(hud.AttackLevel(3)),
                      eng::core::WritingDirection::Horizontal, eng::core::AlphaBlend::Blend, 0);
}

}  // namespace Kw::Game

/*
 * Draws the wave counter and the life over the status picture, reading the world afresh on each
 * draw and keeping only the font.
 */
#include "battle/Status_Coop_UI.h"

#include <algorithm>

#include "model/client/World.h"

namespace Kw::Game {
namespace {

constexpr eng::Color kShielded{128, 128, 255, 255};

}  // namespace

void Status_Coop_UI::SetUpOnHud(LayerUI& hud)
{
    const HudLayout::Element element = hud.GetLayout().Find(u"Status_Coop");
    SetTexture(element.texture);
    SetPosition(static_cast<float>(element.area.X), static_cast<float>(element.area.Y));
    SetDrawingPriority(1);
    font_ = eng::LoadFont(u"Font/StatusUI.aff");
}

void Status_Coop_UI::DrawOnHud(LayerUI& hud)
{
    KwM::Game::World* world = hud.GetWorld();
    const KwM::Game::World::Field* field = world != nullptr ? world->GetField(0) : nullptr;
    // A missing world leaves field null, so the first test also guards the GetStage call after it.
    if (field == nullptr || world->GetStage() == nullptr) {
        return;
    }
    const eng::Vector2DF at = GetPosition();
    const auto draw = [&](float x, const std::u16string& text, eng::Color color) {
        DrawTextImmediate({at.X + x, at.Y + 3.0f}, color, font_, text, eng::core::WritingDirection::Horizontal,
                          eng::core::AlphaBlend::Blend, GetDrawingPriority());
    };
    // Summed wide: both values are the host's.
    draw(140.0f, DecimalText(int64_t{field->life} + field->shield), field->shield >= 1 ? kShielded : eng::Color{});
    // The index counts from 0: with 10 waves, index 0 reads "1 / 10", and index 10, past the last
    // wave, still reads "10 / 10".
    const int64_t waves = world->GetStage()->GetCurrentDifficulty().waveCount;
    draw(50.0f, DecimalText(std::min(int64_t{world->waveIndex} + 1, waves)) + u" / " + DecimalText(waves), eng::Color{});
}

}  // namespace Kw::Game

#include "battle/Icon_UI.h"

#include "model/client/Player.h"
#include "model/client/World.h"

namespace Kw::Game {
namespace {

constexpr eng::Color kOutOfField{100, 100, 100, 255};
constexpr int32_t kStepsPerSecond = 60;

}  // namespace

void Icon_UI::SetUpOnHud(LayerUI& hud)
{
    RowElement_UI::SetUpOnHud(hud);
    // A heroine that is not there yet keeps the element's picture for the whole battle.
    ShowHeroinePicture(*this, hud.FindHeroine(GetPlayer()), u"Image/BattleIcon/BattleIcon_");
    const eng::Vector2DF corner = RowCorner();
    centre_ = {corner.X + static_cast<float>(Element().area.Width) / 2.0f,
               corner.Y + static_cast<float>(Element().area.Height) / 2.0f};
    PlaceInRow(centre_);
    font_ = eng::LoadFont(u"Font/MoneyUI.aff");
}

void Icon_UI::UpdateOnHud(LayerUI& hud)
{
    SetColor(hud.FindHeroine(GetPlayer()) != nullptr ? eng::Color{} : kOutOfField);
}

void Icon_UI::DrawOnHud(LayerUI& hud)
{
    const KwM::Game::World* world = hud.GetWorld();
    if (world == nullptr || hud.FindHeroine(GetPlayer()) != nullptr) {
        return;
    }
    const int32_t wait = world->GetRespawnCountdown(GetPlayer(), 0);
    if (wait < 1) {
        return;
    }
    const std::u16string text = DecimalText(wait / kStepsPerSecond);
    const eng::Vector2DF size = TextSize(font_, text);
    // The number is not scaled with a half-size row, only centred on its smaller icon.
    const float share = GetRow() == 0 ? 0.5f : 0.25f;
    DrawTextImmediate({centre_.X - size.X * share, centre_.Y - size.Y * share}, eng::Color{}, font_, text,
                      eng::core::WritingDirection::Horizontal, eng::core::AlphaBlend::Blend, GetDrawingPriority());
}

}  // namespace Kw::Game

/*
 * Draws the money plate and writes the amount of the world's field 0 over it. The plate's area and
 * texture are taken from the layout once at set-up, which also fixes the text's position.
 */
#include "battle/Money_UI.h"

#include "model/client/World.h"

namespace Kw::Game {

void Money_UI::SetUpOnHud(LayerUI& hud)
{
    plate_ = hud.GetLayout().Find(u"Money");
    SetFont(eng::LoadFont(u"Font/MoneyUI.aff"));
    SetPosition(static_cast<float>(plate_.area.X) + 70.0f, static_cast<float>(plate_.area.Y) + 20.0f);
    SetDrawingPriority(1);
}

void Money_UI::UpdateOnHud(LayerUI& hud)
{
    const KwM::Game::World* world = hud.GetWorld();
    const KwM::Game::World::Field* field = world != nullptr ? world->GetField(0) : nullptr;
    // A missing world or field gives an empty text, not a zero, while the plate is still drawn.
    SetText(field != nullptr ? DecimalText(field->money) : u"");
}

void Money_UI::DrawOnHud(LayerUI&)
{
    const eng::core::RectI& area = plate_.area;
    DrawRectangleImmediate({static_cast<float>(area.X), static_cast<float>(area.Y), static_cast<float>(area.Width),
                            static_cast<float>(area.Height)},
                           eng::Color{}, {0, 0, 1, 1}, plate_.texture, eng::core::AlphaBlend::Blend, 0);
}

}  // namespace Kw::Game

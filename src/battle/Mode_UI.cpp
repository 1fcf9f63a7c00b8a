/*
 * Shows the local heroine's menu text, or nothing without a heroine.
 */
#include "battle/Mode_UI.h"

#include "model/client/Player.h"

namespace Kw::Game {

void Mode_UI::SetUpOnHud(LayerUI&)
{
    SetFont(eng::LoadFont(u"Font/ConversationUI.aff"));
    SetColor({0, 255, 0, 255});
    SetPosition(480.0f, 320.0f);
    SetDrawingPriority(1);
}

void Mode_UI::UpdateOnHud(LayerUI& hud)
{
    std::u16string text;
    if (const KwM::Game::Player* heroine = hud.LocalHeroine()) {
        const KwM::Game::Player::MenuText menu = heroine->GetSpellMenuText();
        text = menu.text;
        SetColor(menu.enabled ? eng::Color{} : eng::Color{255, 0, 0, 255});
    }
    SetText(text);
    // Centred again each update because the text's width changes: 200 pixels wide starts at (960 -
    // 200) / 2 = 380.
    SetPosition((960.0f - TextSize(GetFont(), text).X) / 2.0f, 320.0f);
}

}  // namespace Kw::Game

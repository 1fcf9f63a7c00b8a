/*
 * Gives the bar the heroine's MP share, or zero when the HUD finds no heroine.
 */
#include "battle/MP_UI.h"

#include "model/client/Player.h"

namespace Kw::Game {

void MP_UI::UpdateOnHud(LayerUI& hud)
{
    const KwM::Game::Player* heroine = hud.FindHeroine(GetPlayer());
    ShowShare(heroine != nullptr ? HudShare(heroine->mp, heroine->maxMp) : 0.0f);
}

}  // namespace Kw::Game

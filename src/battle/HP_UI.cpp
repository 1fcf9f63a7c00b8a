/*
 * Sets the bar from HP over maximum, looking the heroine up anew at each update.
 */
#include "battle/HP_UI.h"

#include "model/client/Player.h"

namespace Kw::Game {

void HP_UI::UpdateOnHud(LayerUI& hud)
{
    const KwM::Game::Player* heroine = hud.FindHeroine(GetPlayer());
    ShowShare(heroine != nullptr ? HudShare(heroine->hp, heroine->maxHp) : 0.0f);
}

}  // namespace Kw::Game

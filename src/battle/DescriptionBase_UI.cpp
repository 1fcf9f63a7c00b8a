/*
 * Places a dark panel once and decides anew on each update whether it is drawn.
 */
#include "battle/DescriptionBase_UI.h"

#include "model/client/Player.h"

namespace Kw::Game {

void DescriptionBase_UI::SetUpOnHud(LayerUI&)
{
    SetPosition(280.0f, 370.0f);
    SetSrc(0.0f, 0.0f, 400.0f, 100.0f);
    SetColor({0, 0, 0, 160});
}

void DescriptionBase_UI::UpdateOnHud(LayerUI& hud)
{
    const KwM::Game::Player* heroine = hud.LocalHeroine();
    // With the attack slot selected, -1 means that no skill is armed, so the panel hides.
    SetIsDrawn(heroine != nullptr && !hud.IsStageOver() &&
               (heroine->menuSlot != KwM::Game::Player::kMenuAttack || heroine->selectedSkill != -1));
}

}  // namespace Kw::Game

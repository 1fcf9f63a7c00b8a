#pragma once

#include "battle/HudWidget.h"
#include "engine/TextObject2D.h"

namespace Kw::Game {

// The battle menu's help for the local heroine's selection, white while its action is possible and
// red (saying why) while not.
class Mode_UI : public HudWidget<eng::TextObject2D> {
protected:
    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;
};

}  // namespace Kw::Game

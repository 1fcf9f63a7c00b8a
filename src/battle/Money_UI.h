#pragma once

#include "battle/HudLayout.h"
#include "battle/HudWidget.h"
#include "engine/TextObject2D.h"

namespace Kw::Game {

// The money counter: the shared money written over its plate.
class Money_UI : public HudWidget<eng::TextObject2D> {
protected:
    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;
    void DrawOnHud(LayerUI& hud) override;

private:
    HudLayout::Element plate_;
};

}  // namespace Kw::Game

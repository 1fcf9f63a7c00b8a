#pragma once

#include "battle/HudWidget.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// The translucent black panel under the description, shown while the local heroine has a trap
// slot or the sale selected, or a skill armed.
class DescriptionBase_UI : public HudWidget<eng::TextureObject2D> {
protected:
    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;
};

}  // namespace Kw::Game

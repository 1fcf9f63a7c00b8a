#pragma once

#include <memory>

#include "battle/HudWidget.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// The wave and life counter: "wave / waves" (never past the stage's wave count) and the life with
// the shield added, light blue while a shield stands.
class Status_Coop_UI : public HudWidget<eng::TextureObject2D> {
protected:
    void SetUpOnHud(LayerUI& hud) override;
    void DrawOnHud(LayerUI& hud) override;

private:
    std::shared_ptr<eng::Font> font_;
};

}  // namespace Kw::Game

#pragma once

#include <cstdint>

#include "battle/HudWidget.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// The red flash over the whole screen when an enemy reaches a goal: six pulses over 180 frames,
// then it removes itself. Several may run at once.
class DamageLife : public HudWidget<eng::TextureObject2D> {
protected:
    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;

private:
    int32_t frameCount_ = 0;
};

}  // namespace Kw::Game

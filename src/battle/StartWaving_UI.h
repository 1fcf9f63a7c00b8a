#pragma once

#include <cstdint>

#include "battle/HudWidget.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// The blinking prompt to start the wave, with the keyboard's or the gamepad's button, while the
// world prepares, the local player has not asked yet and the tutorial (if any) allows the start.
class StartWaving_UI : public HudWidget<eng::TextureObject2D> {
protected:
    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;

private:
    int32_t frameCount_ = 0;
};

}  // namespace Kw::Game

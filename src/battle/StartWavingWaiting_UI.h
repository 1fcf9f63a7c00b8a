#pragma once

#include <cstdint>
#include <memory>

#include "battle/HudWidget.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// The co-op banner of the preparation: "waiting for me" while only the partner has asked for the
// wave, "waiting for you" while only the local player has; it blinks like the start prompt, but
// starts shown whenever it changes, and never shows with one player.
class StartWavingWaiting_UI : public HudWidget<eng::TextureObject2D> {
protected:
    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;

private:
    int32_t frameCount_ = 0;
    uint8_t shownState_ = 0;  // the start state the banner shows, 0 while hidden
    std::shared_ptr<eng::Texture2D> waitMe_;
    std::shared_ptr<eng::Texture2D> waitYou_;
};

}  // namespace Kw::Game

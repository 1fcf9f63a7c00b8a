#pragma once

#include <memory>

#include "battle/HudLayout.h"
#include "battle/HudWidget.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// The local heroine's spell: her last-word picture, covered from the top by the gauge picture that
// shrinks upwards as the spell gauge (0 to 400) fills, and the spell's level. It shrinks towards
// its bottom-right corner to 0.8 while a trap slot or the sale is selected.
class Spell_UI : public HudWidget<eng::TextureObject2D> {
public:
    float GetGaugeRatio() const { return ratio_; }

protected:
    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;
    void DrawOnHud(LayerUI& hud) override;

private:
    float scale_ = 1.0f;
    float ratio_ = 0.0f;
    std::shared_ptr<eng::Font> levelFont_;
    std::shared_ptr<eng::Font> labelFont_;
    HudLayout::Element gauge_;
    eng::Vector2DF gaugeOffset_;  // from the picture's bottom-right corner to the gauge's corner
};

}  // namespace Kw::Game

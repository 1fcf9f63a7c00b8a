#pragma once

#include <cstdint>
#include <memory>

#include "battle/HudLayout.h"
#include "battle/HudWidget.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// One of the local heroine's three attacks (0 normal, 1 and 2 the skills): its icon, grey while
// the attack cools down, the gauge under it that fills from the left as the cool-down runs out,
// and the attack's level. The icon shrinks to 0.8 while a trap slot or the sale is selected.
class Weapon_UI : public HudWidget<eng::TextureObject2D> {
public:
    explicit Weapon_UI(int32_t attack) : attack_(attack) {}

    float GetCoolDownRatio() const { return ratio_; }

protected:
    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;
    void DrawOnHud(LayerUI& hud) override;

private:
    int32_t attack_;
    float scale_ = 1.0f;
    float ratio_ = 0.0f;
    std::shared_ptr<eng::Font> levelFont_;
    HudLayout::Element gauge_;
    eng::Vector2DF gaugeOffset_;  // from the icon's centre to the gauge's corner
};

}  // namespace Kw::Game

#pragma once

#include <cstdint>
#include <memory>

#include "battle/HudWidget.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// One of the local player's four trap slots: the trap's button picture and its cost, at full size
// while selected and at 0.8 otherwise. An empty slot (or a kind without a picture) stays hidden.
class SlotImageUI : public HudWidget<eng::TextureObject2D> {
public:
    explicit SlotImageUI(int32_t slot) : slot_(slot) {}

    int32_t GetCost() const { return cost_; }

protected:
    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;
    void DrawOnHud(LayerUI& hud) override;

private:
    int32_t slot_;
    float scale_ = 1.0f;
    std::shared_ptr<eng::Font> costFont_;
    int32_t cost_ = 300;
};

}  // namespace Kw::Game

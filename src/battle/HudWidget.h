#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/FloatingText.h"
#include "battle/LayerUI.h"
#include "engine/Resources.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// A share in [0, 1] for a bar or a gauge. The values come from the host: a whole of 0 or less, or
// anything that is not a number, shows empty.
inline float HudShare(float part, float whole)
{
    if (!(whole > 0.0f)) return 0.0f;
    const float share = part / whole;
    if (!(share > 0.0f)) return 0.0f;
    return share < 1.0f ? share : 1.0f;
}

// A slot of the HUD that is not the chosen one is drawn shrunk to this scale.
inline constexpr float kShrunk = 0.8f;

// The size of a text in the font, written horizontally; 0 x 0 without a font.
eng::Vector2DF TextSize(const std::shared_ptr<eng::Font>& font, const std::u16string& text);
// The blink of the start-wave banners: hidden for the first 61 frames of each 120, then shown.
// Counts the frame.
bool BlinkShown(int32_t& frameCount);
// The first count of the shown half of the blink.
inline constexpr int32_t kBlinkFirstShown = 61;

// Shows a picture of the heroine's kind ("<prefix><key>.png") on the sprite: Tavel's for a kind
// without a key or without the picture; nothing changes for a heroine that is not there or whose
// kind says that none is chosen yet.
void ShowHeroinePicture(eng::TextureObject2D& sprite, const KwM::Game::Player* heroine, const std::u16string& prefix);

// A widget of the HUD layer (Base is a sprite or a text): it finds its layer when it is added and
// runs its own hooks only inside a HUD layer.
template <class Base>
class HudWidget : public Base {
protected:
    virtual void SetUpOnHud(LayerUI& hud) {}
    virtual void UpdateOnHud(LayerUI& hud) {}
    virtual void DrawOnHud(LayerUI& hud) {}

    void SetUp() override
    {
        hud_ = HudLayerOf(*this);
        if (hud_ != nullptr) SetUpOnHud(*hud_);
    }
    void OnUpdate() override
    {
        if (hud_ != nullptr) UpdateOnHud(*hud_);
    }
    void DrawExtra() override
    {
        if (hud_ != nullptr) DrawOnHud(*hud_);
    }
    void OnRemoved() override { hud_ = nullptr; }

private:
    LayerUI* hud_ = nullptr;
};

}  // namespace Kw::Game

#pragma once

#include <string>

#include "battle/HudWidget.h"
#include "engine/TextObject2D.h"

namespace Kw::Game {

// The name and the description of what the local heroine has selected: the sale, a trap slot's
// trap or an armed skill; both empty otherwise.
struct HudDescription {
    std::u16string name;
    std::u16string text;
};
HudDescription DescribeSelection(const LayerUI& hud);

// One line of the description panel, centred across the screen at its own height.
class DescriptionText_UI : public HudWidget<eng::TextObject2D> {
protected:
    using Part = std::u16string HudDescription::*;
    DescriptionText_UI(const char16_t* font, float top, Part part) : font_(font), top_(top), part_(part) {}

    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;

private:
    const char16_t* font_;
    float top_;
    Part part_;
};

}  // namespace Kw::Game

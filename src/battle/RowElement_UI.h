#pragma once

#include <cstdint>
#include <string>

#include "battle/HudLayout.h"
#include "battle/HudWidget.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// A picture of one player's status row, taken from its layout element. Row r lies (80 r, 60 r)
// below-right of the element; every row but the local player's (row 0) is drawn at half size,
// pulled halfway towards the partner's reference point, the centre of the icon in row 1.
class RowElement_UI : public HudWidget<eng::TextureObject2D> {
public:
    int32_t GetRow() const { return row_; }
    int32_t GetPlayer() const { return player_; }

protected:
    RowElement_UI(std::u16string element, int32_t row, int32_t player);

    void SetUpOnHud(LayerUI& hud) override;
    const HudLayout::Element& Element() const { return element_; }
    // Shows the left share of the element's picture; the bars shrink from the right.
    void ShowShare(float share);
    // Places the sprite at the element moved to its row; a half-size row is pulled towards `pivot`.
    void PlaceInRow(eng::Vector2DF pivot);
    // The element's top-left corner moved to the row.
    eng::Vector2DF RowCorner() const;

private:
    std::u16string elementName_;
    int32_t row_;
    int32_t player_;
    HudLayout::Element element_;
};

}  // namespace Kw::Game

#pragma once

#include "battle/RowElement_UI.h"

namespace Kw::Game {

// A row's MP bar: the heroine's MP share of her maximum, empty while she is out of the field.
class MP_UI : public RowElement_UI {
public:
    MP_UI(int32_t row, int32_t player) : RowElement_UI(u"MP", row, player) {}

protected:
    void UpdateOnHud(LayerUI& hud) override;
};

}  // namespace Kw::Game

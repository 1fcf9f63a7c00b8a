#pragma once

#include "battle/RowElement_UI.h"

namespace Kw::Game {

// A row's HP bar: the heroine's HP share of her maximum, empty while she is out of the field.
class HP_UI : public RowElement_UI {
public:
    HP_UI(int32_t row, int32_t player) : RowElement_UI(u"HP", row, player) {}

protected:
    void UpdateOnHud(LayerUI& hud) override;
};

}  // namespace Kw::Game

#pragma once

#include "battle/RowElement_UI.h"

namespace Kw::Game {

// The plate over a row's HP and MP bars.
class HPMP_Front_UI : public RowElement_UI {
public:
    HPMP_Front_UI(int32_t row, int32_t player) : RowElement_UI(u"HPMP_Front", row, player) {}
};

}  // namespace Kw::Game

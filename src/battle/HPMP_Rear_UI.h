#pragma once

#include "battle/RowElement_UI.h"

namespace Kw::Game {

// The plate behind a row's HP and MP bars.
class HPMP_Rear_UI : public RowElement_UI {
public:
    HPMP_Rear_UI(int32_t row, int32_t player) : RowElement_UI(u"HPMP_Rear", row, player) {}
};

}  // namespace Kw::Game

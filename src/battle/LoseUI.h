#pragma once

#include "battle/ResultBanner.h"

namespace Kw::Game {

// The banner of a failed stage.
class LoseUI : public ResultBanner {
public:
    LoseUI() : ResultBanner(u"Effect/LOSE.efk") {}
};

}  // namespace Kw::Game

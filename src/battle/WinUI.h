#pragma once

#include "battle/ResultBanner.h"

namespace Kw::Game {

// The banner of a cleared stage.
class WinUI : public ResultBanner {
public:
    WinUI() : ResultBanner(u"Effect/WIN.efk") {}
};

}  // namespace Kw::Game

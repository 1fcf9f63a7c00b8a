#pragma once

#include "battle/DescriptionText_UI.h"

namespace Kw::Game {

// The description lines of the description panel, set closer together.
class Description_UI : public DescriptionText_UI {
public:
    Description_UI() : DescriptionText_UI(u"Font/CommonSmall.aff", 405.0f, &HudDescription::text) { SetLineSpacing(-5.0f); }
};

}  // namespace Kw::Game

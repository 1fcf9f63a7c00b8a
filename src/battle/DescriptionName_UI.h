#pragma once

#include "battle/DescriptionText_UI.h"

namespace Kw::Game {

// The name line of the description panel.
class DescriptionName_UI : public DescriptionText_UI {
public:
    DescriptionName_UI() : DescriptionText_UI(u"Font/ConversationUI.aff", 375.0f, &HudDescription::name) {}
};

}  // namespace Kw::Game

#pragma once

#include "battle/MinimapMark.h"

namespace Kw::Game {

// The mark of an entrance of the coming wave: it blinks until the minimap clears its markers.
class MinimapWarning : public MinimapMark {
public:
    MinimapWarning() : MinimapMark(u"UI/Battle/Warning.png") {}

protected:
    void OnUpdate() override
    {
        Blink();
        CountFrame();
    }
};

}  // namespace Kw::Game

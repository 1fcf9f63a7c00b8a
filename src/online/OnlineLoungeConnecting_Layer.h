#pragma once

#include <string>

#include "engine/Layer2D.h"

namespace Kw::Scenes {

// Dims the screen and shows one text while the online session connects. It takes no input and
// never closes by itself: its opener disposes it.
class OnlineLoungeConnecting_Layer : public eng::Layer2D {
public:
    // Set by the opener before the layer is added to a scene.
    std::u16string text;

protected:
    void SetUp() override;
};

}  // namespace Kw::Scenes

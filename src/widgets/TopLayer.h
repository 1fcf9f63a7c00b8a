#pragma once

namespace eng {
class Layer;
}

namespace Kw::Scenes {

// Whether the layer is the last (top-most) layer of its scene: menus take input only there, so a
// modal layer laid over a screen silences the screen below it.
bool IsTopLayer(const eng::Layer& layer);

}  // namespace Kw::Scenes

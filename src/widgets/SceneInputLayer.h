#pragma once

#include "engine/Layer2D.h"

namespace Kw::Scenes {

// A layer whose input the scene that made it reads (the title's keys, the battle's field and pause
// keys, the loading screen's confirmation): the scene reads as this layer, with its pass, and so
// hears nothing while another layer lies over it. Other layers keep their pass to themselves.
class SceneInputLayer : public eng::Layer2D {
public:
    using eng::Layer2D::GetInputPass;
};

}  // namespace Kw::Scenes

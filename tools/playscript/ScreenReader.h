#pragma once

#include <memory>

#include "Screen.h"

namespace eng {
class Scene;
}

namespace PlayScript {

// The game's screen as a walk sees it, read from the engine's scenes and layers and the session
// slots after a frame. `leaving` is the scene that was current before the current one, still
// alive while the current one fades in.
Screen ReadScreen(const std::shared_ptr<eng::Scene>& leaving);

// "Kw::Scenes::Title" for a title scene; "none" for none.
std::string SceneName(const eng::Scene* scene);

}  // namespace PlayScript

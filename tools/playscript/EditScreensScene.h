#pragma once

#include <memory>

namespace eng {
class Scene;
}

namespace PlayScript {

// A stand-in for the screens that open the loadout and upgrade layers: four buttons (heroine,
// traps, player upgrades, trap upgrades) in a row that the mouse, W/A/S/D with Enter, or the
// stick with pad button 7 push, each laying its layer over the scene. It starts the game from a
// save of its own (see the .cpp), written without stage records so that scripts can check the
// whole "SaveData.dat" as int32 values.
std::shared_ptr<eng::Scene> MakeEditScreensScene();

}  // namespace PlayScript

#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Layer2D;
class Scene;
}  // namespace eng

namespace Kw::Game {

using SceneMaker = std::function<std::shared_ptr<eng::Scene>()>;
// A message box with the text, which runs the callback once the player has closed it.
using MessageLayerMaker =
    std::function<std::shared_ptr<eng::Layer2D>(const std::u16string& message, std::function<void()> onClose)>;

// The scenes of other folders that the loading and battle scenes lead to, and the message box they
// show, installed by the executable at start-up. Without a maker that way stays closed (the scene
// says so on standard error).
struct BattleExits {
    SceneMaker stageSelect;
    SceneMaker credits;
    SceneMaker disconnectedNetwork;
    SceneMaker onlineRoom;
    MessageLayerMaker messageLayer;
};

void SetBattleExits(BattleExits exits);
const BattleExits& GetBattleExits();

// Changes to the scene the maker makes, with the fade, disposing the current scene when done; false
// (and nothing changes) without a maker or a scene.
bool ChangeToMadeScene(const SceneMaker& maker, float fadeOutSeconds, float fadeInSeconds, const char* what);

}  // namespace Kw::Game

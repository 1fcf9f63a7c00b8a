#pragma once

#include <functional>
#include <memory>

namespace eng {
class Scene;
}

// The scenes of later folders that the front end leads to (the story stage select, the online
// lounge), reached through makers that the executable installs at start-up. Without a maker the
// way there stays closed.
namespace Kw::Scenes {

using SceneMaker = std::function<std::shared_ptr<eng::Scene>()>;

void SetStageSelectMaker(SceneMaker maker);
void SetOnlineLoungeMaker(SceneMaker maker);
const SceneMaker& StageSelectMaker();
const SceneMaker& OnlineLoungeMaker();

}  // namespace Kw::Scenes

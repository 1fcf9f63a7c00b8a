#pragma once

#include <functional>
#include <cstdint>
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

// A story stage the player chose.
struct StoryStage {
    char16_t route = u'F';
    int32_t chapter = 1;
    int32_t difficulty = 1;
};
// Starts the offline game of a story stage and gives the scene that shows it, or nothing when the
// game could not start (then no session is left). Installed by the executable.
using StoryStarter = std::function<std::shared_ptr<eng::Scene>(const StoryStage&)>;
void SetStoryStarter(StoryStarter starter);
const StoryStarter& GetStoryStarter();
// Closes the offline game that is left when no battle runs, and tells whether there was one. The
// stage select calls it once no scene of a battle is left; installed by the executable.
using LeftOverGameCloser = std::function<bool()>;
void SetLeftOverGameCloser(LeftOverGameCloser closer);
const LeftOverGameCloser& GetLeftOverGameCloser();

}  // namespace Kw::Scenes

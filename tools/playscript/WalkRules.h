#pragma once

#include <string>
#include <vector>

#include "Screen.h"

namespace PlayScript {

// A scene change as the engine was asked for it: the scene asked for and the scene that a change
// under way was still leading to then (empty for none).
struct SceneChangeAsk {
    std::string to;
    std::string pending;
};

// What a walk holds the game to, every frame; each gives what is wrong, or nothing.
//
// One exit a frame: a screen that asks for two changes of scene in one frame has reacted to two
// exits, the second undoing what the first began. No exit during a change: the scene that was
// being changed to has been set up and is dropped unseen, with what it started.
std::string SceneChangeProblem(const std::vector<SceneChangeAsk>& asks);
// No session outlives its scenes: the offline session lives while a loading scene or a battle
// does, the online one while the lounge, a room, a loading scene or a battle does. A session left
// in its slot after them stops the next game from starting.
std::string SessionProblem(const Screen& screen);

}  // namespace PlayScript

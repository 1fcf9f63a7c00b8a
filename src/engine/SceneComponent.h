#pragma once

#include "engine/Component.h"

namespace eng {

class Scene;

// A behaviour attached to a scene: each hook follows the scene's hook of the same moment.
class SceneComponent : public Component<Scene> {
public:
    virtual void OnSceneSetUp() {}
    virtual void OnSceneActivated() {}
    virtual void OnSceneChangeFinished() {}
    virtual void OnSceneChangeStarted() {}
    virtual void OnSceneDeactivated() {}
    virtual void OnSceneLeft() {}
    virtual void OnSceneDisposed() {}
};

}  // namespace eng

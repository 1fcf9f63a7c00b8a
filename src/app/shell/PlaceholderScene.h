#pragma once

#include <memory>

#include "engine/Scene.h"

// The first scene until the menus supply the logo scene: the game's title in the middle of the
// screen, so that the window shows that the game runs. Closing the window ends it.
class PlaceholderScene : public eng::Scene {
protected:
    void SetUp() override;
};

std::shared_ptr<eng::Scene> MakePlaceholderScene();

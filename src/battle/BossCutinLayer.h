#pragma once

#include <memory>

#include "engine/Layer2D.h"

namespace KwM::Game {
class Enemy;
}

namespace Kw::Game {

class Battle;
class BossCutin;

// A boss's cut-in laid over the whole battle, as the pause menu is: while its banner runs the
// field takes none of the player's input (her heroine, her slots, the debug keys), and the layer
// goes with the banner.
class BossCutinLayer : public eng::Layer2D {
public:
    BossCutinLayer(Battle& battle, const KwM::Game::Enemy& boss);

    const std::shared_ptr<BossCutin>& GetBanner() const { return banner_; }

protected:
    void SetUp() override;
    void UpdateAfterObjects() override;

private:
    std::shared_ptr<BossCutin> banner_;
};

}  // namespace Kw::Game

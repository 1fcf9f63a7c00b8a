/*
 * Puts a boss's banner into a layer of its own and disposes that layer once the banner is no
 * longer alive.
 */
#include "battle/BossCutinLayer.h"

#include "battle/BossCutin.h"

namespace Kw::Game {

BossCutinLayer::BossCutinLayer(Battle& battle, const KwM::Game::Enemy& boss)
    : banner_(std::make_shared<BossCutin>(battle, boss))
{}

void BossCutinLayer::SetUp()
{
    AddObject(banner_);
}

void BossCutinLayer::UpdateAfterObjects()
{
    if (!banner_->GetIsAlive()) {
        Dispose();
    }
}

}  // namespace Kw::Game

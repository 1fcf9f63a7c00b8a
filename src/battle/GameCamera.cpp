/*
 * Keeps a centre point in field pixels and turns it into the camera's source rectangle. OnUpdate
 * snaps the centre to the target and Follow eases it, and both end in ShowCentre, without which a
 * new centre would not reach the screen.
 */
#include "battle/GameCamera.h"

#include "battle/FieldHost.h"
#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "model/client/Player.h"
#include "model/client/World.h"
#include "view/FieldProjection.h"

namespace Kw::Game {

GameCamera::GameCamera()
{
    SetDst({0, 0, kViewWidth, kViewHeight});
}

void GameCamera::OnUpdate()
{
    if (!target_ || !target_->HasLayer()) {
        FindTarget();
    }
    if (target_) {
        centre_ = target_->GetPosition();
        ShowCentre();
    }
}

void GameCamera::FindTarget()
{
    const auto layer = GetLayer();
    const auto scene = layer ? layer->GetScene() : nullptr;
    const auto* host = dynamic_cast<const FieldHost*>(scene.get());
    KwM::Game::World* world = host != nullptr ? host->GetFieldWorld() : nullptr;
    if (world == nullptr) {
        return;
    }
    if (const KwM::Game::Player* heroine = world->FindPlayer(host->GetLocalPlayerNumber())) {
        // When no view is found the old target stays, so the camera holds on to the last one it
        // had.
        if (auto view = host->FindCharactorView(*heroine)) {
            target_ = std::move(view);
        }
    }
}

void GameCamera::Follow(const std::shared_ptr<eng::Object2D>& target, eng::Vector2DF offset)
{
    const std::shared_ptr<eng::Object2D>& followed = target ? target : target_;
    if (!followed) {
        return;
    }
    const eng::Vector2DF point = eng::Add(followed->GetPosition(), offset);
    // From 0 toward a resting point at 100 the centre goes to 10, then 19, then 27.1: fast at
    // first, then ever slower.
    centre_.X += (point.X - centre_.X) * 0.1f;
    centre_.Y += (point.Y - centre_.Y) * 0.1f;
    ShowCentre();
}

void GameCamera::ShowCentre()
{
    // A centre of (480, 270) puts the top left corner at (0, 0).
    SetSrc({WholePixels(centre_.X - kViewWidth / 2), WholePixels(centre_.Y - kViewHeight / 2), kViewWidth, kViewHeight});
}

}  // namespace Kw::Game

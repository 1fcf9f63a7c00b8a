#pragma once

#include <memory>

#include "engine/CameraObject2D.h"
#include "engine/Resources.h"

namespace Kw::Game {

// Decides which part of the field is on screen: every frame in which the field is updated it
// centres its 960 x 540 view on the local heroine's view; a boss cut-in glides it elsewhere with
// Follow while the field stands still.
class GameCamera : public eng::CameraObject2D {
public:
    static constexpr int32_t kViewWidth = 960;
    static constexpr int32_t kViewHeight = 540;

    GameCamera();

    // Moves the centre a tenth of the way toward the position of `target` (the camera's own target
    // when empty) plus `offset`; nothing without a target.
    void Follow(const std::shared_ptr<eng::Object2D>& target, eng::Vector2DF offset);

    eng::Vector2DF GetCentre() const { return centre_; }
    const std::shared_ptr<eng::Object2D>& GetTarget() const { return target_; }

protected:
    // Snaps the centre to the local heroine's view, picking the view again whenever the one it
    // follows has left its layer.
    void OnUpdate() override;

private:
    void FindTarget();
    void ShowCentre();

    eng::Vector2DF centre_;
    std::shared_ptr<eng::Object2D> target_;
};

}  // namespace Kw::Game

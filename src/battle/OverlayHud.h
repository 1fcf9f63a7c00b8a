/*
 * Provides a battle HUD that owns one HudOverlays and forwards the HUD operations to it. The
 * layer's own hooks drive it too: the overlays are updated after the layer's objects and drawn in
 * the extra drawing step.
 */
#pragma once

#include <memory>

#include "battle/BattleHud.h"
#include "battle/HudOverlays.h"

namespace Kw::Game {

class Battle;

// The battle's HUD while it shows only its overlays: each operation goes to HudOverlays.
class OverlayHud : public BattleHud {
public:
    // The BattleHud base is already built when *this is passed, but overlays_ is not, so the
    // HudOverlays constructor must not call back into the overrides below.
    explicit OverlayHud(Battle& battle) : overlays_(battle, *this) {}

    void AddAlertAt(RTS::Vector2 point) override { overlays_.AddAlertAt(point); }
    void AddMinimapMarker(RTS::Vector2 point) override { overlays_.AddMinimapMarker(point); }
    void ClearMinimapMarkers() override { overlays_.ClearMinimapMarkers(); }
    void ShowBossCutin(KwM::Game::Enemy& boss) override { overlays_.ShowBossCutin(boss); }
    void ShowWin() override { overlays_.ShowWin(); }
    void ShowLose() override { overlays_.ShowLose(); }
    void ShowResultStar(int32_t positionIndex, bool lit) override { overlays_.ShowResultStar(positionIndex, lit); }
    void ShowResultScore(int32_t score) override { overlays_.ShowResultScore(score); }
    void ShowReturnPrompt() override { overlays_.ShowReturnPrompt(); }
    std::shared_ptr<eng::Layer2D> MakePauseLayer() override { return overlays_.MakePauseLayer(); }

    // The reference is valid only as long as this HUD lives.
    HudOverlays& GetOverlays() { return overlays_; }

protected:
    void UpdateAfterObjects() override { overlays_.Update(); }
    void DrawExtra() override { overlays_.Draw(); }

private:
    HudOverlays overlays_;
};

}  // namespace Kw::Game
